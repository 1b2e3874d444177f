// Stand-in: window commands will step the backlog and open the screens and boxes here.
#include "shell/window_commands.h"

int32_t g_OptionsSavedMode = 0;
int32_t g_OptionsSavedResume = 0;
int32_t g_OptionsSavedEffect = 0;
int32_t g_OptionsSavedBacklogView = 0;

bool HandleCommand(uint32_t) {
    return true;
}

// Stand-in: the menu scripts of the screen-description file will be read here.
#include <cstdint>

// The menu section the last menu script came from (saved with a game).
int32_t g_MenuSection = 0;

bool LoadMenuScript(int32_t, int32_t) {
    return true;
}

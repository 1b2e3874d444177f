// Stand-in: the screen description's menu sections will fill the menu tables here.
#include "screens/menu_script.h"

int32_t g_MenuSection = 0;

bool LoadMenuScript(int32_t, int32_t) {
    return true;
}

// Stand-in: the screen description's menu sections will fill the menu tables here.
#include "screens/menu_script.h"

bool LoadMenuScript(int32_t, int32_t) {
    return true;
}

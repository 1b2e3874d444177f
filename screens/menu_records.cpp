// Stand-in: the menu command set will fill the MenuItem and MenuObject tables here.
#include "screens/menu_records.h"

uint8_t g_MenuObjectsVisible = 0;

void ClearMenuTables() {
    g_MenuObjectsVisible = 0;
}
void ClearMenuObjects() {}
bool MenuObjectAnimationsDone(int32_t) {
    return false;
}
const int32_t* MenuObjectWords(int32_t) {
    return nullptr;
}

// Stand-in: the save and load screens will show slots and free their pictures here.
#include "screens/save_screens.h"

bool FreeSaveSystem() {
    return true;
}
bool DrawSaveScreen() {
    return true;
}
bool ClickSaveScreen(int32_t, int32_t) {
    return false;
}

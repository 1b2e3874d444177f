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
int32_t GetSaveScreenSection() {
    return 0;
}
int32_t GetLoadScreenSection() {
    return 0;
}
bool LoadSaveScreen(int32_t, int32_t) {
    return false;
}
bool SaveIntoSlot(int32_t) {
    return true;
}
bool LoadFromSlot(int32_t) {
    return true;
}

// The menu tables. The screen-description reader fills them; the choice commands use
// MenuObject records 0 to 5 as answer plates, time bar and marker.
#include "screens/menu_records.h"

#include <cstring>

uint8_t g_MenuObjectsVisible = 0;
MenuItem g_MenuItems[MENU_ITEM_RECORDS];
MenuObject g_MenuObjects[MENU_OBJECT_COUNT];
RollAnimation g_RollAnimations[ROLL_ANIMATION_COUNT];
MenuLink g_MenuLinks[MENU_LINK_RECORDS];

void ClearMenuTables() {
    g_MenuObjectsVisible = 0;
    ClearMenuItems();
    ClearMenuObjects();
    std::memset(g_RollAnimations, 0, sizeof g_RollAnimations);
    std::memset(g_MenuLinks, 0, sizeof g_MenuLinks);
}

void ClearMenuObjects() {
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
}

void ClearMenuItems() {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
}

bool MenuObjectAnimationsDone(int32_t) {
    return false;
}

const int32_t* MenuObjectWords(int32_t index) {
    if (index < 0 || index >= MENU_OBJECT_COUNT) {
        return nullptr;
    }
    return &g_MenuObjects[index].x;
}

const int32_t* MenuItemWords(int32_t index) {
    if (index < 0 || index >= MENU_ITEM_RECORDS) {
        return nullptr;
    }
    return &g_MenuItems[index].x;
}

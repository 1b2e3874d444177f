// The menu tables. The screen-description reader fills them; the choice commands use
// MenuObject records 0 to 5 as answer plates, time bar and marker.
#include "screens/menu_records.h"

#include <algorithm>
#include <cstring>

#include "input/window_buttons.h"
#include "script/script.h"

#include "render/interface_layers.h"

// Holds the menu tables that the screen-description reader fills, with the small queries made on
// them: word access, hit test, unlock test and a check for finished animations. BindMenuTableViews
// gives the compositor pointers into these same arrays, so what a command stores needs no copying
// to reach it. Clearing works on whole tables, and an all-zero record is an empty one.
MenuItem g_MenuItems[MENU_ITEM_RECORDS];
MenuObject g_MenuObjects[MENU_OBJECT_COUNT];
MenuObject g_ObjectSlides[MENU_OBJECT_COUNT];
int32_t g_TitleAnimations[TITLE_ANIMATION_RECORDS][TITLE_RECORD_WORDS];
RollAnimation g_RollAnimations[ROLL_ANIMATION_COUNT];
MenuLink g_MenuLinks[MENU_LINK_RECORDS];

// The title animations are left as they are. The visible flag falls with the tables.
void ClearMenuTables() {
    g_MenuObjectsVisible = 0;
    ClearMenuItems();
    ClearMenuObjects();
    std::memset(g_RollAnimations, 0, sizeof g_RollAnimations);
    std::memset(g_MenuLinks, 0, sizeof g_MenuLinks);
    std::memset(g_ObjectSlides, 0, sizeof g_ObjectSlides);
}

static_assert(MENU_ITEM_COUNT == MENU_ITEM_RECORDS && MENU_OBJECT_TABLE_SIZE == MENU_OBJECT_COUNT &&
                  MENU_LINK_COUNT == MENU_LINK_RECORDS &&
                  TITLE_ANIMATION_COUNT == TITLE_ANIMATION_RECORDS &&
                  TITLE_ANIMATION_WORDS == TITLE_RECORD_WORDS,
              "the compositor's views and the menu tables have the same shapes");

// The casts rely on each record being exactly twelve int32 words, which the header asserts.
void BindMenuTableViews() {
    g_MenuTableViews = {reinterpret_cast<MenuRecordWords*>(g_MenuItems),
                        reinterpret_cast<MenuRecordWords*>(g_MenuObjects),
                        reinterpret_cast<MenuRecordWords*>(g_ObjectSlides),
                        reinterpret_cast<MenuRecordWords*>(g_MenuLinks), &g_TitleAnimations[0][0]};
}

void ClearMenuObjects() {
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
}

// This also unsets the right-click script, which lives in record 31.
void ClearMenuItems() {
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
}

// A count of 0 or less gives true, while an empty record (kind 0) inside the count gives false.
bool MenuObjectAnimationsDone(int32_t count) {
    const int32_t n = std::clamp(count, 0, MENU_OBJECT_COUNT);
    return std::all_of(g_MenuObjects, g_MenuObjects + n,
                       [](const MenuObject& o) { return o.kind == 1; });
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

bool MenuItemHolds(const MenuItem& item, int32_t x, int32_t y) {
    return RectHolds(item.x, item.y, item.width, item.height, x, y);
}

// The range tests come first because the script supplies both indexes.
bool MenuItemUnlocked(const MenuItem& item) {
    return item.extraA >= 0 && item.extraA < BONUS_ROWS && item.extraB >= 0 &&
           item.extraB < BONUS_ENTRIES && g_BonusTable[item.extraA][item.extraB] == 1;
}

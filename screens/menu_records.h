#pragma once
// The clickable entries and drawn parts of the screens built from the screen description:
// MenuItem, MenuObject (with the slide-in state ObjectSlide), RollAnimation and MenuLink, each
// a table of 12-int32 records, and the title animations.
#include <cstdint>

#include "render/effects.h"

// 1 while the menu objects are drawn: the kind of the menu-parts record, which the compositor
// of the menu modes tests and the mode changes clear.
inline int32_t& g_MenuObjectsVisible = g_EffectSlots[FX_PARTS_FADE].kind;

constexpr int MENU_WORDS = 12;
using MenuWords = int32_t[MENU_WORDS];

// A clickable entry: hit rectangle (edges inclusive), normal and highlight source, kind bits,
// value (a script, a section or a save slot), extra A and extra B.
struct MenuItem {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
    int32_t highlightX;
    int32_t highlightY;
    int32_t kind;
    int32_t value;
    int32_t extraA;
    int32_t extraB;
};
static_assert(sizeof(MenuItem) == 48, "a menu item is twelve int32 words");

// A drawn part of a screen: 12 int32 words. The choice panel uses records 0 to 3 as its
// plates and record 4 as the time bar (counter: tick counter, count: remaining count,
// kind: blink flags, value: level, last: tick period), record 5 as the marker.
struct MenuObject {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
    int32_t counter;
    int32_t count;
    int32_t kind;
    int32_t value;
    int32_t extra;
    int32_t last;
};
static_assert(sizeof(MenuObject) == 48, "a menu object is twelve int32 words");

// A roll (kind 1) or select (kind 16) animation: one frame's rectangle, the first frame's
// source, kind, frames per row, the MenuItem it belongs to, frame count.
struct RollAnimation {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
    int32_t unused6;
    int32_t unused7;
    int32_t kind;
    int32_t framesPerRow;
    int32_t item;
    int32_t frames;
};
static_assert(sizeof(RollAnimation) == 48, "a roll animation is twelve int32 words");

// A link drawn while its entry is hovered.
struct MenuLink {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
    int32_t unused6;
    int32_t unused7;
    int32_t kind;
    int32_t entryCount;
    int32_t linkedValue;
    int32_t unlockedCount;
};
static_assert(sizeof(MenuLink) == 48, "a menu link is twelve int32 words");

constexpr int MENU_ITEM_RECORDS = 48;
constexpr int MENU_OBJECT_COUNT = 48;
constexpr int ROLL_ANIMATION_COUNT = 32;
constexpr int MENU_LINK_RECORDS = 32;
// MenuItem 31 is the right-click area.
constexpr int RIGHT_CLICK_ITEM = 31;
constexpr int CHOICE_TIME_BAR = 4;
constexpr int CHOICE_MARKER = 5;

// Title animations: a header of 9 words (frame count, wait ticks, state, tick, frame, cell
// count, cell counter, cell step, a word of the script's own) and 32 frames of 9 words (ticks,
// x, y, width, height, source x, source y, x step, y step).
constexpr int TITLE_ANIMATION_RECORDS = 3;
constexpr int TITLE_FRAME_COUNT = 32;
constexpr int TITLE_HEADER_WORDS = 9;
constexpr int TITLE_FRAME_WORDS = 9;
constexpr int TITLE_RECORD_WORDS = TITLE_HEADER_WORDS + TITLE_FRAME_COUNT * TITLE_FRAME_WORDS;

extern MenuItem g_MenuItems[MENU_ITEM_RECORDS];
extern MenuObject g_MenuObjects[MENU_OBJECT_COUNT];
// One per MenuObject: the moving start state of its slide-in (value: delay, last: speed).
extern MenuObject g_ObjectSlides[MENU_OBJECT_COUNT];
extern int32_t g_TitleAnimations[TITLE_ANIMATION_RECORDS][TITLE_RECORD_WORDS];
extern RollAnimation g_RollAnimations[ROLL_ANIMATION_COUNT];
extern MenuLink g_MenuLinks[MENU_LINK_RECORDS];
// The script a right click in the menu modes starts, and whether one is set: the value and
// kind of the right-click area.
inline int32_t& g_RightClickLabel = g_MenuItems[RIGHT_CLICK_ITEM].value;
inline int32_t& g_RightClickLabelSet = g_MenuItems[RIGHT_CLICK_ITEM].kind;

// Kind bits of a MenuItem: a jump to its script, a page of the menu, a jump that lets the
// script go on at once, an unlocked extra (row and entry in its last two fields).
constexpr int32_t MENU_ITEM_JUMP = 0x1;
constexpr int32_t MENU_ITEM_PAGE = 0x2;
constexpr int32_t MENU_ITEM_RESUME_AT_ONCE = 0x10;
constexpr int32_t MENU_ITEM_UNLOCKED_JUMP = 0x20;
// Exact kinds of the movie-scene menu's entries: a jump out of the scene, skip-all off and
// on, the options.
constexpr int32_t MOVIE_ENTRY_JUMP = 1;
constexpr int32_t MOVIE_ENTRY_SKIP_OFF = 2;
constexpr int32_t MOVIE_ENTRY_SKIP_ON = 4;
constexpr int32_t MOVIE_ENTRY_OPTIONS = 256;
// The effect record that plays a menu entry's roll or select animation.
constexpr int FX_MENU_ANIMATION = 28;

// The entry's rectangle holds the point (edges inclusive).
bool MenuItemHolds(const MenuItem& item, int32_t x, int32_t y);
// The bonus entry the item names (row extraA, entry extraB) is unlocked; one outside the
// bonus table is not.
bool MenuItemUnlocked(const MenuItem& item);

// Empties the MenuItem, MenuObject, RollAnimation and MenuLink tables.
void ClearMenuTables();
// Empties the MenuObject table only.
void ClearMenuObjects();
// Empties the MenuItem table only.
void ClearMenuItems();
// Points the compositor's menu views at these tables.
void BindMenuTableViews();
// True when each of the first `count` menu objects (at most the table) has finished its
// animation: its kind is 1, a plain part.
bool MenuObjectAnimationsDone(int32_t count);
// The 12 words of MenuObject `index` (0..47), or null.
const int32_t* MenuObjectWords(int32_t index);
// The 12 words of MenuItem `index` (0..47), or null.
const int32_t* MenuItemWords(int32_t index);

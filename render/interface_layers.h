#pragma once
// The interface layers of the message view: the window block with its buttons, the name
// plate, the menu pages, the icon menus, the text cells and icons, the title animations and
// the text under a window fade. ComposeFrame calls each at its step of the stack; each draws
// into g_FrameBuffer from its records and returns true. The caller holds g_StateLock.
#include <cstdint>

// Step 7: window body, sub-window, side menu, side parts and lock, the buttons, record 18,
// the window parts, the hover highlight and the quick-save notice (record 5 on, mode not
// MODE_WINDOW_HIDDEN).
bool DrawWindowLayers();
// Step 9: the name plate (record 8 on, mode not MODE_WINDOW_HIDDEN).
bool DrawNamePlateLayer();
// Step 10, before the choice layers: the menu objects, the highlight strip and the menu part
// animation of the menu modes.
bool DrawMenuPageLayers();
// Step 11: the icon menus (while the menu record 9 is on), the text cells, the click-wait and
// backlog icons and the timed-choice marker.
bool DrawIconAndTextLayers();
// Step 13: the title animations.
bool DrawTitleAnimationLayers();
// Step 15: the window fade (record 31) and the text drawn over it.
bool DrawWindowFadeLayer();

// The menu tables that the menu layers draw from, as the menu reader keeps them: 12 int32
// words a record. A null table draws nothing; MenuObject falls back to MenuObjectWords.
constexpr int MENU_RECORD_WORDS = 12;
using MenuRecordWords = int32_t[MENU_RECORD_WORDS];
constexpr int MENU_ITEM_COUNT = 48;
constexpr int MENU_OBJECT_TABLE_SIZE = 48;
constexpr int MENU_LINK_COUNT = 32;
constexpr int TITLE_ANIMATION_COUNT = 3;
constexpr int TITLE_ANIMATION_FRAMES = 32;
constexpr int TITLE_ANIMATION_HEADER_WORDS = 9;
constexpr int TITLE_ANIMATION_FRAME_WORDS = 9;
constexpr int TITLE_ANIMATION_WORDS =
    TITLE_ANIMATION_HEADER_WORDS + TITLE_ANIMATION_FRAMES * TITLE_ANIMATION_FRAME_WORDS;
struct MenuTableViews {
    MenuRecordWords* items;   // MENU_ITEM_COUNT MenuItem records
    MenuRecordWords* objects; // MENU_OBJECT_TABLE_SIZE MenuObject records
    MenuRecordWords* slides;  // MENU_OBJECT_TABLE_SIZE ObjectSlide records
    MenuRecordWords* links;   // MENU_LINK_COUNT MenuLink records
    int32_t* titleAnimations; // TITLE_ANIMATION_COUNT x TITLE_ANIMATION_WORDS words
};
extern MenuTableViews g_MenuTableViews;

// The pieces, for tests and for the screens that reuse them.
bool DrawTextCells();
// `cells` cells of a text-layer sized mask and colour at full level, the first line's base
// row at `base` (buffer rows, bottom up) from x.
bool DrawTextCellsOf(const uint8_t* textMask, const uint8_t* textImage, int32_t x, int32_t base,
                     int32_t cells, bool shadow);
// The name cell of name k in the name atlas: three names of 256 x 32 a row below the top
// band (the base plate).
void NameAtlasCell(int32_t k, int32_t* sx, int32_t* sy);
bool DrawClickWaitIcon();
bool DrawTimedChoiceMarker();
// A value display: the digits of `value` from the digit strip at (sourceX, sourceY), cells
// of `width` x `height`, placed by the number rule from x.
bool DrawNumber(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                int32_t sourceY, int32_t value, int32_t level);

// One frame of the sliding object `index`: drawn at its current rectangle, then moved towards
// the object's own; at the end the object becomes a plain one (kind 1).
bool StepSlidingObject(int32_t index);
bool DrawTitleAnimations();

// Rows of the quick-save notice and its width.
constexpr int32_t QUICK_SAVE_NOTICE_ROWS = 23;
constexpr int32_t QUICK_SAVE_NOTICE_WIDTH = 128;

#pragma once
// The save and load screens: the fourteen slots of a page with their number, title and date,
// and for the slot under the pointer its thumbnail and date label. Each screen is a section of
// the screen description; the areas it sets stay until a later section overwrites them.
#include <cstddef>
#include <cstdint>

// One area of the screens: where it is, where its picture is in the parts picture, what it is.
struct SaveScreenArea {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
    int32_t word6; // record 0 only: the layout values e and f
    int32_t word7;
    int32_t type;
    int32_t argument;
};
static_assert(sizeof(SaveScreenArea) == 40, "an area is ten int32 words");

constexpr int SAVE_AREA_COUNT = 128;
// Records: 0 the background, 1 to 14 the slots, 21 the switch to the other screen, 40 + n the
// drawn parts, 127 the close button; page buttons take any free record below 127.
constexpr int SAVE_AREA_BACKGROUND = 0;
constexpr int SAVE_AREA_FIRST_SLOT = 1;
constexpr int SAVE_AREA_SLOT_COUNT = 14;
constexpr int SAVE_AREA_SWITCH = 21;
constexpr int SAVE_AREA_FIRST_DRAWN = 30;
constexpr int SAVE_AREA_FIRST_OBJECT = 40;
constexpr int SAVE_AREA_CLOSE = 127;

// Area types.
constexpr int32_t SAVE_TYPE_SLOT_EMPTY = 0;
constexpr int32_t SAVE_TYPE_SLOT_FILLED = 1;
constexpr int32_t SAVE_TYPE_TO_SAVE = 4;
constexpr int32_t SAVE_TYPE_TO_LOAD = 8;
constexpr int32_t SAVE_TYPE_BACKGROUND = 16;        // background picture, copied
constexpr int32_t SAVE_TYPE_BACKGROUND_SPRITE = 32; // sprite with alpha, blended
constexpr int32_t SAVE_TYPE_PAGE = 256;
constexpr int32_t SAVE_TYPE_CLOSE = 4096;
constexpr int32_t SAVE_TYPE_OBJECT = 0x10000;

// The slot-label mask is 880 pixels wide; a slot's band is 24 rows (640 x 480) or 32 rows.
constexpr int32_t SAVE_LABEL_MASK_WIDTH = 880;
constexpr size_t SAVE_LABEL_BAND_SMALL = 63360; // 880 x 24 x 3
constexpr size_t SAVE_LABEL_BAND_LARGE = 84480; // 880 x 32 x 3
// The label colour image's rows and the date-label mask's rows (880 pixels wide both).
constexpr int32_t SAVE_LABEL_COLOUR_ROWS = 128;
constexpr int32_t SAVE_DATE_MASK_ROWS = 256;
constexpr int32_t SAVE_FONT_STRIP_PIXELS = 576;
// Where a slot file's title lies (50 bytes, each masked).
constexpr long SAVE_TITLE_OFFSET = 158430;

extern SaveScreenArea g_SaveScreenAreas[SAVE_AREA_COUNT];
extern int32_t g_SaveScreenSection;
extern int32_t g_LoadScreenSection;
// The mode the screens close back to.
extern int32_t g_SaveReturnMode;
// The slot labels' colour: red, green, blue.
extern uint8_t g_SysFontColor[3];
// The area the pointer was last over (-1 none).
extern int32_t g_SaveHoverArea;

// The buffers, null until the first SetSaveSysSetup after the layer buffers exist: the
// slot-label mask (880 x screen rows), the label colour image (880 x 128), the date-label mask
// (880 x 256), the font-colour strip (576 pixels), the parts picture and its mask (screen-sized).
extern uint8_t* g_SaveLabelMask;
extern uint8_t* g_SaveLabelImage;
extern uint8_t* g_SaveDateMask;
extern uint8_t* g_SaveFontStrip;
extern uint8_t* g_SavePartsImage;
extern uint8_t* g_SavePartsMask;
// Bytes of g_SaveLabelMask.
extern size_t g_SaveLabelMaskBytes;

// "SetSaveSysSetup": stores the sections; the first call (with the layer buffers made) makes
// the buffers, every call fills the colour buffers with the font colour.
void SetSaveSysSetup(int32_t saveSection, int32_t loadSection);
// "SetSysFontColor": the colour of the slot labels.
void SetSysFontColor(int32_t red, int32_t green, int32_t blue);
int32_t GetSysFontColorR();
int32_t GetSysFontColorG();
int32_t GetSysFontColorB();

bool FreeSaveSystem();
// The render thread's draw of the save and load screens (and of the screen modes that have no
// draw of their own); false, drawing nothing, while the buffers are not made.
bool DrawSaveScreen();
// The pointer and the clicks at game coordinates; nothing while the buffers are not made.
bool HoverSaveScreen(int32_t x, int32_t y);
bool ClickSaveScreen(int32_t x, int32_t y);
// The right click: the close button's click.
bool CancelSaveScreen();
// The screen-description sections of the save and load screens.
int32_t GetSaveScreenSection();
int32_t GetLoadScreenSection();
// Builds the save or load screen of `section`; `returnMode` is the mode it closes back to
// (kept when it is another screen's). False when the screen cannot be built (no buffers, no
// screen file): it is then not entered. The caller sets the mode.
bool LoadSaveScreen(int32_t section, int32_t returnMode);
// The confirmed save into the slot of area `area` (1 to 14): false, with the slot's label and
// type as they were and a box saying so, when the file cannot be written.
bool SaveIntoSlot(int32_t area);
// The confirmed load of the slot of area `area`: the file is checked first; a missing or
// broken file leaves the screen up with the slot shown empty (false).
bool LoadFromSlot(int32_t area);

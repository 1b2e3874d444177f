#pragma once
// The message-window layout records: the window pictures, the buttons, the wait icon, the text
// and name positions, the side menu and the window parts. The click and hover handlers and
// the compositor read them; the layout commands fill them.
#include <cstddef>
#include <cstdint>

struct WindowButton {
    int32_t x; // rectangle in game coordinates of the 800 x 600 layout
    int32_t y;
    int32_t w;
    int32_t h;
    int32_t sourceX; // normal look in g_SystemImage (record 0: the custom window picture)
    int32_t sourceY;
    int32_t hoverX; // lit look
    int32_t hoverY;
    int32_t enabled; // non-zero: drawn and clickable
    int32_t extra0;  // record 14: current frame
    int32_t extra1;  // record 17: shown flag
    int32_t extra2;  // record 14: frame count; record 17: draw switch; record 19: lock state
};
static_assert(sizeof(WindowButton) == 48, "a window layout record is twelve int32 fields");

enum WindowButtonRecord {
    WB_WINDOW = 0,
    WB_WINDOW_SUB = 1,
    WB_SAVE = 2,
    WB_LOAD = 3,
    WB_QSAVE = 4,
    WB_QLOAD = 5,
    WB_OPTION = 6,
    WB_ERASE = 7,
    WB_EXIT = 8,
    WB_VOICE = 9,
    WB_AUTO = 10,
    WB_SKIP = 11,
    WB_LOG = 12,
    WB_CHART = 13,
    WB_ICON = 14,
    WB_FONT_POSITION = 15,
    WB_NAME_POSITION = 16,
    WB_SIDE_MENU = 17,
    WB_SIDE_PARTS = 18,
    WB_SIDE_LOCK = 19,
    WB_WINDOW_PART_0 = 20, // parts 0..7: records 20..27
};
constexpr int WINDOW_PART_COUNT = 8;
constexpr int WINDOW_BUTTON_COUNT = 32;

// Record 14 (the wait icon) keeps its tick count in hoverX and its tick counter in hoverY.
// Record 17 keeps its shown flag in extra1 and its draw switch in extra2 (the last field);
// record 19 its lock state in extra2.
extern WindowButton g_WindowButtons[WINDOW_BUTTON_COUNT];

// The custom message-window picture and mask (record 0 is drawn from them); null until a
// layout makes them.
extern uint8_t* g_WindowImage;
extern uint8_t* g_WindowMask;
// The size of each of the two, 0 while they do not exist.
extern size_t g_WindowPictureBytes;

// Inclusive hit test: the rectangle (x, y, w, h) holds x..x+w and y..y+h.
constexpr bool RectHolds(int32_t x, int32_t y, int32_t w, int32_t h, int32_t px, int32_t py) {
    return px >= x && px <= x + w && py >= y && py <= y + h;
}
inline bool ButtonHolds(const WindowButton& b, int32_t px, int32_t py) {
    return RectHolds(b.x, b.y, b.w, b.h, px, py);
}

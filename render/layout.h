#pragma once
// Layout constants that depend on the screen size (640 x 480 or 800 x 600), chosen once when
// the layer buffers are made.
#include <cstdint>

struct ScreenLayout {
    int32_t windowRows;  // bottom rows of g_SystemImage that make the default message window
    int32_t textOriginX; // left edge of the first text cell
    int32_t textOriginY; // buffer row just below the first text line, counted from the bottom
    int32_t cellAdvance; // screen distance between text cells
    int32_t cellSize;    // cell pitch in the text mask, and line height on screen
    int32_t glyphRows;   // rows drawn per text cell
    int32_t lineGap;     // extra rows between text lines
};

constexpr ScreenLayout LAYOUT_640 = {100, 55, 62, 20, 24, 20, 0};
constexpr ScreenLayout LAYOUT_800 = {166, 101, 88, 24, 32, 32, 0};

// The layout of a screen width: 640 gives the small layout, anything else the large one.
constexpr const ScreenLayout& LayoutForWidth(int32_t screenWidth) {
    return screenWidth == 640 ? LAYOUT_640 : LAYOUT_800;
}

// The chosen values (the 800 x 600 ones until a layout is applied).
extern int32_t g_CellAdvance;
extern int32_t g_CellSize;
extern int32_t g_GlyphRows;
extern int32_t g_LineGap;
// Defaults of the window record (record 5, p5) and the text record (record 6, p0 and p1).
extern int32_t g_WindowRows;
extern int32_t g_TextOriginX;
extern int32_t g_TextOriginY;

// Sets the globals above for a screen width and writes the window rows into record 5 and the
// text origin into record 6 of g_EffectSlots.
void ApplyLayoutConstants(int32_t screenWidth);
// ApplyLayoutConstants(g_ScreenWidth).
void ChooseLayoutConstants();

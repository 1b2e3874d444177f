/*
 * Keeps the text and window metrics of the current screen size in globals, copied from one of two
 * constant layouts, and hands three of them to the effect records as defaults.
 */
#include "render/layout.h"

#include "render/effects.h"
#include "shell/game_state.h"

int32_t g_CellAdvance = LAYOUT_800.cellAdvance;
int32_t g_CellSize = LAYOUT_800.cellSize;
int32_t g_GlyphRows = LAYOUT_800.glyphRows;
int32_t g_LineGap = LAYOUT_800.lineGap;
int32_t g_WindowRows = LAYOUT_800.windowRows;
int32_t g_TextOriginX = LAYOUT_800.textOriginX;
int32_t g_TextOriginY = LAYOUT_800.textOriginY;

void ApplyLayoutConstants(int32_t screenWidth) {
    const ScreenLayout& layout = LayoutForWidth(screenWidth);
    g_CellAdvance = layout.cellAdvance;
    g_CellSize = layout.cellSize;
    g_GlyphRows = layout.glyphRows;
    g_LineGap = layout.lineGap;
    g_WindowRows = layout.windowRows;
    g_TextOriginX = layout.textOriginX;
    g_TextOriginY = layout.textOriginY;
    // Overwrites whatever height or origin the two records held, so a later call discards changes
    // made to these fields.
    g_EffectSlots[FX_MESSAGE_WINDOW].p5 = layout.windowRows;
    g_EffectSlots[FX_MESSAGE_TEXT].p0 = layout.textOriginX;
    g_EffectSlots[FX_MESSAGE_TEXT].p1 = layout.textOriginY;
}

void ChooseLayoutConstants() { ApplyLayoutConstants(g_ScreenWidth); }

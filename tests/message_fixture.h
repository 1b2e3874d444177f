#pragma once
// A fake glyph source for message tests: every character is a 16 x 8 box of full coverage.
#include <cstddef>
#include <cstdint>

#include "platform/font.h"

inline bool RenderBoxGlyph(uint16_t, int32_t height, GlyphBitmap* out) {
    out->metrics.blackBoxX = 16;
    out->metrics.blackBoxY = 8;
    out->metrics.originY = FontAscentForHeight(height);
    out->metrics.cellIncX = static_cast<int16_t>(height);
    out->levels.assign(static_cast<size_t>(GlyphPitch(16)) * 8, 16);
    return true;
}

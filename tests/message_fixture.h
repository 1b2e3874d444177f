#pragma once
// A fake glyph source for message tests: every character is a 16 x 8 box of full coverage.
// BoxFontText below sets up the message layer with it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/font.h"
#include "render/layers.h"
#include "render/layout.h"
#include "shell/game_state.h"
#include "text/glyph_font.h"

inline bool RenderBoxGlyph(uint16_t, int32_t height, GlyphBitmap* out) {
    out->metrics.blackBoxX = 16;
    out->metrics.blackBoxY = 8;
    out->metrics.originY = FontAscentForHeight(height);
    out->metrics.cellIncX = static_cast<int16_t>(height);
    out->levels.assign(static_cast<size_t>(GlyphPitch(16)) * 8, 16);
    return true;
}

// The message layer of an 800 x 600 game with the box font: the fake glyph source, the
// layout constants, the glyph font, and test-owned text buffers put in place of the engine's
// (the overlay mask too when asked for, as choices lay their answers out there). Everything
// is put back when it goes out of scope.
class BoxFontText {
  public:
    bool Open(bool withOverlay = false) {
        SetFakeGlyphSource({RenderBoxGlyph, false});
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        ApplyLayoutConstants(800);
        mask_.assign(TEXT_LAYER_BYTES, 0);
        image_.assign(TEXT_LAYER_BYTES, 0);
        savedMask_ = g_TextMask;
        savedImage_ = g_TextImage;
        g_TextMask = mask_.data();
        g_TextImage = image_.data();
        if (withOverlay) {
            overlay_.assign(800 * 600 * 4 + 10000, 0);
            savedOverlay_ = g_OverlayMask;
            g_OverlayMask = overlay_.data();
        }
        opened_ = CreateGlyphFont();
        return opened_;
    }
    ~BoxFontText() {
        if (!mask_.empty()) {
            g_TextMask = savedMask_;
            g_TextImage = savedImage_;
        }
        if (!overlay_.empty()) {
            g_OverlayMask = savedOverlay_;
        }
        if (opened_) {
            DestroyGlyphFont();
        }
        ClearFakeGlyphSource();
    }

  private:
    std::vector<uint8_t> mask_, image_, overlay_;
    uint8_t* savedMask_ = nullptr;
    uint8_t* savedImage_ = nullptr;
    uint8_t* savedOverlay_ = nullptr;
    bool opened_ = false;
};

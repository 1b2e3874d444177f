/*
 * Opens one font face sized for the screen width and rasterises single characters from it on
 * request. CreateGlyphFont sets the text layout, fills the font request and passes it to
 * CreateFont; RenderGlyph then leaves bitmap, size and metrics in public members, which the caller
 * must read before the next call replaces them. g_CurrentGlyphFont only borrows the object that
 * g_GlyphFont owns.
 */
#include "text/glyph_font.h"

#include <cstring>

#include "platform/codec.h"
#include "render/layout.h"
#include "shell/game_state.h"
#include "text/text_layout.h"

GlyphLogFont g_GlyphLogFont{};
std::unique_ptr<CGlyphFont> g_GlyphFont;
CGlyphFont* g_CurrentGlyphFont = nullptr;

void CGlyphFont::Destroy() {
    m_Bitmap.clear();
    m_BitmapSize = 0;
    m_GlyphMetrics = GlyphMetrics{};
    m_GlyphValid = false;
    m_Face.reset();
}

int32_t CGlyphFont::CreateFont(const GlyphLogFont* logFont) {
    if (logFont == nullptr) {
        return 1;
    }
    // The name may fill its field with no NUL, so one extra zeroed byte ends the copy.
    char face[sizeof(logFont->faceName) + 1] = {};
    std::memcpy(face, logFont->faceName, sizeof(logFont->faceName));
    // The dashes are widened to the step between text cells on screen, so a run of them
    // draws one line.
    std::unique_ptr<FontFace> opened = FontFace::Open(Cp932ToUtf8(face), logFont->height,
                                                      LayoutForWidth(g_ScreenWidth).cellAdvance);
    if (opened == nullptr) {
        return 1;
    }
    m_Face = std::move(opened);
    m_Height = logFont->height;
    ReadMetrics();
    return 0;
}

void CGlyphFont::ReadMetrics() {
    if (m_Face == nullptr) {
        m_TextMetrics = GlyphTextMetrics{};
        return;
    }
    const FontMetrics metrics = m_Face->Metrics();
    m_TextMetrics.height = metrics.height;
    m_TextMetrics.ascent = metrics.ascent;
    m_TextMetrics.descent = metrics.descent;
}

// Both bytes pass through uint8_t first: a signed char of 0x80 or above would extend its sign into
// the high bits. The bytes 0x82 0xA0 give 0x82A0.
uint16_t CGlyphFont::CharCode(const char* text) {
    return static_cast<uint16_t>((static_cast<uint8_t>(text[0]) << 8) |
                                 static_cast<uint8_t>(text[1]));
}

int32_t CGlyphFont::RenderGlyph(uint16_t code) {
    m_Bitmap.clear();
    m_BitmapSize = 0;
    m_GlyphMetrics = GlyphMetrics{};
    m_GlyphValid = false;
    if (m_Face == nullptr) {
        return 0;
    }
    GlyphBitmap glyph;
    if (!m_Face->RenderGlyph(code, &glyph)) {
        return 0;
    }
    m_GlyphMetrics = glyph.metrics;
    m_Bitmap = std::move(glyph.levels);
    // Read from m_Bitmap, since the levels have just been moved out of the local glyph.
    m_BitmapSize = static_cast<uint32_t>(m_Bitmap.size());
    m_GlyphValid = true;
    return 1;
}

bool CreateGlyphFont() {
    const bool wide = g_ScreenWidth != 640;
    SetTextLayout(wide);
    g_GlyphFont = std::make_unique<CGlyphFont>();
    g_GlyphLogFont = GlyphLogFont{};
    g_GlyphLogFont.height = wide ? GLYPH_FONT_HEIGHT_800 : GLYPH_FONT_HEIGHT_640;
    g_GlyphLogFont.weight = 400;
    g_GlyphLogFont.charSet = GLYPH_CHARSET_SHIFTJIS;
    std::memcpy(g_GlyphLogFont.faceName, GLYPH_FACE_NAME, sizeof(GLYPH_FACE_NAME));
    // Set whether or not a face opens, so HasFace has to be asked as well as this pointer.
    g_CurrentGlyphFont = g_GlyphFont.get();
    return g_GlyphFont->CreateFont(&g_GlyphLogFont) == 0;
}

bool DestroyGlyphFont() {
    if (g_GlyphFont != nullptr) {
        g_GlyphFont->Destroy();
    }
    g_CurrentGlyphFont = nullptr;
    g_GlyphFont.reset();
    return true;
}

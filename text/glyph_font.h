#pragma once
// The one glyph font of the game: rasterises one character at a time into 4-bit grey
// levels (0..16) for every text the game lays out.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/font.h"

// The font request, field for field as the text grid expects it.
struct GlyphLogFont {
    int32_t height;      // 24 in the 800 x 600 layout, 20 in the 640 x 480 layout
    int32_t width;       // 0
    int32_t escapement;  // 0
    int32_t orientation; // 0
    int32_t weight;      // 400
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet; // 128: Shift-JIS
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[32]; // Shift-JIS
};

constexpr int32_t GLYPH_FONT_HEIGHT_800 = 24;
constexpr int32_t GLYPH_FONT_HEIGHT_640 = 20;
constexpr uint8_t GLYPH_CHARSET_SHIFTJIS = 128;
// "ＭＳ ゴシック" in Shift-JIS.
constexpr char GLYPH_FACE_NAME[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

struct GlyphTextMetrics {
    int32_t height;
    int32_t ascent;
    int32_t descent;
};

class CGlyphFont {
  public:
    CGlyphFont() = default;
    ~CGlyphFont() { Destroy(); }
    CGlyphFont(const CGlyphFont&) = delete;
    CGlyphFont& operator=(const CGlyphFont&) = delete;

    // Frees the glyph bitmap and the face.
    void Destroy();
    // 0 when the face was opened, 1 on failure (nothing is kept then).
    int32_t CreateFont(const GlyphLogFont* logFont);
    void ReadMetrics();
    // The code of the two bytes at text, lead byte high.
    static uint16_t CharCode(const char* text);
    // Renders code into the glyph bitmap: 1 when done, 0 when the glyph could not be
    // rendered (the previous bitmap is gone either way, so a failed glyph is never drawn).
    int32_t RenderGlyph(uint16_t code);

    bool HasFace() const { return m_Face != nullptr; }
    int32_t Height() const { return m_Height; }
    const FontFace* Face() const { return m_Face.get(); }

    // The last glyph: a bitmap of m_BitmapSize bytes, m_GlyphMetrics.blackBoxY rows of
    // GlyphPitch(blackBoxX) bytes; valid only after RenderGlyph returned 1.
    uint32_t m_BitmapSize = 0;
    std::vector<uint8_t> m_Bitmap;
    GlyphMetrics m_GlyphMetrics;
    GlyphTextMetrics m_TextMetrics{};
    bool m_GlyphValid = false;

  private:
    std::unique_ptr<FontFace> m_Face;
    int32_t m_Height = 0;
};

extern GlyphLogFont g_GlyphLogFont;
extern std::unique_ptr<CGlyphFont> g_GlyphFont;
// The font the layout uses; set to g_GlyphFont at the start of every layout.
extern CGlyphFont* g_CurrentGlyphFont;

// Sets the text layout for the screen width, fills g_GlyphLogFont and creates g_GlyphFont.
// False when no face could be opened (the text then lays out without glyphs).
bool CreateGlyphFont();
bool DestroyGlyphFont();

#pragma once
// Glyphs for the text layout: a Japanese face chosen through fontconfig and rendered by
// FreeType as 4-bit grey (levels 0..16, one byte a pixel, rows padded to 4 bytes).
// Tests replace the face with a fake glyph source that returns fixed boxes and levels.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The ascent the layout places glyphs by, fixed per pixel height: the ascent of the face
// the text grid was drawn for, whatever the substitute face reports.
constexpr int32_t FONT_ASCENT_24 = 21;
constexpr int32_t FONT_ASCENT_20 = 18;
int32_t FontAscentForHeight(int32_t pixelHeight);

// Faces tried after the one fontconfig gives for the requested name.
constexpr const char* FONT_FALLBACK_FACES[] = {"IPAGothic", "IPA Gothic", "Noto Sans CJK JP"};

// The bars meant to join into one line when written one after another: ― (U+2015, what
// CP932 81 5C reads as), — (U+2014), ─ (U+2500, 84 9F) and ━ (U+2501, 84 AA). A face may
// draw them narrower than the step between cells, which leaves a gap at every joint.
constexpr uint32_t JOINING_DASHES[] = {0x2015, 0x2014, 0x2500, 0x2501};
bool IsJoiningDash(uint32_t codePoint);

struct GlyphMetrics {
    uint32_t blackBoxX = 0; // width of the rendered bitmap in pixels
    uint32_t blackBoxY = 0; // rows of the rendered bitmap
    int32_t originX = 0;    // left edge of the bitmap from the pen
    int32_t originY = 0;    // top row of the bitmap, up from the baseline
    int16_t cellIncX = 0;   // advance of the pen
    int16_t cellIncY = 0;
};

struct FontMetrics {
    int32_t height = 0; // pixel height asked for
    int32_t ascent = 0;
    int32_t descent = 0;
};

// One rendered glyph: blackBoxY rows of GlyphPitch(blackBoxX) bytes, levels 0..16.
// An empty glyph (a blank) has a 0 x 0 box and no bytes.
struct GlyphBitmap {
    GlyphMetrics metrics;
    std::vector<uint8_t> levels;
};

constexpr uint32_t GlyphPitch(uint32_t width) {
    return (width + 3u) & ~3u;
}

// Widens a bar glyph to at least advance columns (growing the box by the same count on both
// sides, so its centre stays where it was), every row at its fullest level across the whole
// width: bars laid out advance pixels apart then touch. A glyph as wide already is kept.
void WidenBarToAdvance(GlyphBitmap* glyph, int32_t advance);

// 8-bit coverage to the 4-bit grey level.
constexpr uint8_t CoverageToGreyLevel(uint32_t coverage) {
    return static_cast<uint8_t>((coverage * 16u + 127u) / 255u);
}

class FontFace {
  public:
    // Opens the face for faceName (UTF-8) with the Japanese language at pixelHeight.
    // cellAdvance is the step between text cells on screen: the horizontal bars
    // (JOINING_DASHES) are widened to it so a run of them draws one line; 0 keeps every glyph
    // as the face draws it. nullptr when no Japanese face can be found or opened.
    static std::unique_ptr<FontFace> Open(const std::string& faceName, int32_t pixelHeight,
                                          int32_t cellAdvance = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // code: a CP932 character, (lead << 8) | trail for a double-byte one, else the byte.
    // False when the code is not a character or the glyph cannot be rendered.
    bool RenderGlyph(uint16_t code, GlyphBitmap* out);
    FontMetrics Metrics() const;
    // The family and file of the face in use ("fake" for the fake glyph source).
    const std::string& FamilyName() const { return m_Family; }
    const std::string& FilePath() const { return m_File; }

    struct Impl;
    // Made only by Open.
    class Key {
        friend class FontFace;
        Key() = default;
    };
    explicit FontFace(Key);

  private:
    std::unique_ptr<Impl> m_Impl;
    std::string m_Family;
    std::string m_File;
    int32_t m_Height = 0;
    int32_t m_CellAdvance = 0;
    bool m_Fake = false;
};

// The fake glyph source: while set, FontFace::Open returns a face that asks render for
// every glyph (or fails to open when openFails is set).
struct FakeGlyphSource {
    std::function<bool(uint16_t code, int32_t pixelHeight, GlyphBitmap* out)> render;
    bool openFails = false;
};
void SetFakeGlyphSource(FakeGlyphSource source);
void ClearFakeGlyphSource();

// Rereads the fontconfig configuration (FONTCONFIG_FILE, the user's and the system's files),
// so a changed alias takes effect for the faces opened after it.
bool ReloadFontConfiguration();

// The family and file fontconfig would give for faceName with the Japanese language,
// after the fallbacks; empty when none has Japanese glyphs.
bool FindJapaneseFace(const std::string& faceName, std::string* family, std::string* file,
                      int32_t* index);

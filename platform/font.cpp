/*
 * Turns a face name and CP932 codes into grey glyph bitmaps. FontFace::Open asks fontconfig for a
 * file with Japanese glyphs and loads it in FreeType; RenderGlyph then decodes each code to
 * Unicode, rasterises it, scales coverage to levels 0..16 and widens joining bars. A fake source,
 * when set before Open, replaces both libraries for that face. Vertical metrics come from fixed
 * ratios, so layout does not shift with the face that was found.
 */
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/codec.h"

namespace {

// Consulted only by Open, which copies the render function into the face: changing or clearing the
// source leaves faces already open as they are.
std::optional<FakeGlyphSource> s_FakeSource;

// A face is usable for the game's text when it has kana and kanji.
bool HasJapanese(FcPattern* pattern) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) != FcResultMatch) {
        return false;
    }
    // One sample each of hiragana, katakana and kanji stands for its whole script; a face lacking
    // any of the three is refused.
    return FcCharSetHasChar(charset, 0x3042) && FcCharSetHasChar(charset, 0x30A2) &&
           FcCharSetHasChar(charset, 0x6F22);
}

// Best match for the families in order with the Japanese language; aliases of the first
// family (a user's fontconfig configuration) come before the later ones.
// fontconfig is set up once and released at exit, so no configuration outlives the process
// bookkeeping (leak checkers see a clean exit).
bool InitFontconfig() {
    // The static runs its initialiser once, even with several threads calling, and a failure is
    // remembered: later calls return false without trying again.
    static const bool initialised = [] {
        if (!FcInit()) {
            return false;
        }
        std::atexit([] { FcFini(); });
        return true;
    }();
    return initialised;
}

// Writes the three results only on success, so a caller can try another list after a false.
bool MatchFamilies(const std::vector<std::string>& families, std::string* family, std::string* file,
                   int32_t* index) {
    if (!InitFontconfig()) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return false;
    }
    for (const std::string& name : families) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    }
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // Both substitutions must precede FcFontMatch: the first applies the configured aliases and
    // rules, the second fills in properties the query left open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The match is a pattern of its own, so the query can go now.
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return false;
    }
    bool found = false;
    FcChar8* path = nullptr;
    // fontconfig answers with the nearest font it has, even if no requested family is installed,
    // so the glyph check decides whether the answer is of use.
    if (result == FcResultMatch && HasJapanese(match) &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        *file = reinterpret_cast<const char*>(path);
        FcChar8* name = nullptr;
        *family = FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch
                      ? reinterpret_cast<const char*>(name)
                      : "";
        int value = 0;
        *index = FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch ? value : 0;
        found = true;
    }
    // The strings read above belong to this pattern and were copied out before it is destroyed.
    FcPatternDestroy(match);
    return found;
}

// One code point from a UTF-8 string that holds exactly one; false otherwise.
bool DecodeSingleCodePoint(const std::string& utf8, uint32_t* codePoint) {
    if (utf8.empty()) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t length = 0;
    uint32_t value = 0;
    if (bytes[0] < 0x80) {
        length = 1;
        value = bytes[0];
    } else if ((bytes[0] & 0xE0) == 0xC0) {
        length = 2;
        value = bytes[0] & 0x1F;
    } else if ((bytes[0] & 0xF0) == 0xE0) {
        length = 3;
        value = bytes[0] & 0x0F;
    } else if ((bytes[0] & 0xF8) == 0xF0) {
        length = 4;
        value = bytes[0] & 0x07;
    } else {
        return false;
    }
    // Too few bytes, or a second character after the first, is refused here, which also keeps the
    // loop below inside the string.
    if (utf8.size() != length) {
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return false;
        }
        // Each continuation byte adds six bits: E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    *codePoint = value;
    return true;
}

} // namespace

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::function<bool(uint16_t, int32_t, GlyphBitmap*)> fakeRender;

    // The face goes before the library that owns it. Null members are skipped, so a face that Open
    // abandoned halfway is released correctly too.
    ~Impl() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

// The division truncates after adding half a unit: height 16 gives (28832 + 1024) / 2048 = 14.
int32_t FontAscentForHeight(int32_t pixelHeight) {
    if (pixelHeight == 24) {
        return FONT_ASCENT_24;
    }
    if (pixelHeight == 20) {
        return FONT_ASCENT_20;
    }
    // The same ratio for any other height: 1802 of 2048 units above the baseline, rounded.
    return (pixelHeight * 1802 + 1024) / 2048;
}

bool IsJoiningDash(uint32_t codePoint) {
    return std::find(std::begin(JOINING_DASHES), std::end(JOINING_DASHES), codePoint) !=
           std::end(JOINING_DASHES);
}

void WidenBarToAdvance(GlyphBitmap* glyph, int32_t advance) {
    const uint32_t width = glyph->metrics.blackBoxX;
    const uint32_t rows = glyph->metrics.blackBoxY;
    const uint32_t pitch = GlyphPitch(width);
    // An advance of 0 turns widening off. A glyph whose levels are shorter than its box claims is
    // left alone, since the loop reads every row in full.
    if (advance <= 0 || width == 0 || rows == 0 || static_cast<uint32_t>(advance) <= width ||
        glyph->levels.size() < static_cast<size_t>(pitch) * rows) {
        return;
    }
    // An even growth, so both sides grow alike and the bar keeps its centre pixel.
    const uint32_t growth = static_cast<uint32_t>(advance) - width;
    // Width 10 and advance 13 give a growth of 3, rounded up to 4: the box becomes 14 wide and
    // originX moves 2 to the left.
    const uint32_t wide = width + growth + (growth & 1u);
    const uint32_t widePitch = GlyphPitch(wide);
    std::vector<uint8_t> levels(static_cast<size_t>(widePitch) * rows, 0);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* source = glyph->levels.data() + static_cast<size_t>(r) * pitch;
        // Taking the maximum per row removes faded or tapered ends while keeping the bar's
        // vertical shading; empty rows stay empty.
        const uint8_t fullest = *std::max_element(source, source + width);
        std::fill_n(levels.begin() + static_cast<ptrdiff_t>(r) * widePitch, wide, fullest);
    }
    // The pen advance in cellIncX is not touched; only the box and its origin change.
    glyph->levels = std::move(levels);
    glyph->metrics.blackBoxX = wide;
    glyph->metrics.originX -= static_cast<int32_t>((wide - width) / 2);
}

void SetFakeGlyphSource(FakeGlyphSource source) {
    s_FakeSource = std::move(source);
}

void ClearFakeGlyphSource() {
    s_FakeSource.reset();
}

bool ReloadFontConfiguration() {
    // Initialising first also registers the exit handler when this is the first use of fontconfig.
    return InitFontconfig() && FcInitReinitialize();
}

bool FindJapaneseFace(const std::string& faceName, std::string* family, std::string* file,
                      int32_t* index) {
    std::vector<std::string> families;
    // An empty name is left out, so the fallbacks alone make up the query.
    if (!faceName.empty()) {
        families.push_back(faceName);
    }
    for (const char* fallback : FONT_FALLBACK_FACES) {
        families.emplace_back(fallback);
    }
    if (MatchFamilies(families, family, file, index)) {
        return true;
    }
    // The first choice matched a face without Japanese glyphs: try each fallback alone.
    for (const char* fallback : FONT_FALLBACK_FACES) {
        if (MatchFamilies({fallback}, family, file, index)) {
            return true;
        }
    }
    return false;
}

// Every early return drops the half-built font, and Impl's destructor frees whatever was opened by
// then.
std::unique_ptr<FontFace> FontFace::Open(const std::string& faceName, int32_t pixelHeight,
                                         int32_t cellAdvance) {
    if (pixelHeight <= 0) {
        return nullptr;
    }
    auto font = std::make_unique<FontFace>(Key{});
    font->m_Impl = std::make_unique<Impl>();
    font->m_Height = pixelHeight;
    font->m_CellAdvance = cellAdvance;
    // Tested before fontconfig is touched, so a fake face needs no installed font.
    if (s_FakeSource) {
        if (s_FakeSource->openFails || !s_FakeSource->render) {
            return nullptr;
        }
        font->m_Fake = true;
        font->m_Family = "fake";
        font->m_File = "fake";
        font->m_Impl->fakeRender = s_FakeSource->render;
        return font;
    }
    int32_t index = 0;
    if (!FindJapaneseFace(faceName, &font->m_Family, &font->m_File, &index)) {
        return nullptr;
    }
    Impl& impl = *font->m_Impl;
    if (FT_Init_FreeType(&impl.library) != 0) {
        // Reset to null so the destructor does not release a handle that was never created.
        impl.library = nullptr;
        return nullptr;
    }
    if (FT_New_Face(impl.library, font->m_File.c_str(), index, &impl.face) != 0) {
        impl.face = nullptr;
        return nullptr;
    }
    // A width of 0 means the same as the height. The size sets the em square, not the height of
    // the tallest glyph.
    if (FT_Set_Pixel_Sizes(impl.face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
        return nullptr;
    }
    return font;
}

FontFace::FontFace(Key) {}
FontFace::~FontFace() = default;

FontMetrics FontFace::Metrics() const {
    FontMetrics metrics;
    metrics.height = m_Height;
    metrics.ascent = FontAscentForHeight(m_Height);
    // Taken as the remainder, so ascent and descent add up to the height: 21 + 3 for 24.
    metrics.descent = m_Height - metrics.ascent;
    return metrics;
}

// The output is blanked first and filled only once nothing more can fail, so a false leaves an
// empty glyph.
bool FontFace::RenderGlyph(uint16_t code, GlyphBitmap* out) {
    *out = GlyphBitmap{};
    // Fake glyphs return from this branch unchanged, so joining bars are not widened for them.
    if (m_Fake) {
        GlyphBitmap glyph;
        if (!m_Impl->fakeRender(code, m_Height, &glyph)) {
            return false;
        }
        const size_t needed =
            static_cast<size_t>(GlyphPitch(glyph.metrics.blackBoxX)) * glyph.metrics.blackBoxY;
        // Holds the fake to the layout real glyphs have: a 13 x 2 box needs 16 x 2 = 32 bytes.
        // Extra bytes are accepted.
        if (glyph.levels.size() < needed) {
            return false;
        }
        *out = std::move(glyph);
        return true;
    }
    if (code == 0) {
        return false;
    }
    std::string bytes;
    // CP932 puts the lead byte first: 0x815C becomes 81 5C, while a code up to 0xFF is passed as
    // one byte.
    if (code > 0xFF) {
        bytes.push_back(static_cast<char>(code >> 8));
    }
    bytes.push_back(static_cast<char>(code & 0xFF));
    std::string utf8;
    uint32_t codePoint = 0;
    // The strict conversion matters: the lenient one would turn a bad code into '?' and draw a
    // question mark.
    if (!Cp932ToUtf8Strict(bytes, &utf8) || !DecodeSingleCodePoint(utf8, &codePoint)) {
        return false;
    }
    // A character the face lacks gets index 0, FreeType's missing-glyph shape, which is drawn like
    // any other.
    FT_Face face = m_Impl->face;
    // Outlines only, as a grey rasteriser of outlines would: embedded bitmaps are skipped.
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, codePoint);
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The advance is in 1/64 pixel, and adding 32 rounds it to the nearest: 800 (12.5 pixels)
    // becomes 13.
    out->metrics.cellIncX = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    out->metrics.cellIncY = 0;
    if (bitmap.width == 0 || bitmap.rows == 0) {
        return true; // a blank: no box, nothing to draw
    }
    out->metrics.blackBoxX = bitmap.width;
    out->metrics.blackBoxY = bitmap.rows;
    out->metrics.originX = slot->bitmap_left;
    out->metrics.originY = slot->bitmap_top;
    const uint32_t pitch = GlyphPitch(bitmap.width);
    // Zero filling also clears the padding at the end of each row, which the loops do not write.
    out->levels.assign(static_cast<size_t>(pitch) * bitmap.rows, 0);
    for (uint32_t row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source =
            bitmap.buffer + static_cast<ptrdiff_t>(row) * static_cast<ptrdiff_t>(bitmap.pitch);
        uint8_t* target = out->levels.data() + static_cast<size_t>(row) * pitch;
        for (uint32_t column = 0; column < bitmap.width; ++column) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono rows pack eight pixels to a byte, highest bit first: column 10 is byte 1,
                // mask 0x20. A set pixel gets the full level.
                target[column] = (source[column >> 3] & (0x80 >> (column & 7))) ? 16 : 0;
            } else {
                uint32_t coverage = source[column];
                if (bitmap.num_grays > 1 && bitmap.num_grays != 256) {
                    // Stretches a shorter grey scale to 0..255: with 16 greys, 15 becomes 255.
                    coverage = coverage * 255u / (bitmap.num_grays - 1u);
                }
                target[column] = CoverageToGreyLevel(coverage);
            }
        }
    }
    // Comes last because widening works on the finished levels and box.
    if (IsJoiningDash(codePoint)) {
        WidenBarToAdvance(out, m_CellAdvance);
    }
    return true;
}

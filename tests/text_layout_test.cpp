// Text layout with a fake glyph source: cell grid, control codes, wait marks, hanging
// punctuation, narrow-glyph corrections, grey mapping, proportional widths and the
// 27-cell copy of the message; and the machine's Japanese face, where one is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"
#include "render/effects.h"
#include "render/layout.h"
#include "shell/game_state.h"
#include "support/temp_dir.h"
#include "text/glyph_font.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

constexpr int MASK_W = 880;
constexpr int MASK_H = 160;
constexpr size_t MASK_SIZE = MASK_W * MASK_H * 3;

// Shift-JIS characters used below.
const std::string A = "\x82\xA0";      // あ
const std::string I = "\x82\xA2";      // い
const std::string TOUTEN = "\x81\x41"; // 、
const std::string KUTEN = "\x81\x42";  // 。
const std::string CLOSE = "\x81\x76";  // 」
const std::string FWSPACE = "\x81\x40";

struct FakeGlyph {
    uint32_t width = 20;
    uint32_t rows = 4;
    int32_t originFromAscent = 0;   // origin y = ascent - this, so the top row is at this
    std::vector<uint8_t> rowLevels; // levels of each row (repeated); empty: all 16
    bool fails = false;
};

// Glyphs by code; any other code gets the default glyph.
std::map<uint16_t, FakeGlyph> g_FakeGlyphs;
FakeGlyph g_DefaultGlyph;

bool RenderFake(uint16_t code, int32_t height, GlyphBitmap* out) {
    auto it = g_FakeGlyphs.find(code);
    const FakeGlyph& glyph = it != g_FakeGlyphs.end() ? it->second : g_DefaultGlyph;
    if (glyph.fails) {
        return false;
    }
    out->metrics.blackBoxX = glyph.width;
    out->metrics.blackBoxY = glyph.rows;
    out->metrics.originY = FontAscentForHeight(height) - glyph.originFromAscent;
    out->metrics.cellIncX = static_cast<int16_t>(height);
    const uint32_t pitch = GlyphPitch(glyph.width);
    out->levels.assign(static_cast<size_t>(pitch) * glyph.rows, 0);
    for (uint32_t r = 0; r < glyph.rows; ++r) {
        for (uint32_t c = 0; c < glyph.width; ++c) {
            out->levels[r * pitch + c] =
                glyph.rowLevels.empty() ? 16 : glyph.rowLevels[c % glyph.rowLevels.size()];
        }
    }
    return true;
}

uint16_t Code(const std::string& character) {
    return static_cast<uint16_t>((static_cast<uint8_t>(character[0]) << 8) |
                                 static_cast<uint8_t>(character[1]));
}

struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1; // inclusive; -1 when none
    bool Empty() const { return left < 0; }
};

Ink FindInk(const std::vector<uint8_t>& mask, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = std::max(y0, 0); y < std::min(y1, MASK_H); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, MASK_W); ++x) {
            if (mask[(static_cast<size_t>(y) * MASK_W + x) * 3] == 0) {
                continue;
            }
            if (ink.Empty()) {
                ink = {x, y, x, y};
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { UseLayout(800); }
    void TearDown() override {
        DestroyGlyphFont();
        ClearFakeGlyphSource();
        g_FakeGlyphs.clear();
        g_DefaultGlyph = FakeGlyph{};
        g_ScreenWidth = 800;
        g_BacklogView = 0;
        ClearMessageHistory();
    }

    void UseLayout(int width) {
        DestroyGlyphFont();
        SetFakeGlyphSource({RenderFake, false});
        g_ScreenWidth = width;
        ASSERT_TRUE(CreateGlyphFont());
        pitch_ = width == 640 ? 24 : 32;
        height_ = width == 640 ? 20 : 24;
    }

    // Lays text out from an exactly sized copy (so a read past the text is caught).
    int32_t Layout(const std::string& text) {
        buffer_.assign(text.begin(), text.end());
        buffer_.push_back('\0');
        ClearWaitMarks();
        return RenderMessageText(buffer_.data(), mask_.data(), true);
    }

    Ink CellInk(int cell) const {
        const int x = (cell % 26) * pitch_;
        const int y = (cell / 26) * pitch_;
        return FindInk(mask_, x, y, x + pitch_, y + pitch_);
    }
    // The hanging column of a line (a hung glyph may start a few pixels left of it).
    Ink HangInk(int line) const {
        return FindInk(mask_, 26 * pitch_ - 8, line * pitch_, MASK_W, (line + 1) * pitch_);
    }
    std::vector<int> InkedCells(int upTo = 130) const {
        std::vector<int> cells;
        for (int cell = 0; cell < upTo; ++cell) {
            if (!CellInk(cell).Empty()) {
                cells.push_back(cell);
            }
        }
        return cells;
    }

    static std::vector<int> Range(int from, int to) {
        std::vector<int> cells;
        for (int cell = from; cell < to; ++cell) {
            cells.push_back(cell);
        }
        return cells;
    }

    static std::string Repeat(const std::string& s, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += s;
        }
        return out;
    }

    std::vector<uint8_t> mask_ = std::vector<uint8_t>(MASK_SIZE);
    std::vector<char> buffer_;
    int pitch_ = 32;
    int height_ = 24;
};

TEST_F(TextLayoutTest, CellsFollowTheGridInBothLayouts) {
    for (int width : {800, 640}) {
        SCOPED_TRACE(width);
        UseLayout(width);
        EXPECT_EQ(Layout(Repeat(A, 53)), 53);
        // A 20-pixel glyph is centred: slack (height - 20) / 2 from the cell's left edge.
        for (int cell : {0, 1, 25, 26, 52}) {
            SCOPED_TRACE(cell);
            const Ink ink = CellInk(cell);
            ASSERT_FALSE(ink.Empty());
            EXPECT_EQ(ink.left, (cell % 26) * pitch_ + (height_ - 20) / 2);
            EXPECT_EQ(ink.right, ink.left + 19);
            EXPECT_EQ(ink.top, (cell / 26) * pitch_);
            EXPECT_EQ(ink.bottom, ink.top + 3);
        }
        EXPECT_TRUE(CellInk(53).Empty());
    }
}

TEST_F(TextLayoutTest, ControlCodes) {
    struct Case {
        const char* name;
        std::string text;
        int32_t cells;
        std::vector<int> inked;
    };
    const std::string line26 = Repeat(A, 26);
    const Case cases[] = {
        {"break first leaves line 0 empty", "/r" + A, 27, {26}},
        {"break mid line", A + "/r" + I, 27, {0, 26}},
        {"break after a full line changes nothing", line26 + "/r" + A, 27, Range(0, 27)},
        {"two breaks at the start", "/r/r" + A, 27, {26}},
        {"break at the start of line 1 after a break", A + "/r/r" + I, 27, {0, 26}},
        {"empty cell", "/s" + A + "/s/s" + I, 5, {1, 4}},
        {"full-width space is an empty cell", FWSPACE + A, 2, {1}},
        {"unknown code skipped with its letter", "/x" + A + "/q", 1, {0}},
        {"wait takes no cell", A + "/w" + I, 2, {0, 1}},
        {"trailing slash ends at the terminator", A + "/", 1, {0}},
        {"lone last lead byte ends at the terminator", A + "\x82", 1, {0}},
        {"empty text", "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layout(c.text), c.cells);
        EXPECT_EQ(InkedCells(), c.inked);
    }
}

TEST_F(TextLayoutTest, FullWidthSpacesComeBackAsSlashS) {
    Layout(A + FWSPACE + I + FWSPACE);
    EXPECT_EQ(std::string(buffer_.data()), A + "/s" + I + "/s");
    // A constant text is only read: the same layout, the text untouched.
    static const char constant[] = "\x81\x40\x82\xA0";
    EXPECT_EQ(RenderMessageText(constant, mask_.data(), true), 2);
    EXPECT_EQ(std::string(constant), FWSPACE + A);
    EXPECT_EQ(InkedCells(), std::vector<int>{1});
}

TEST_F(TextLayoutTest, TextWithoutTerminatorStopsAtTheLimit) {
    // 512 bytes of characters and no NUL: read up to the limit and no further.
    std::vector<char> text;
    for (int i = 0; i < 256; ++i) {
        text.push_back('\x82');
        text.push_back('\xA0');
    }
    EXPECT_EQ(RenderMessageText(text.data(), mask_.data(), true), 256);
}

TEST_F(TextLayoutTest, WaitMarks) {
    Layout(A + "/w" + I + "/w" + "/s" + A + "/w");
    EXPECT_EQ(g_WaitMarks[0], 1);
    EXPECT_EQ(g_WaitMarks[1], 2);
    EXPECT_EQ(g_WaitMarks[2], 4);
    EXPECT_EQ(g_WaitMarks[3], 0);

    // Only the first ten marks are kept.
    std::string many;
    for (int i = 0; i < 12; ++i) {
        many += A + "/w";
    }
    Layout(many);
    for (int i = 0; i < WAIT_MARK_COUNT; ++i) {
        EXPECT_EQ(g_WaitMarks[i], i + 1);
    }
}

TEST_F(TextLayoutTest, HangingPunctuation) {
    // 、 is narrow here (8 pixels): not in the correction table, so slack 0, and hung it
    // loses 10 more: x = 26 x pitch + (-10) / 2.
    g_FakeGlyphs[Code(TOUTEN)] = FakeGlyph{8, 4, 0, {}, false};
    g_FakeGlyphs[Code(KUTEN)] = FakeGlyph{8, 4, 0, {}, false};
    const std::string line26 = Repeat(A, 26);
    const int hungX = 26 * 32 - 5;

    EXPECT_EQ(Layout(line26 + TOUTEN + I), 27);
    EXPECT_EQ(HangInk(0).left, hungX);
    EXPECT_EQ(HangInk(0).top, 0);
    EXPECT_EQ(InkedCells(), Range(0, 27));

    // A text starting with 。: hung at column 26 of line 0, the next character takes cell 0.
    EXPECT_EQ(Layout(KUTEN + I), 1);
    EXPECT_EQ(HangInk(0).left, hungX);
    EXPECT_FALSE(CellInk(0).Empty());
    EXPECT_TRUE(CellInk(1).Empty());

    // 」。 at a line start: neither hangs.
    EXPECT_EQ(Layout(line26 + CLOSE + KUTEN), 28);
    EXPECT_TRUE(HangInk(0).Empty());
    EXPECT_FALSE(CellInk(26).Empty());
    EXPECT_FALSE(CellInk(27).Empty());

    // Line 2's start hangs on line 1 (line n / 27).
    EXPECT_EQ(Layout(Repeat(A, 52) + TOUTEN), 52);
    EXPECT_FALSE(HangInk(1).Empty());
    EXPECT_TRUE(HangInk(2).Empty());

    // Last at a line start: the next character is the end of the text, so it hangs.
    EXPECT_EQ(Layout(line26 + TOUTEN), 26);
    EXPECT_FALSE(HangInk(0).Empty());
}

TEST_F(TextLayoutTest, NarrowGlyphCorrections) {
    struct Case {
        const char* name;
        std::string character;
        int layout;
        uint32_t width;
        int x;  // left edge of the ink within its cell
        int dy; // rows moved from the glyph's own top
    };
    const Case cases[] = {
        {"wide glyph centred", A, 800, 20, 2, 0},
        {"【 +16", "\x81\x79", 800, 6, (18 + 16) / 2, 0},
        {"ア keeps its slack", "\x83\x41", 800, 10, 7, 0},
        {"「 +8", "\x81\x75", 800, 8, (16 + 8) / 2, 0},
        {"」 -10", "\x81\x76", 800, 8, (16 - 10) / 2, 0},
        {"・ +1", "\x81\x45", 800, 4, (20 + 1) / 2, 0},
        {"Ｉ +3", "\x82\x68", 800, 4, (20 + 3) / 2, 0},
        {"１ +1", "\x82\x50", 800, 10, (14 + 1) / 2, 0},
        {"： +2 and up 2", "\x81\x46", 800, 4, (20 + 2) / 2, -2},
        {"ｔ +2", "\x82\x94", 800, 6, (18 + 2) / 2, 0},
        {"other narrow at the left edge", "\x82\x81", 800, 10, 0, 0},
        {"２ 7 right in the 800 layout", "\x82\x51", 800, 10, 7, 0},
        {"７ 7 right in the 800 layout", "\x82\x56", 800, 10, 7, 0},
        {"２ at the edge in the 640 layout", "\x82\x51", 640, 6, 0, 0},
        {"― moved up 3 when not narrow", "\x81\x5C", 800, 24, 0, -3},
        {"slack 12 is not narrow", "\x82\x81", 800, 12, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLayout(c.layout);
        g_FakeGlyphs.clear();
        g_FakeGlyphs[Code(c.character)] = FakeGlyph{c.width, 4, 5, {}, false};
        // Cell 1, so a negative move would show as a shift, not a clip.
        EXPECT_EQ(Layout(A + c.character), 2);
        const Ink ink = CellInk(1);
        ASSERT_FALSE(ink.Empty());
        EXPECT_EQ(ink.left - pitch_, c.x);
        EXPECT_EQ(ink.top, 5 + c.dy);
    }
}

TEST_F(TextLayoutTest, GreyMapping) {
    // One row with the levels 0..16 in its columns, drawn over a mask already holding 7.
    FakeGlyph ramp{17, 1, 0, {}, false};
    for (uint8_t level = 0; level <= 16; ++level) {
        ramp.rowLevels.push_back(level);
    }
    g_DefaultGlyph = ramp;
    std::fill(mask_.begin(), mask_.end(), 7);
    const std::string text = A;
    ASSERT_EQ(RenderMessageText(text.c_str(), mask_.data(), false), 1);
    const int x0 = (24 - 17) / 2;
    for (int level = 0; level <= 16; ++level) {
        SCOPED_TRACE(level);
        const uint8_t expected = level == 0 ? 7 : level == 8 ? 160 : level == 16 ? 255 : level * 16;
        const uint8_t* pixel = &mask_[static_cast<size_t>(x0 + level) * 3];
        EXPECT_EQ(pixel[0], expected);
        EXPECT_EQ(pixel[1], expected);
        EXPECT_EQ(pixel[2], expected);
    }
    EXPECT_EQ(mask_[static_cast<size_t>(MASK_W) * 3], 7) << "the row below is untouched";
}

TEST_F(TextLayoutTest, FailedGlyphCountsButDrawsNothing) {
    g_FakeGlyphs[Code(I)] = FakeGlyph{20, 4, 0, {}, true};
    // The glyph before it rendered fine: its bitmap must not reappear in the failed cell.
    EXPECT_EQ(Layout(A + I + A), 3);
    EXPECT_EQ(InkedCells(), (std::vector<int>{0, 2}));
}

TEST_F(TextLayoutTest, GlyphsOutsideTheMaskAreClipped) {
    // Tall glyphs reaching above line 0 and below the last line, a hung character on a
    // line past the mask, and a text of many lines: nothing lands outside the mask (the
    // sanitizer build checks the exact-size buffer).
    g_DefaultGlyph = FakeGlyph{20, 40, -10, {}, false};
    g_FakeGlyphs[Code(TOUTEN)] = FakeGlyph{8, 40, -10, {}, false};
    std::string text = Repeat(A, 26 * 5) + TOUTEN + Repeat(A, 26 * 2);
    EXPECT_EQ(Layout(text), 26 * 7);
    const Ink top = FindInk(mask_, 0, 0, MASK_W, 1);
    const Ink bottom = FindInk(mask_, 0, MASK_H - 1, MASK_W, MASK_H);
    EXPECT_FALSE(top.Empty());
    EXPECT_FALSE(bottom.Empty());
}

TEST_F(TextLayoutTest, NoFaceLaysOutCellsWithoutInk) {
    DestroyGlyphFont();
    SetFakeGlyphSource({RenderFake, true});
    EXPECT_FALSE(CreateGlyphFont());
    EXPECT_EQ(Layout(A + "/r" + I), 27);
    EXPECT_TRUE(InkedCells().empty());
}

TEST_F(TextLayoutTest, ProportionalWidthsAndOffsets) {
    g_FakeGlyphs[Code("\x81\x49")] = FakeGlyph{6, 4, 0, {}, false};  // ！
    g_FakeGlyphs[Code("\x81\x75")] = FakeGlyph{10, 4, 0, {}, false}; // 「
    const std::string text = A + "\x81\x49" + "/r" + "\x81\x75" + "/s" + I;
    buffer_.assign(text.begin(), text.end());
    buffer_.push_back('\0');
    EXPECT_EQ(RenderMessageTextProportional(buffer_.data(), mask_.data(), true, true), 6);
    const int32_t* widths = g_MessageHistory[0].cellOffsets;
    EXPECT_EQ(widths[0], 23);      // box + 3
    EXPECT_EQ(widths[1], 6 + 7);   // ！: box + 3 + 4
    EXPECT_EQ(widths[2], 100);     // the line-break mark
    EXPECT_EQ(widths[3], 10 + 17); // 「: box + 3 + 14
    EXPECT_EQ(widths[4], 8);       // empty cell
    EXPECT_EQ(widths[5], 23);
    // Glyphs stay at their fixed cells (no jump at "/r"), moved by half their offset.
    EXPECT_EQ(CellInk(0).left, 0);
    EXPECT_EQ(CellInk(1).left, 32 + 3);
    EXPECT_TRUE(CellInk(2).Empty());
    EXPECT_EQ(CellInk(3).left, 3 * 32 + 12);
    EXPECT_EQ(CellInk(5).left, 5 * 32);

    // The cell count comes from the text record on screen.
    g_EffectSlots[FX_MESSAGE_TEXT].p5 = 6;
    ASSERT_TRUE(BuildProportionalOffsets());
    g_EffectSlots[FX_MESSAGE_TEXT] = EffectSlot{};
    const int32_t offsets[] = {0, 23, 36, 0, 27, 35};
    const int32_t lines[] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_MessageHistory[0].cellOffsets[i], offsets[i]) << i;
        EXPECT_EQ(g_MessageHistory[0].cellLines[i], lines[i]) << i;
    }

    // Redrawing a history record in the backlog leaves the live widths alone.
    g_BacklogView = 3;
    EXPECT_EQ(RenderMessageTextProportional(A.c_str(), mask_.data(), true, true), 1);
    EXPECT_EQ(g_MessageHistory[0].cellOffsets[0], 0);
}

TEST_F(TextLayoutTest, ProportionalCountIsBoundedByTheRecord) {
    // 255 breaks: widths stop at the record's 256 cells, offsets too.
    std::vector<char> text;
    for (int i = 0; i < 255; ++i) {
        text.push_back('/');
        text.push_back('r');
    }
    text.push_back('\0');
    EXPECT_EQ(RenderMessageTextProportional(text.data(), mask_.data(), true, true), 255);
    EXPECT_TRUE(BuildProportionalOffsets(100000));
    EXPECT_EQ(g_MessageHistory[0].cellLines[255], 255);
}

TEST_F(TextLayoutTest, MessageLayoutCopy) {
    auto layout = [] { return std::string(g_MessageLayout, MESSAGE_LAYOUT_SIZE); };
    auto spaces = [](int count) { return Repeat(FWSPACE, count); };

    BuildMessageLayout(("/r" + A).c_str());
    EXPECT_EQ(layout().substr(0, 3), A + std::string(1, '\0')) << "a leading break leaves no trace";

    BuildMessageLayout((A + "/r" + I).c_str());
    EXPECT_EQ(layout().substr(0, 4 + 52 + 2), A + "/r" + spaces(26) + I);

    BuildMessageLayout((A + "/s/w/x" + I).c_str());
    EXPECT_EQ(layout().substr(0, 7), A + FWSPACE + I + std::string(1, '\0'));

    // A full 27-cell line before "/r": one space closes it and the break is dropped.
    BuildMessageLayout((Repeat(A, 26) + "/r" + I).c_str());
    EXPECT_EQ(layout().substr(0, 57), Repeat(A, 26) + FWSPACE + I + std::string(1, '\0'));

    // Hung punctuation at the start of a line takes the break.
    BuildMessageLayout((Repeat(A, 26) + FWSPACE + TOUTEN + "/r" + I).c_str());
    EXPECT_EQ(layout().substr(54, 4), TOUTEN + I);

    // A long text stops at 512 bytes; a trailing "/" ends the text.
    BuildMessageLayout(std::string(600, 'a').c_str());
    EXPECT_EQ(layout(), std::string(512, 'a'));
    BuildMessageLayout((A + "/").c_str());
    EXPECT_EQ(layout().substr(0, 3), A + std::string(1, '\0'));
}

// The glyph font on the machine's Japanese face: a message renders ink inside its cells at
// both screen sizes. Skipped where no Japanese face is installed.
class GlyphFontReal : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearFakeGlyphSource();
        std::string family;
        std::string file;
        int32_t index = 0;
        if (!FindJapaneseFace(FaceName(), &family, &file, &index)) {
            GTEST_SKIP()
                << "no Japanese font found through fontconfig (install fonts-ipafont-gothic)";
        }
        RecordProperty("font", family + " " + file);
    }
    void TearDown() override {
        DestroyGlyphFont();
        g_ScreenWidth = 800;
    }
    static std::string FaceName() { return "ＭＳ ゴシック"; }
};

TEST_F(GlyphFontReal, MessageFillsItsCellsAtBothSizes) {
    // "テスト、" then a break and "漢字。": 4 cells on line 0, 3 on line 1.
    const std::string text = "\x83\x65\x83\x58\x83\x67\x81\x41/r\x8A\xBF\x8E\x9A\x81\x42";
    for (int width : {800, 640}) {
        SCOPED_TRACE(width);
        g_ScreenWidth = width;
        ASSERT_TRUE(CreateGlyphFont());
        ASSERT_NE(g_GlyphFont->Face(), nullptr);
        const int pitch = width == 640 ? 24 : 32;
        const int height = width == 640 ? 20 : 24;
        EXPECT_EQ(g_GlyphFont->Height(), height);
        std::vector<uint8_t> mask(MASK_SIZE);
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        EXPECT_EQ(RenderMessageText(buffer.data(), mask.data(), true), 29);
        for (int cell : {0, 1, 2, 3, 26, 27, 28}) {
            SCOPED_TRACE(cell);
            const int x = (cell % 26) * pitch;
            const int y = (cell / 26) * pitch;
            const Ink ink = FindInk(mask, x, y, x + pitch, y + pitch);
            ASSERT_FALSE(ink.Empty());
            // The glyph stays inside the font height: within the cell's first rows.
            EXPECT_LE(ink.right - ink.left + 1, height);
            EXPECT_LE(ink.bottom - ink.top + 1, height);
            EXPECT_GE(ink.top, y);
            EXPECT_LT(ink.bottom, y + height);
        }
        // A kanji is a wide glyph: most of the font height.
        const int x = 1 * pitch;
        const Ink kanji = FindInk(mask, x, pitch, x + pitch, 2 * pitch);
        EXPECT_GE(kanji.right - kanji.left + 1, height * 2 / 3);
        // Nothing between the lines' ink and nowhere else.
        EXPECT_TRUE(FindInk(mask, 4 * pitch, 0, MASK_W, pitch).Empty());
        EXPECT_TRUE(FindInk(mask, 0, 2 * pitch, MASK_W, MASK_H).Empty());
        DestroyGlyphFont();
    }
}

TEST_F(GlyphFontReal, UserAliasChoosesTheFace) {
    std::string family;
    std::string file;
    int32_t index = 0;
    ASSERT_TRUE(FindJapaneseFace(FaceName(), &family, &file, &index));
    const std::string usual = family;
    // Another installed Japanese face to point the alias at.
    const std::string other = usual == "IPAPGothic" ? "IPAGothic" : "IPAPGothic";
    if (!FindJapaneseFace(other, &family, &file, &index) || family != other) {
        GTEST_SKIP() << "only one Japanese face installed";
    }
    TempDir dir;
    dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                            "<fontconfig>\n"
                            "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                            "  <alias binding=\"same\"><family>" +
                                FaceName() + "</family><prefer><family>" + other +
                                "</family></prefer></alias>\n</fontconfig>\n");
    const char* previous = std::getenv("FONTCONFIG_FILE");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
    ASSERT_TRUE(ReloadFontConfiguration());
    const bool found = FindJapaneseFace(FaceName(), &family, &file, &index);
    if (previous != nullptr) {
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    } else {
        unsetenv("FONTCONFIG_FILE");
    }
    ReloadFontConfiguration();
    ASSERT_TRUE(found);
    EXPECT_EQ(family, other);
    ASSERT_TRUE(FindJapaneseFace(FaceName(), &family, &file, &index));
    EXPECT_EQ(family, usual);
}

TEST_F(GlyphFontReal, GreyLevelsAndBlanks) {
    std::unique_ptr<FontFace> face = FontFace::Open(FaceName(), 24);
    ASSERT_NE(face, nullptr);
    GlyphBitmap glyph;
    ASSERT_TRUE(face->RenderGlyph(0x8ABF, &glyph)); // 漢
    EXPECT_GT(glyph.metrics.blackBoxX, 10u);
    EXPECT_GT(glyph.metrics.blackBoxY, 10u);
    EXPECT_EQ(glyph.levels.size(), GlyphPitch(glyph.metrics.blackBoxX) * glyph.metrics.blackBoxY);
    uint8_t highest = 0;
    for (uint8_t level : glyph.levels) {
        EXPECT_LE(level, 16);
        highest = std::max(highest, level);
    }
    EXPECT_EQ(highest, 16);
    // A half-width space renders as a blank; a broken double-byte code fails.
    ASSERT_TRUE(face->RenderGlyph(0x20, &glyph));
    EXPECT_EQ(glyph.metrics.blackBoxX, 0u);
    EXPECT_FALSE(face->RenderGlyph(0x8100 | 0x7F, &glyph));
}

// A bar glyph grows to the cell step on both sides alike, each row at its fullest level; a
// glyph that is as wide already, an empty glyph and a short bitmap are kept as they are.
TEST(WidenBar, GrowsToTheStepAroundItsCentre) {
    struct Case {
        const char* name;
        uint32_t width;
        uint32_t rows;
        int32_t advance;
        size_t levels; // bytes of the bitmap; 0: exactly its rows
        uint32_t wideWidth;
        int32_t originShift;
    };
    const Case cases[] = {
        {"even growth", 22, 2, 24, 0, 24, -1},    {"odd growth is made even", 21, 2, 24, 0, 25, -2},
        {"as wide already", 24, 1, 24, 0, 24, 0}, {"wider than the step", 30, 1, 24, 0, 30, 0},
        {"no step", 10, 1, 0, 0, 10, 0},          {"negative step", 10, 1, -5, 0, 10, 0},
        {"empty glyph", 0, 0, 24, 0, 0, 0},       {"short bitmap", 10, 2, 24, 12, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphBitmap glyph;
        glyph.metrics.blackBoxX = c.width;
        glyph.metrics.blackBoxY = c.rows;
        glyph.metrics.originX = 3;
        const uint32_t pitch = GlyphPitch(c.width);
        glyph.levels.assign(c.levels != 0 ? c.levels : static_cast<size_t>(pitch) * c.rows, 0);
        // Row 0: faint ends and a full middle; row 1 (when there is one) left blank.
        for (uint32_t x = 0; x < c.width && pitch <= glyph.levels.size(); ++x) {
            glyph.levels[x] = x == 0 || x + 1 == c.width ? 3 : 16;
        }
        const std::vector<uint8_t> before = glyph.levels;
        WidenBarToAdvance(&glyph, c.advance);
        EXPECT_EQ(glyph.metrics.blackBoxX, c.wideWidth);
        EXPECT_EQ(glyph.metrics.blackBoxY, c.rows);
        EXPECT_EQ(glyph.metrics.originX, 3 + c.originShift);
        if (c.wideWidth == c.width) {
            EXPECT_EQ(glyph.levels, before);
            continue;
        }
        const uint32_t widePitch = GlyphPitch(c.wideWidth);
        ASSERT_EQ(glyph.levels.size(), static_cast<size_t>(widePitch) * c.rows);
        for (uint32_t x = 0; x < widePitch; ++x) {
            EXPECT_EQ(glyph.levels[x], x < c.wideWidth ? 16 : 0) << x;
            EXPECT_EQ(glyph.levels[widePitch + x], 0) << x;
        }
    }
}

// Bars in a row through the machine's face, the mask's cells placed on screen as the
// compositor does (one cell step apart): lit without a break across the joint at both
// screen sizes. The dots of "…" keep their gaps.
TEST_F(GlyphFontReal, BarsInARowJoinOnScreenAtBothSizes) {
    const std::string bars[] = {"\x81\x5C", "\x84\x9F", "\x84\xAA"}; // ― ─ ━
    for (int width : {800, 640}) {
        SCOPED_TRACE(width);
        g_ScreenWidth = width;
        ASSERT_TRUE(CreateGlyphFont());
        const int pitch = width == 640 ? 24 : 32;
        const int advance = LayoutForWidth(width).cellAdvance;
        // Lit screen columns of cells 0..cells-1 of line 0, '#' lit and '.' dark.
        auto screenColumns = [&](const std::vector<uint8_t>& mask, int cells) {
            std::string columns(static_cast<size_t>(cells * advance + pitch), '.');
            for (int cell = 0; cell < cells; ++cell) {
                for (int x = 0; x < pitch; ++x) {
                    if (!FindInk(mask, cell * pitch + x, 0, cell * pitch + x + 1, pitch).Empty()) {
                        columns[static_cast<size_t>(cell * advance + x)] = '#';
                    }
                }
            }
            return columns;
        };
        for (const std::string& bar : bars) {
            SCOPED_TRACE(Code(bar));
            std::vector<uint8_t> mask(MASK_SIZE);
            RenderMessageText((A + bar + bar + A).c_str(), mask.data(), true);
            // The two bars alone: cells 1 and 2 of a layout without the kana.
            std::vector<uint8_t> barMask(MASK_SIZE);
            RenderMessageText((FWSPACE + bar + bar).c_str(), barMask.data(), true);
            const std::string columns = screenColumns(barMask, 3);
            const size_t first = columns.find('#');
            const size_t last = columns.rfind('#');
            ASSERT_NE(first, std::string::npos);
            EXPECT_EQ(columns.substr(first, last - first + 1).find('.'), std::string::npos)
                << columns;
            EXPECT_GE(static_cast<int>(last - first + 1), 2 * advance) << columns;
            // The kana beside them are where they are alone, and a dark column parts them.
            std::vector<uint8_t> kanaMask(MASK_SIZE);
            RenderMessageText((A + "/s/s" + A).c_str(), kanaMask.data(), true);
            const std::string kana = screenColumns(kanaMask, 4);
            const std::string barsAlone = screenColumns(barMask, 4);
            std::string both = kana;
            for (size_t x = 0; x < both.size(); ++x) {
                if (barsAlone[x] == '#') {
                    both[x] = '#';
                }
            }
            EXPECT_EQ(screenColumns(mask, 4), both);
            EXPECT_EQ(kana[first - 1], '.') << kana;
            EXPECT_EQ(kana[last + 1], '.') << kana;
        }
        std::vector<uint8_t> dots(MASK_SIZE);
        RenderMessageText("\x81\x63\x81\x63", dots.data(), true);
        const std::string columns = screenColumns(dots, 2);
        const std::string inked =
            columns.substr(columns.find('#'), columns.rfind('#') - columns.find('#') + 1);
        EXPECT_NE(inked.find('.'), std::string::npos) << columns;
        DestroyGlyphFont();
    }
}

// Only the bars change: every other glyph is the face's own, at both heights.
TEST_F(GlyphFontReal, OnlyTheBarsAreWidened) {
    const uint16_t others[] = {
        0x82A0, // あ
        0x8163, // …
        0x8ABF, // 漢
        0x815B, // ー
        0x815D, // ‐
        0x817C, // －
        0x8160, // 〜
        0x8145, // ・
        0x84A0, // │
    };
    for (int32_t height : {24, 20}) {
        SCOPED_TRACE(height);
        const int32_t advance = height == 20 ? LAYOUT_640.cellAdvance : LAYOUT_800.cellAdvance;
        std::unique_ptr<FontFace> plain = FontFace::Open(FaceName(), height);
        std::unique_ptr<FontFace> joined = FontFace::Open(FaceName(), height, advance);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(joined, nullptr);
        for (uint16_t code : others) {
            SCOPED_TRACE(code);
            GlyphBitmap a;
            GlyphBitmap b;
            ASSERT_TRUE(plain->RenderGlyph(code, &a));
            ASSERT_TRUE(joined->RenderGlyph(code, &b));
            EXPECT_EQ(a.levels, b.levels);
            EXPECT_EQ(a.metrics.blackBoxX, b.metrics.blackBoxX);
            EXPECT_EQ(a.metrics.blackBoxY, b.metrics.blackBoxY);
            EXPECT_EQ(a.metrics.originX, b.metrics.originX);
            EXPECT_EQ(a.metrics.originY, b.metrics.originY);
            EXPECT_EQ(a.metrics.cellIncX, b.metrics.cellIncX);
        }
        for (uint16_t code : {0x815C, 0x849F, 0x84AA}) {
            SCOPED_TRACE(code);
            GlyphBitmap a;
            GlyphBitmap b;
            ASSERT_TRUE(plain->RenderGlyph(code, &a));
            ASSERT_TRUE(joined->RenderGlyph(code, &b));
            EXPECT_GE(b.metrics.blackBoxX, static_cast<uint32_t>(advance));
            EXPECT_EQ(b.metrics.blackBoxY, a.metrics.blackBoxY);
            EXPECT_EQ(b.metrics.originY, a.metrics.originY);
            // Grown around its centre.
            EXPECT_EQ(2 * b.metrics.originX + static_cast<int32_t>(b.metrics.blackBoxX),
                      2 * a.metrics.originX + static_cast<int32_t>(a.metrics.blackBoxX));
        }
    }
}

} // namespace

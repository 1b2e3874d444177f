/*
 * Lays Shift-JIS text out on a grid of cells and draws each character as coverage into a text
 * mask. Both layout walks take byte pairs from ReadPair, count cells in n, render with
 * g_CurrentGlyphFont and pass the bitmap to DrawGlyph; control codes only move the count or store
 * a mark. The proportional walk also leaves cell widths in g_MessageHistory[0], which
 * BuildProportionalOffsets must turn into offsets once after each layout. BuildMessageLayout draws
 * nothing: it builds a separate byte copy of the message in 54-byte lines.
 */
#include "text/text_layout.h"

#include <cstring>

#include "render/effects.h"
#include "render/layers.h"
#include "text/glyph_font.h"
#include "text/message_records.h"

// Both layout walks divide by this value, so it must never be 0.
int32_t g_CellsPerLine = CELLS_PER_LINE;
// Besides spacing the cells, the pitch tells LayoutFixed which layout is in force.
int32_t g_LinePitch = LINE_PITCH_800;
// A layout overwrites only as many entries as it meets "/w" codes, so ClearWaitMarks has to run
// first where marks of an earlier text must not remain.
int32_t g_WaitMarks[WAIT_MARK_COUNT];
// Has no terminating NUL once all 512 bytes are used, so a reader must stop at
// MESSAGE_LAYOUT_SIZE.
char g_MessageLayout[MESSAGE_LAYOUT_SIZE];

namespace {

// 26 cells of 32 pixels take 832 of the 880 columns; the other 48 leave room for a punctuation
// mark hung behind the last cell.
constexpr int32_t MASK_WIDTH = TEXT_LAYER_WIDTH;
constexpr int32_t MASK_ROWS = TEXT_LAYER_HEIGHT;
// The cleared part: the pixels, not the spare bytes behind them.
constexpr size_t MASK_BYTES = static_cast<size_t>(MASK_WIDTH) * MASK_ROWS * 3;

constexpr uint8_t SJIS_LEAD_PUNCT = 0x81;

// A narrow glyph (slack above 12) listed here keeps its slack plus the correction, so it
// sits centred in its cell; any other narrow glyph is drawn at the cell's left edge.
struct NarrowCorrection {
    uint8_t lead;
    uint8_t trail;
    // Half of the corrected slack becomes the left margin: a slack of 22 with a correction of 8
    // starts the glyph 15 pixels into its cell.
    int32_t slack;
    // Added to the glyph's top row, so -2 raises it by two pixels.
    int32_t dy;
};
constexpr NarrowCorrection NARROW_CORRECTIONS[] = {
    {0x81, 0x79, 16, 0},  // 【
    {0x83, 0x41, 0, 0},   // ア
    {0x81, 0x75, 8, 0},   // 「
    {0x81, 0x76, -10, 0}, // 」
    {0x81, 0x49, 0, 0},   // ！
    {0x81, 0x69, 0, 0},   // （
    {0x81, 0x6A, 0, 0},   // ）
    {0x81, 0x77, 8, 0},   // 『
    {0x81, 0x78, -10, 0}, // 』
    {0x81, 0x45, 1, 0},   // ・
    {0x82, 0x68, 3, 0},   // Ｉ
    {0x81, 0x67, 3, 0},   // “
    {0x81, 0x68, 3, 0},   // ”
    {0x82, 0x50, 1, 0},   // １
    {0x81, 0x46, 2, -2},  // ：
    {0x82, 0x89, 2, 0},   // ｉ
    {0x82, 0x8A, 2, 0},   // ｊ
    {0x82, 0x86, 2, 0},   // ｆ
    {0x82, 0x8C, 2, 0},   // ｌ
    {0x82, 0x92, 2, 0},   // ｒ
    {0x82, 0x94, 2, 0},   // ｔ
};
constexpr int32_t NARROW_SLACK = 12;
// ２ and ７ in the 800 layout, after the table set their slack to 0.
constexpr int32_t WIDE_DIGIT_SLACK = 14;
constexpr int32_t DASH_DY = -3; // ― when not narrow

// Closing punctuation hung at the end of the previous line when it would start a line...
bool IsHangingPunctuation(uint8_t lead, uint8_t trail) {
    // The lead byte has to match too, because the same trail values follow other lead bytes: 0x83
    // 0x41 is ア, not a comma.
    if (lead != SJIS_LEAD_PUNCT) {
        return false;
    }
    switch (trail) {
    case 0x41: // 、
    case 0x42: // 。
    case 0x48: // ？
    case 0x49: // ！
    case 0x6A: // ）
    case 0x76: // 」
    case 0x78: // 』
        return true;
    default:
        return false;
    }
}

// ...unless the character after it is one of these: then neither hangs.
bool BlocksHanging(uint8_t lead, uint8_t trail) {
    if (lead != SJIS_LEAD_PUNCT) {
        return false;
    }
    // ） and 』 are not listed, so a mark followed by one of them still hangs. The (0, 0) pair at
    // the end of the text never blocks.
    return trail == 0x41 || trail == 0x42 || trail == 0x48 || trail == 0x49 || trail == 0x76;
}

// Grey level to mask coverage: the middle level is lifted to 160.
uint8_t GreyToCoverage(uint8_t level) {
    // Tested first because 16 * 16 = 256 would wrap to 0 in a byte and turn the highest level into
    // no coverage.
    if (level >= 16) {
        return 255;
    }
    if (level == 8) {
        return 160;
    }
    return static_cast<uint8_t>(level * 16);
}

// Draws the last rendered glyph with its top-left at (x, top); level-0 pixels and pixels
// outside the mask are left alone.
void DrawGlyph(const CGlyphFont& font, uint8_t* mask, int32_t x, int32_t top) {
    if (mask == nullptr || !font.m_GlyphValid) {
        return;
    }
    const uint32_t width = font.m_GlyphMetrics.blackBoxX;
    const uint32_t rows = font.m_GlyphMetrics.blackBoxY;
    const uint32_t pitch = GlyphPitch(width);
    // The loops below index m_Bitmap by these metrics without another check, so a bitmap smaller
    // than they claim is refused here.
    if (width == 0 || rows == 0 || font.m_Bitmap.size() < static_cast<size_t>(pitch) * rows) {
        return;
    }
    for (uint32_t r = 0; r < rows; ++r) {
        const int32_t y = top + static_cast<int32_t>(r);
        if (y < 0 || y >= MASK_ROWS) {
            continue;
        }
        const uint8_t* source = font.m_Bitmap.data() + static_cast<size_t>(r) * pitch;
        for (uint32_t c = 0; c < width; ++c) {
            const uint8_t level = source[c];
            const int32_t px = x + static_cast<int32_t>(c);
            // Skipping level 0 keeps the pixels of a neighbour whose box overlaps this one; other
            // levels replace what was there and are not blended.
            if (level == 0 || px < 0 || px >= MASK_WIDTH) {
                continue;
            }
            const uint8_t value = GreyToCoverage(level);
            uint8_t* pixel = mask + (static_cast<size_t>(y) * MASK_WIDTH + px) * 3;
            pixel[0] = value;
            pixel[1] = value;
            pixel[2] = value;
        }
    }
}

// One step of the walk over a text: the pair at i, with the full-width space already seen
// as "/s". A NUL at either byte (or the byte limit) ends the text.
struct TextPair {
    uint8_t lead;
    uint8_t trail;
};

bool ReadPair(const char* text, char* writable, size_t i, TextPair* pair) {
    // On false, pair keeps its old content, so it may only be used after a true result.
    if (i >= TEXT_LAYOUT_LIMIT || text[i] == '\0') {
        return false;
    }
    if (i + 1 >= TEXT_LAYOUT_LIMIT || text[i + 1] == '\0') {
        return false; // a lone last byte (a lead byte or a "/") ends at its terminator
    }
    pair->lead = static_cast<uint8_t>(text[i]);
    pair->trail = static_cast<uint8_t>(text[i + 1]);
    if (pair->lead == 0x81 && pair->trail == 0x40) {
        // The caller sees "/s" with or without a writable buffer. The rewrite puts two bytes in
        // place of two, so later positions stay valid and a second layout of the buffer gives the
        // same cells.
        if (writable != nullptr) {
            writable[i] = '/';
            writable[i + 1] = 's';
        }
        pair->lead = '/';
        pair->trail = 's';
    }
    return true;
}

// The character after the pair at i, or none (0, 0) at the end of the text.
TextPair NextPair(const char* text, size_t i) {
    const size_t next = i + 2;
    if (next + 1 >= TEXT_LAYOUT_LIMIT || text[next] == '\0') {
        return {0, 0};
    }
    return {static_cast<uint8_t>(text[next]), static_cast<uint8_t>(text[next + 1])};
}

void StoreWaitMark(int32_t* count, int32_t cell) {
    // Marks past the tenth are counted but not stored, which keeps the write inside g_WaitMarks.
    if (*count < WAIT_MARK_COUNT) {
        g_WaitMarks[*count] = cell;
    }
    ++*count;
}

void BeginLayout(uint8_t* mask, bool clear) {
    g_CurrentGlyphFont = g_GlyphFont.get();
    if (clear && mask != nullptr) {
        std::memset(mask, 0, MASK_BYTES);
    }
}

int32_t RenderCurrentGlyph(uint16_t code) {
    // Without a font the result is 0 and nothing is drawn, but the walks still count the cell, so
    // positions and wait marks do not depend on the font.
    return g_CurrentGlyphFont != nullptr ? g_CurrentGlyphFont->RenderGlyph(code) : 0;
}

int32_t LayoutFixed(const char* text, char* writable, uint8_t* mask, bool clear) {
    // Comes before the null test, so a null text can still clear the mask.
    BeginLayout(mask, clear);
    if (text == nullptr) {
        return 0;
    }
    const int32_t perLine = g_CellsPerLine;
    const bool wide = g_LinePitch == LINE_PITCH_800;
    int32_t n = 0;
    int32_t marks = 0;
    TextPair pair;
    for (size_t i = 0; ReadPair(text, writable, i, &pair); i += 2) {
        if (pair.lead == '/') {
            if (pair.trail == 'r') {
                // A break moves on to the next line start: from cell 30 to (30 / 26 + 1) * 26 =
                // 52. At cell 26 the line has just wrapped by itself, so the break is dropped
                // instead of leaving an empty line. Cell 0 is the exception: a leading break does
                // leave one.
                if (n == 0 || n % perLine != 0) {
                    n = (n / perLine + 1) * perLine;
                }
            } else if (pair.trail == 's') {
                ++n;
            } else if (pair.trail == 'w') {
                StoreWaitMark(&marks, n);
            }
            continue;
        }
        const bool rendered = RenderCurrentGlyph(CGlyphFont::CharCode(text + i)) == 1;
        int32_t slack = 0;
        int32_t dy = 0;
        if (rendered) {
            const CGlyphFont& font = *g_CurrentGlyphFont;
            // The width the glyph leaves free, measured against the font's height. Up to 12 it is
            // kept as it is, and half of it centres the glyph.
            slack = font.Height() - static_cast<int32_t>(font.m_GlyphMetrics.blackBoxX);
            if (slack > NARROW_SLACK) {
                bool listed = false;
                for (const NarrowCorrection& entry : NARROW_CORRECTIONS) {
                    if (entry.lead == pair.lead && entry.trail == pair.trail) {
                        slack += entry.slack;
                        dy = entry.dy;
                        listed = true;
                        break;
                    }
                }
                if (!listed) {
                    slack = 0;
                    if (wide && pair.lead == 0x82 && (pair.trail == 0x51 || pair.trail == 0x56)) {
                        slack += WIDE_DIGIT_SLACK;
                    }
                }
            } else if (pair.lead == 0x81 && pair.trail == 0x5C) {
                dy = DASH_DY;
            }
        }
        int32_t column = n % perLine;
        int32_t line = n / perLine;
        bool hung = false;
        if (column == 0 && IsHangingPunctuation(pair.lead, pair.trail)) {
            const TextPair next = NextPair(text, i);
            hung = !BlocksHanging(next.lead, next.trail);
        }
        if (hung) {
            // Column perLine is the spare place behind the last cell. Dividing by perLine + 1
            // gives the previous line for a mark that would start a later one: 26 / 27 = 0, 52 /
            // 27 = 1. The 10 taken off the slack moves the mark about 5 pixels towards the text.
            column = perLine;
            line = n / (perLine + 1);
            slack -= 10;
        }
        if (rendered) {
            const CGlyphFont& font = *g_CurrentGlyphFont;
            const int32_t x = column * g_LinePitch + slack / 2;
            // Subtracting originY from the ascent puts the glyphs of a line on a common baseline,
            // whatever the height of their boxes.
            const int32_t top =
                font.m_TextMetrics.ascent - font.m_GlyphMetrics.originY + line * g_LinePitch + dy;
            DrawGlyph(font, mask, x, top);
        }
        if (hung) {
            // Cancels the increment below: the hung mark takes no cell, and the next character
            // still starts the line at column 0.
            --n;
        }
        ++n;
    }
    return n;
}

void StoreProportionalWidth(int32_t cell, int32_t width) {
    // cellOffsets holds plain widths until BuildProportionalOffsets replaces them. A cell past the
    // record is skipped while the walk goes on.
    if (g_BacklogView == 0 && cell >= 0 && cell < MESSAGE_CELL_COUNT) {
        g_MessageHistory[0].cellOffsets[cell] = width;
    }
}

// Unlike in LayoutFixed, no punctuation hangs and a break takes exactly one cell instead of
// filling up the line. The stored widths are the only proportional part; the mask keeps the fixed
// grid.
int32_t LayoutProportional(const char* text, char* writable, uint8_t* mask, bool clear) {
    BeginLayout(mask, clear);
    if (text == nullptr) {
        return 0;
    }
    const int32_t perLine = g_CellsPerLine;
    int32_t n = 0;
    int32_t marks = 0;
    TextPair pair;
    for (size_t i = 0; ReadPair(text, writable, i, &pair); i += 2) {
        if (pair.lead == '/') {
            if (pair.trail == 'r') {
                // The mark shares its array with real widths, so no glyph's width may come to
                // exactly 100.
                StoreProportionalWidth(n, PROPORTIONAL_BREAK);
                ++n;
            } else if (pair.trail == 's') {
                StoreProportionalWidth(n, 8);
                ++n;
            } else if (pair.trail == 'w') {
                StoreWaitMark(&marks, n);
            }
            continue;
        }
        const bool rendered = RenderCurrentGlyph(CGlyphFont::CharCode(text + i)) == 1;
        const int32_t boxWidth =
            rendered ? static_cast<int32_t>(g_CurrentGlyphFont->m_GlyphMetrics.blackBoxX) : 0;
        // The box plus a gap of 3: a box of 20 gives 23, or 37 for 「, whose glyph also moves 24 /
        // 2 = 12 pixels into its cell. A glyph that was not rendered still gets 3.
        int32_t width = boxWidth + 3;
        int32_t offset = 0;
        if (pair.lead == 0x81 && pair.trail == 0x49) { // ！
            offset = 6;
            width += 4;
        } else if (pair.lead == 0x82 && pair.trail == 0x89) { // ｉ
            offset += 2;
            width += 1;
        } else if (pair.lead == 0x81 && pair.trail == 0x75) { // 「
            offset += 24;
            width += 14;
        } else if (pair.lead == 0x81 && pair.trail == 0x76) { // 」
            offset += 2;
        }
        StoreProportionalWidth(n, width);
        if (rendered) {
            const CGlyphFont& font = *g_CurrentGlyphFont;
            const int32_t x = (n % perLine) * g_LinePitch + offset / 2;
            const int32_t top = font.m_TextMetrics.ascent - font.m_GlyphMetrics.originY +
                                (n / perLine) * g_LinePitch;
            DrawGlyph(font, mask, x, top);
        }
        ++n;
    }
    return n;
}

} // namespace

void SetTextLayout(bool wide) {
    g_CellsPerLine = CELLS_PER_LINE;
    // Only the pitch differs, so a text wraps at the same cells in both layouts, over 26 * 32 =
    // 832 or 26 * 24 = 624 pixels.
    g_LinePitch = wide ? LINE_PITCH_800 : LINE_PITCH_640;
}

void ClearWaitMarks() {
    std::memset(g_WaitMarks, 0, sizeof(g_WaitMarks));
}

int32_t RenderMessageText(char* text, uint8_t* mask, bool clear) {
    return LayoutFixed(text, text, mask, clear);
}

int32_t RenderMessageText(const char* text, uint8_t* mask, bool clear) {
    return LayoutFixed(text, nullptr, mask, clear);
}

int32_t RenderMessageTextProportional(char* text, uint8_t* mask, bool clear, bool proportional) {
    return proportional ? LayoutProportional(text, text, mask, clear)
                        : LayoutFixed(text, text, mask, clear);
}

int32_t RenderMessageTextProportional(const char* text, uint8_t* mask, bool clear,
                                      bool proportional) {
    return proportional ? LayoutProportional(text, nullptr, mask, clear)
                        : LayoutFixed(text, nullptr, mask, clear);
}

bool BuildProportionalOffsets(int32_t cellCount) {
    MessageRecord& record = g_MessageHistory[0];
    const int32_t count = cellCount < 0                    ? 0
                          : cellCount > MESSAGE_CELL_COUNT ? MESSAGE_CELL_COUNT
                                                           : cellCount;
    int32_t sum = 0;
    int32_t line = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t width = record.cellOffsets[i];
        record.cellOffsets[i] = sum;
        record.cellLines[i] = line;
        if (width == PROPORTIONAL_BREAK) {
            sum = 0;
            ++line;
        } else {
            sum += width;
        }
    }
    return true;
}

bool BuildProportionalOffsets() {
    return BuildProportionalOffsets(LoadField(g_EffectSlots[FX_MESSAGE_TEXT].p5));
}

void BuildMessageLayout(const char* text) {
    std::memset(g_MessageLayout, 0, sizeof(g_MessageLayout));
    if (text == nullptr) {
        return;
    }
    int n = 0;
    auto put = [&n](uint8_t byte) {
        // Bytes past the end are dropped, so the fill loop below needs no bound of its own.
        if (n < MESSAGE_LAYOUT_SIZE) {
            g_MessageLayout[n++] = static_cast<char>(byte);
        }
    };
    auto putSpace = [&put]() {
        put(0x81);
        put(0x40);
    };
    size_t i = 0;
    while (n < MESSAGE_LAYOUT_SIZE && i < TEXT_LAYOUT_LIMIT && text[i] != '\0') {
        // Single bytes can be tested because a Shift-JIS trail byte is never below 0x40, so "/"
        // (0x2F) cannot be the second half of a character.
        if (text[i] != '/') {
            put(static_cast<uint8_t>(text[i]));
            ++i;
            continue;
        }
        if (i + 1 >= TEXT_LAYOUT_LIMIT || text[i + 1] == '\0') {
            break; // a trailing "/" ends the text
        }
        const char code = text[i + 1];
        if (code == 's') {
            putSpace();
            i += 2;
            continue;
        }
        if (code != 'r') {
            i += 2; // "/w" and unknown codes leave nothing
            continue;
        }
        const int column = n % MESSAGE_LAYOUT_LINE;
        const int line = n / MESSAGE_LAYOUT_LINE;
        // Already at a line start, so the break adds nothing. This also takes the "/r" that is
        // read again after a full line: 52 bytes and one space make 54, which is column 0.
        if (column == 0) {
            i += 2;
            continue;
        }
        if (column == 2 && line > 0 && static_cast<uint8_t>(g_MessageLayout[n - 2]) == 0x81) {
            const uint8_t trail = static_cast<uint8_t>(g_MessageLayout[n - 1]);
            if (trail == 0x41 || trail == 0x42 || trail == 0x48 || trail == 0x49) {
                i += 2; // the break right after hung punctuation is already taken
                continue;
            }
        }
        if (column == MESSAGE_LAYOUT_LINE - 2) {
            putSpace(); // the line is full: the "/r" is read again at the next line's start
            continue;
        }
        put('/');
        put('r');
        i += 2;
        const int fill = 27 - (n % MESSAGE_LAYOUT_LINE) / 2 + 1;
        for (int k = 0; k < fill; ++k) {
            putSpace();
        }
    }
}

#pragma once
// Shift-JIS text into text cells: two bytes a cell, 26 cells a line, each character drawn
// by the glyph font as coverage into a text mask of 880 x 160 pixels (3 equal bytes a
// pixel, row 0 the top of the first line). Control codes: "/r" line break, "/s" empty
// cell, "/w" wait for a click.
#include <cstddef>
#include <cstdint>

constexpr int32_t CELLS_PER_LINE = 26;
constexpr int32_t LINE_PITCH_800 = 32;
constexpr int32_t LINE_PITCH_640 = 24;
constexpr int WAIT_MARK_COUNT = 10;
constexpr int MESSAGE_LAYOUT_SIZE = 512;
// Bytes of one line of g_MessageLayout: 27 cells.
constexpr int MESSAGE_LAYOUT_LINE = 54;
// Width of the line-break mark among the proportional widths.
constexpr int32_t PROPORTIONAL_BREAK = 100;
// A text is never read past this many bytes, whatever its terminator.
constexpr size_t TEXT_LAYOUT_LIMIT = 512;

extern int32_t g_CellsPerLine;
extern int32_t g_LinePitch; // line height and cell width in the mask
// Cell positions of the "/w" marks of the last layout, in order; 0 = no mark.
extern int32_t g_WaitMarks[WAIT_MARK_COUNT];
// The message in lines of 27 cells, read by the text reveal to skip the rest of a line.
extern char g_MessageLayout[MESSAGE_LAYOUT_SIZE];

void SetTextLayout(bool wide);
void ClearWaitMarks();

// Lays text out into mask (zeroed first when clear is set) and returns the number of cells.
// A writable text gets its full-width spaces rewritten to "/s" in place; a constant text is
// only read. The text ends at its NUL (a lone last byte or a trailing "/" included) or at
// TEXT_LAYOUT_LIMIT bytes.
int32_t RenderMessageText(char* text, uint8_t* mask, bool clear);
int32_t RenderMessageText(const char* text, uint8_t* mask, bool clear);
// The proportional variant: glyphs at their fixed cells, with the per-cell widths written to
// record 0's cell offsets while the backlog shows the live message. With proportional false
// the text is laid out in fixed cells.
int32_t RenderMessageTextProportional(char* text, uint8_t* mask, bool clear, bool proportional);
int32_t RenderMessageTextProportional(const char* text, uint8_t* mask, bool clear,
                                      bool proportional);
// Turns record 0's first cellCount widths into running x offsets and line numbers; without
// an argument, for the cell count of the text on screen (the text record's p5).
bool BuildProportionalOffsets(int32_t cellCount);
bool BuildProportionalOffsets();
// Rebuilds g_MessageLayout from text: "/s" as a full-width space, "/r" followed by the
// full-width spaces that fill its 27-cell line.
void BuildMessageLayout(const char* text);

#pragma once
// The full-screen message log: four history records over a frozen picture of the screen,
// scrolled by two arrows, each row with its voice button. The script switches it on in
// place of the backlog.
#include <cstddef>
#include <cstdint>

constexpr int32_t FULL_LOG_ROWS = 4;

// One row of the log: a text-layer sized colour image and glyph mask, and what the record
// shown in it holds.
struct FullLogRow {
    uint8_t* image;
    uint8_t* mask;
    int32_t count;
    int32_t nameId;
    int32_t voiceIndex;
    int32_t voiceCharacter;
};
extern FullLogRow g_FullLogRows[FULL_LOG_ROWS];
extern uint8_t g_FullLogOn;
// The row drawn in the bottom slot (the slots above show the rows after it, modulo 4), and
// the history record shown there (1 when the log opens).
extern int32_t g_FullLogScroll;
extern int32_t g_FullLogTop;
extern int32_t g_FullLogReturnMode;
// The lit arrow or voice button under the pointer, from the system picture.
struct FullLogHover {
    int32_t x, y, sourceX, sourceY, width, height, shown;
};
extern FullLogHover g_FullLogHover;

// "SetFullLogMode": the log is on, its pictures made and sprite `picture` loaded as its frame.
bool SetFullLogMode(int32_t picture);
// Frees the log's buffers; the log is off until the next "SetFullLogMode".
bool FreeFullLog();
// The size of a log buffer that `buffer` starts, 0 for any other pointer.
size_t FullLogBufferBytes(const uint8_t* buffer);
bool IsFullLogOn();
// Opens the log over the current mode: nothing (true) while it is off or while the message is
// still being revealed; false from a mode it does not open from.
bool OpenFullLog();
// The render thread's draw of the log mode.
bool DrawFullLog();
bool ClickFullLog(int32_t x, int32_t y);
bool HoverFullLog(int32_t x, int32_t y);
// The right click: the log closes and the mode it was opened from comes back.
bool CloseFullLog();

#pragma once
// Left-click dispatch per game mode: the message modes with the message-window buttons and
// the advance, the waits, the picture messages, leaving the backlog, and the table of the
// screens' own click routines. Coordinates are game coordinates unless said otherwise.
#include <cstdint>

// Set by the page commands: bit 0 lets the voice go on past the click; a pending command
// count (0 none) that the advance puts into g_CommandCounter.
constexpr int32_t MOVE_ALL_VOICE_GOES_ON = 0x1;
extern int32_t g_MoveAllFlags;
extern int32_t g_PendingCommandCounter;

// The fixed rectangles that count while the text is still being revealed (game coordinates,
// inclusive): the skip indicator and the voice button of the built-in window.
struct ClickRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
constexpr ClickRect REVEAL_SKIP_RECT = {735, 551, 799, 571};
constexpr ClickRect REVEAL_VOICE_RECT = {743, 454, 767, 474};

// Game modes that a return from the backlog treats as a choice.
bool IsChoiceReturnMode(int32_t mode);

// The whole left click at window coordinates, after the click lock: maps the point and
// dispatches on g_GameMode. Returns false in the backlog's voice button and the timed wait.
bool DispatchLeftClick(int32_t windowX, int32_t windowY);

// The click the message modes take when no button is hit: counts g_ClickWait down and, at
// the last click, marks the message read, pushes it into the history and resumes the script.
bool AdvanceMessageOnClick();
// The same for the picture-message modes (a 63-deep push whatever record 0 holds).
bool AdvancePictureMessageOnClick();
// Counts g_ClickWait down when it is positive; true when it has just reached 0.
bool CountClickWaitDown();
// Leaves the backlog: the text laid out again, the name plate restored, the mode restored.
bool LeaveBacklog();

// The message window's buttons, in their order; true when one took the click. During a
// choice the answers come next when none did.
bool ClickWindowButtons(int32_t x, int32_t y, bool duringChoice);

// The click at the game origin that Ctrl, SKIP, AUTO and the auto mode use.
bool SynthesizeClick();

// A screen's own click routine, at game coordinates.
using ScreenClickRoutine = bool (*)(int32_t x, int32_t y);
struct ScreenClickEntry {
    int32_t mode;
    ScreenClickRoutine routine;
    bool underLock;
};
constexpr int SCREEN_CLICK_COUNT = 12;
extern ScreenClickEntry g_ScreenClickTable[SCREEN_CLICK_COUNT];
// Runs the routine of `mode` in a table of screen routines (the clicks', the hover's, the
// right click's), under g_StateLock where the entry says so; an entry without a routine does
// nothing. False when the mode has no entry.
bool RunScreenRoutine(const ScreenClickEntry* table, int count, int32_t mode, int32_t x, int32_t y);

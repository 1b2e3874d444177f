#pragma once
// The headless player: runs a game folder for a number of frames with the manual clock and
// SDL's dummy drivers, feeds it inputs at given frames, and records a trace of every command
// the interpreter runs and chosen frames as PNG.
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include <string>
#include <vector>

enum PlayInputKind {
    PLAY_LEFT_CLICK,  // x, y
    PLAY_RIGHT_CLICK, // x, y
    PLAY_KEY_DOWN,    // key (the engine's key table)
    PLAY_KEY_UP,      // key
    PLAY_WHEEL,       // delta (positive away from the player)
    PLAY_SAVE,        // slot: SaveSlot
    PLAY_LOAD,        // slot: the slot load's OK path (the load fade, then the load)
    PLAY_QSAVE,       // the quick save
    PLAY_QLOAD,       // the confirmed quick load
    PLAY_MOVE,        // x, y: the pointer moves there
    PLAY_COMMAND,     // key: a window command identifier, sent as the window would
    PLAY_CLOSE,       // the window's close button
    PLAY_ANSWER,      // key: the answer of the next message box (MSGBOX_ANSWER_OK or _CANCEL)
    PLAY_FOCUS,       // key: 1 the window gains the focus, 0 it loses it
    PLAY_PRESS,       // x, y: the left button goes down there and stays down
    PLAY_RELEASE,     // x, y: the left button comes up there
};

struct PlayInput {
    int32_t frame = 0;
    PlayInputKind kind = PLAY_LEFT_CLICK;
    int32_t x = 0;
    int32_t y = 0;
    int32_t key = 0;
    int32_t delta = 0;
    int32_t slot = 0;
};

struct PlayPng {
    int32_t frame = 0;
    std::string path;
};

struct PlayOptions {
    std::string gameDir;
    int32_t frames = 0;
    std::vector<PlayInput> inputs;
    std::vector<PlayPng> pngs;
    // Seed of the random generator (the game program seeds from the calendar time).
    uint32_t seed = 1;
    // Manual clock at the start of the run, in milliseconds.
    uint32_t startTime = 100000;
    // The local time the run sees (the time stamped into slot saves).
    LocalTime localTime = {2000, 1, 6, 1, 12, 0, 0, 0};
    // Folder of the single-instance lock files ("" leaves the default).
    std::string lockFolder;
    // Called after each frame has run and been composed (tests pace other threads with it).
    std::function<void(int32_t frame)> afterFrame;
    // Where the mix of the null output is saved as a 16-bit stereo 44.1 kHz WAV ("" none).
    std::string wavPath;
    // The desktop the game window stands on.
    int32_t desktopWidth = 1024;
    int32_t desktopHeight = 768;
};

struct PlayResult {
    int exitCode = 0;      // what the game program would have exited with
    int32_t framesRun = 0; // frames run before the end or a quit request
    bool quit = false;     // the game asked to end (g_QuitRequest)
};

// Runs the game in-process. The trace (see tools/play/README.md) is appended to *trace when
// it is not null. Returns the exit code of the game program for the same run.
int PlayGame(const PlayOptions& options, std::string* trace, PlayResult* result = nullptr);

// Reads an input list: one input a line, "FRAME left X Y", "FRAME right X Y",
// "FRAME keydown KEY", "FRAME keyup KEY", "FRAME ctrl down|up", "FRAME wheel DELTA",
// "FRAME save SLOT", "FRAME load SLOT", "FRAME qsave", "FRAME qload", "FRAME move X Y",
// "FRAME command ID", "FRAME close", "FRAME answer ok|cancel", "FRAME focus in|out",
// "FRAME press X Y", "FRAME release X Y";
// '#' starts a comment. KEY is a name (return, escape, space, pgup, pgdn, back, left, up,
// right, down, ctrl, shift, alt, tab, f1..f4, lwin, rwin, pause, a..z) or a number.
bool ParsePlayInputs(const std::string& text, std::vector<PlayInput>* inputs, std::string* error);
// The name the input list and the trace give a key ("lwin", "a", ...; else its number).
std::string PlayKeyName(int32_t key);
// Reads "WxH" (each side 1 to 16384).
bool ParsePlaySize(const std::string& text, int32_t* w, int32_t* h);

// Writes a B, G, R bottom-up frame of w x h as an RGB PNG.
bool WriteFramePng(const std::string& path, const uint8_t* frame, int w, int h, std::string* error);

#pragma once
// Window commands: keys, the wheel, the window buttons and the screens send these; the window
// procedure passes every command event it receives.
#include <cstdint>

enum CommandId : uint32_t {
    ID_BACKLOG_BACK = 40001,
    ID_BACKLOG_FORWARD = 40002,
    ID_SOUND_SETTINGS = 40005,
    ID_SAVE_SLOT_0 = 40017, // + slot 0..13
    ID_LOAD_SLOT_0 = 40031, // + slot 0..13
    ID_HIDE_WINDOW = 40045,
    ID_AUTO_MODE = 40046,
    ID_RETURN_TO_TITLE = 40048,
    ID_EXIT_GAME = 40049,
    ID_HELP = 40056,
    ID_OPTIONS = 40062,
    ID_SAVE_SCREEN = 40066,
    ID_LOAD_SCREEN = 40067,
    ID_SKIP_MODE = 40068,
    ID_CANCEL_SKIP = 40069,
};
constexpr int32_t COMMAND_SLOT_COUNT = 14;
// The deepest history record the backlog shows.
constexpr int32_t BACKLOG_OLDEST_VIEW = 63;

// State kept while the option screen is open.
extern int32_t g_OptionsSavedMode;
extern int32_t g_OptionsSavedResume;
extern int32_t g_OptionsSavedEffect;
extern int32_t g_OptionsSavedBacklogView;

// Runs command `id`. False when the command is refused in the current state (backlog back
// in a mode without a backlog, return to the title during an effect, auto and skip above the
// replay mode, the save and load screens over a playing frame sequence, a screen that could
// not be built); true otherwise, unknown identifiers included.
bool HandleCommand(uint32_t id);

// The writer of a slot save (SaveSlot; tests put a recorder here).
using SlotSaveRoutine = bool (*)(int32_t slot);
extern SlotSaveRoutine g_SlotSaveRoutine;

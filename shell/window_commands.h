#pragma once
// Window commands: keys, the wheel, the window buttons and the screens send these.
#include <cstdint>

enum CommandId : uint32_t {
    ID_BACKLOG_BACK = 40001,
    ID_BACKLOG_FORWARD = 40002,
    ID_SOUND_SETTINGS = 40005,
    ID_SAVE_SLOT_0 = 40017,
    ID_LOAD_SLOT_0 = 40031,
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

// State kept while the option screen is open.
extern int32_t g_OptionsSavedMode;
extern int32_t g_OptionsSavedResume;
extern int32_t g_OptionsSavedEffect;
extern int32_t g_OptionsSavedBacklogView;

bool HandleCommand(uint32_t id);

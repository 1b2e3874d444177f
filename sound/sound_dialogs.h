#pragma once
// The sound-settings dialogs.
#include <cstdint>

// 1 while no sound dialog is open.
extern uint8_t g_SoundDialogClosed;

#pragma once
// The sound-settings dialogs.
#include <cstdint>

// 1 while no sound dialog is open.
extern uint8_t g_SoundDialogClosed;

// The dialog resources: three voice groups, or two.
constexpr int32_t SOUND_DIALOG_THREE_GROUPS = 109;
constexpr int32_t SOUND_DIALOG_TWO_GROUPS = 106;
// Runs sound-settings dialog `resource` modally over the game window; false when it could not
// be shown.
bool RunSoundDialog(int32_t resource);

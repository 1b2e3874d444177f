#pragma once
// The settings file "data\System.odn" and the flag file "data\Flag.odn", and the options
// they keep across runs.
#include <cstdint>

extern uint8_t g_WideOption;        // full screen uses the wide letterboxed mode
extern int32_t g_AutoSpeed;         // auto-advance speed class
extern uint8_t g_RevealReadText;    // read text is revealed cell by cell too
extern int32_t g_TextSpeed;         // text reveal speed class
extern uint8_t g_AutoWaitsForVoice; // auto mode waits for the voice
extern int32_t g_ModeFlag;
extern uint8_t g_FontShadow; // text is drawn with a shadow
extern int32_t g_MovieMenuSetting;
extern uint8_t g_SkipAll;
extern uint8_t g_QuickSaveExists;

// False when the files cannot be read; the caller then sets the defaults.
bool ReadSettingsFiles();
bool WriteSettingsFiles();

// Stand-in: the settings and flag files will be read and written (atomically) here.
#include "save/settings.h"

uint8_t g_WideOption = 0;
int32_t g_AutoSpeed = 0;
uint8_t g_RevealReadText = 0;
int32_t g_TextSpeed = 0;
uint8_t g_AutoWaitsForVoice = 0;
int32_t g_ModeFlag = 0;
uint8_t g_FontShadow = 0;
int32_t g_MovieMenuSetting = 0;
uint8_t g_SkipAll = 0;
uint8_t g_QuickSaveExists = 0;

bool ReadSettingsFiles() {
    return false;
}
bool WriteSettingsFiles() {
    return true;
}

#pragma once
// "System.ini": the window class name (also the title), the screen size and the labels of
// the three voice groups, read once at start-up.
#include <cstdint>

constexpr int SYSTEM_INI_STRING_SIZE = 48;

extern char g_SystemIniString1[SYSTEM_INI_STRING_SIZE];
extern char g_SystemIniString2[SYSTEM_INI_STRING_SIZE];
extern char g_WindowClassName[100];
extern char g_VoiceGroupNames[3][256];
extern uint8_t g_SystemIniDigit;

// Reads "System.ini" from the game folder. False when it cannot be opened.
bool ReadSystemIni();
// Byte k of string 2 as read from the file (0 past its end).
char GetConfigKeyChar(int32_t k);

#pragma once
// The save and load screens.
#include <cstdint>

bool FreeSaveSystem();
bool DrawSaveScreen();
bool ClickSaveScreen(int32_t x, int32_t y);
// The screen-description sections of the save and load screens.
int32_t GetSaveScreenSection();
int32_t GetLoadScreenSection();
// Builds the save or load screen of `section`; `returnMode` is the mode it closes back to.
// False when the screen cannot be built (it is then not entered).
bool LoadSaveScreen(int32_t section, int32_t returnMode);
// The confirmed save into the slot of area `area`, and the confirmed load of one.
bool SaveIntoSlot(int32_t area);
bool LoadFromSlot(int32_t area);

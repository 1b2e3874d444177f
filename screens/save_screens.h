#pragma once
// The save and load screens.
#include <cstdint>

bool FreeSaveSystem();
bool DrawSaveScreen();
bool ClickSaveScreen(int32_t x, int32_t y);

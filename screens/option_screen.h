#pragma once
// The option screen.
#include <cstdint>

bool FreeOptionExImage();
bool DrawOptionScreen();
bool ClickOptionScreen(int32_t x, int32_t y);

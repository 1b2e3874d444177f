#pragma once
// The clickable-area screen.
#include <cstdint>

bool DrawModeEx();
bool ClickModeEx(int32_t x, int32_t y);
// Reads the clickable-area layout of a section of the screen description.
bool LoadModeEx(int32_t section);

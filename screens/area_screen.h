#pragma once
// The clickable-area screen.
#include <cstdint>

bool DrawModeEx();
bool ClickModeEx(int32_t x, int32_t y);

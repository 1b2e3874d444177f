#pragma once
// Left clicks of the script's menu modes.
#include <cstdint>

// The click of menu mode `mode`; false when `mode` is no menu mode.
bool ClickMenuMode(int32_t mode, int32_t x, int32_t y);
// Picks MenuItem `index`: the entry lights, its script starts, and its select animation
// (when it has one) plays before the script goes on.
void PickMenuEntry(int32_t index);

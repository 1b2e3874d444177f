#pragma once
// The selection window.
#include <cstdint>

bool DrawSelectWindow();
bool ClickSelectWindow(int32_t x, int32_t y);

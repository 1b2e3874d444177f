#pragma once
// The custom menu.
#include <cstdint>

bool DrawCustomMenu();
bool ClickCustomMenu(int32_t x, int32_t y);

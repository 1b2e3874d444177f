#pragma once
// Left clicks of the choice modes and the script's menu modes.
#include <cstdint>

bool ClickChoiceOrMenu(int32_t x, int32_t y);
// The click sound of answers and menu entries.
void PlayClickSound();

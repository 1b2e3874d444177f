#pragma once
// The full-screen message log.
#include <cstdint>

bool FreeFullLog();
bool DrawFullLog();
bool ClickFullLog(int32_t x, int32_t y);

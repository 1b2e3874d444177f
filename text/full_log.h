#pragma once
// The full-screen message log.
#include <cstdint>

bool FreeFullLog();
bool DrawFullLog();
bool ClickFullLog(int32_t x, int32_t y);
bool HoverFullLog(int32_t x, int32_t y);
// The right click: the log closes and the mode it was opened from comes back.
bool CloseFullLog();

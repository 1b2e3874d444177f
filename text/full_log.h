#pragma once
// The full-screen message log.
#include <cstdint>

bool FreeFullLog();
bool DrawFullLog();
bool ClickFullLog(int32_t x, int32_t y);
// True when the script has switched the full-screen log on in place of the backlog.
bool IsFullLogOn();
// Opens the full-screen log over the current mode.
bool OpenFullLog();

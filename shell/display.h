#pragma once
// Display switching: the desktop size recorded at start-up and the other windows' placements.
#include <cstdint>

bool ReadDesktopSize();
int32_t GetDesktopWidth();
int32_t GetDesktopHeight();
// True when the desktop is 4:3 (the wide mode is then not used).
bool IsDesktop4by3();
bool RecordOtherWindows();
bool SaveDesktopState();

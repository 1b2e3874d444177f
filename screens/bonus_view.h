#pragma once
// The bonus view list.
#include <cstdint>

bool ShowPreviousView();
// Moves to the next view; false when no further view is unlocked.
bool AdvanceView();
// Reads the run of views ahead of the script's position; clears it; names the current view.
bool ScanViewList();
void ClearViewList();
void SetViewIndex(int32_t index);

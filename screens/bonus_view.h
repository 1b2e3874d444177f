#pragma once
// The bonus view list.
bool ShowPreviousView();
// Moves to the next view; false when no further view is unlocked.
bool AdvanceView();

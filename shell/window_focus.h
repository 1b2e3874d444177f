#pragma once
// The game window's keyboard focus.

// Brings the game window to the front and gives it the keyboard focus.
bool FocusMainWindow();

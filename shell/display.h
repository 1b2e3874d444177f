#pragma once
// Display switching: the desktop's size and shape, the game window's place on it, and the
// two switch sequences every caller runs.
#include <cstdint>

// Reads the size of the desktop that holds the window and whether it is 4:3 or 5:4 (then
// the wide mode is never offered).
bool ReadDesktopSize();
// The shape rule: 4:3 or 5:4 by integer divisions (1280 x 1024 is 5:4).
bool IsFourByThreeOrFiveByFour(int32_t width, int32_t height);
int32_t GetDesktopWidth();
int32_t GetDesktopHeight();
bool IsDesktop4by3();
// The presenter could not make its screen texture: the wide mode is never offered.
void ForceDesktop4by3();
// Records and restores where the game window stands before the game takes the screen; no
// other window is touched.
bool RecordOtherWindows();
bool RestoreOtherWindows();
bool SaveDesktopState();
bool RestoreDesktopState();

// Entering full screen: the desktop state recorded, then the wide mode when the option asks
// for it and the desktop is not 4:3 or 5:4, else the plain full screen.
void EnterFullScreen();
// Leaving full screen: windowed at its placement and focused, then the desktop state given
// back or the window minimised.
enum AfterFullScreen { RESTORE_DESKTOP, MINIMISE_WINDOW };
void LeaveFullScreen(AfterFullScreen then);

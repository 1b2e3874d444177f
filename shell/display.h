#pragma once
// Display switching: the desktop's size and shape, the game window's place on it, and the
// two switch sequences every caller runs.
#include <cstdint>

// The desktop's size as last read, and whether it is 4:3 or 5:4 (1 until it is read).
extern int32_t g_DesktopWidth;
extern int32_t g_DesktopHeight;
extern uint8_t g_Desktop4by3;

// Reads the size of the desktop that holds the window and whether it is 4:3 or 5:4 (then
// the wide mode is never offered).
bool ReadDesktopSize();
// The shape rule: 4:3 or 5:4 by integer divisions (1280 x 1024 is 5:4).
bool IsFourByThreeOrFiveByFour(int32_t width, int32_t height);
int32_t GetDesktopWidth();
int32_t GetDesktopHeight();
bool IsDesktop4by3();
// The presenter could not make its screen texture: the wide mode is never offered, whatever
// the desktop, until a presenter that can show it is made (forced false).
void ForceDesktop4by3(bool forced = true);
// Records and restores where the game window stands (its position, and so its display)
// before the game takes the screen; no other window is touched.
bool RecordOtherWindows();
bool RestoreOtherWindows();
bool SaveDesktopState();
bool RestoreDesktopState();

// The one entry into full screen every caller runs: the desktop state recorded, then the
// wide mode when the option asks for it and the desktop is not 4:3 or 5:4, else the plain
// full screen at the layout's size. False (g_FullScreen as it was) when the switch fails.
bool EnterFullScreen();
// The one way out of full screen: windowed at the layout's size, focused and placed at
// g_WindowRect, then the desktop state given back, the window shown, or the window minimised.
// False (still full screen) when the switch fails.
enum AfterFullScreen { RESTORE_DESKTOP, SHOW_WINDOW, MINIMISE_WINDOW };
bool LeaveFullScreen(AfterFullScreen then);
// The display switch where no renderer presents: the same two sequences (1 done, 0 failed).
int32_t SetDisplayModeGdi(bool full);
// A display changed or the window moved to another one: the desktop is read again, and a
// full screen takes the mode the new desktop's shape allows.
void OnDisplayChanged();

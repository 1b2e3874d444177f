#pragma once
// Presentation of the composed frame and the display modes (windowed, full screen, wide).
#include <cstdint>

// Left border of the letterbox in the wide full screen, in window pixels; 0 otherwise.
extern float g_WideBorder;
// Window pixels per game pixel in the wide full screen (1.2 for 800 x 600 in 1280 x 720); 1
// otherwise.
extern float g_WideScale;
// The picture's size on the screen: 800 x 600 outside the wide mode (960 x 720 in it).
extern int32_t g_ScaledWidth;
extern int32_t g_ScaledHeight;

// Window client coordinates to game coordinates, in place. In the wide full screen a point
// on a side bar returns false with the values unchanged; elsewhere nothing changes.
bool MapWindowToGame(int32_t* x, int32_t* y);
// Game coordinates to window client coordinates, in place (for the cursor warps).
bool MapGameToWindow(int32_t* x, int32_t* y);

bool CreateDirect3D(int32_t width, int32_t height, bool windowed);
bool ReleaseDirect3D();
// Switches the display: windowed at width x height; full screen showing the frame at
// width x height (the desktop's own mode, letterboxed); or wide full screen, the frame scaled
// to the height and centred (1280 x 720: 1.2 from x 160).
bool SetDisplayMode(bool windowed, bool wide, int32_t width, int32_t height);
bool RestoreLostDevice();

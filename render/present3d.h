#pragma once
// Presentation of the composed frame and the display modes (windowed, full screen, wide).
#include <cstdint>

// Left border of the letterbox in the wide full screen, in window pixels; 0 otherwise.
extern float g_WideBorder;

bool CreateDirect3D(int32_t width, int32_t height, bool windowed);
bool ReleaseDirect3D();
// Switches the display: windowed or full screen, the wide letterboxed mode, the size.
bool SetDisplayMode(bool windowed, bool wide, int32_t width, int32_t height);
bool RestoreLostDevice();
// Game coordinates to window coordinates: in the wide full screen scaled by 1.2 and moved
// past the left border (truncated); elsewhere unchanged. Always true.
bool MapGameToWindow(int32_t* x, int32_t* y);

#pragma once
// Presentation of the composed frame: the renderer's creation and recovery, the display modes
// (windowed, full screen, wide), the coordinate mappings, and the movie layer.
#include <cstdint>

// Left border of the letterbox in the wide full screen, in window pixels; 0 otherwise.
extern float g_WideBorder;
// Window pixels per game pixel in the wide full screen (1.2 for 800 x 600 in 1280 x 720); 1
// otherwise.
extern float g_WideScale;
// The picture's size on the screen: the layout's size outside the wide mode (960 x 720 in it).
extern int32_t g_ScaledWidth;
extern int32_t g_ScaledHeight;

// Window client coordinates (the logical coordinates the events report) to game coordinates,
// in place. In full screen a point on a bar beside or above the picture returns false with
// the values unchanged; windowed nothing changes.
bool MapWindowToGame(int32_t* x, int32_t* y);
// Game coordinates to window client coordinates, in place (for the cursor warps).
bool MapGameToWindow(int32_t* x, int32_t* y);

// Results of CreateDirect3D.
enum PresentCreateResult : int32_t {
    PRESENT_CREATED = 0,
    PRESENT_NO_RENDERER = 2,
    PRESENT_NO_TEXTURE = 4,
};
// Makes the renderer (accelerated, else software) and the frame's streaming texture at the
// layout's size; with the 1024 x 1024 fallback texture the wide mode is never offered. Then
// the movie texture (512 x 256) and a cleared wide state.
int32_t CreateDirect3D(int32_t width, int32_t height, bool windowed);
bool ReleaseDirect3D();
// Switches the display: windowed at the layout's size; full screen showing the frame at the
// layout's size (the desktop's own mode, letterboxed); or wide full screen in a logical
// width x height, the frame scaled to the height and centred (1280 x 720: 1.2 from x 160 at
// 800 x 600). False when the window system refuses, with nothing changed.
bool SetDisplayMode(bool windowed, bool wide, int32_t width, int32_t height);
// After a lost renderer: makes it and its textures again, puts the full-screen mode back and
// shows the last frame. Nothing to do while the renderer is fine.
bool RestoreLostDevice();
bool RecreateDirect3D();

// The movie textures: the inline movie's (drawn 320 x 240 at the movie rectangle) and the
// full-screen movie's (drawn over the whole picture). Either replaces the other.
bool CreateMovieTexture(int32_t width, int32_t height);
bool CreateFullMovieTexture(int32_t width, int32_t height);
// Any thread, never under g_StateLock: one movie picture, upright B, G, R, A rows.
void PostMoviePicture(const uint8_t* bgra, int32_t width, int32_t height, int32_t pitch);
// Main thread, once a loop turn: the movie layer as the movie flags ask, then the newest
// frame shown.
bool PresentFrameDirect3D();

// Display modes as the trace names them.
enum DisplayModeKind { DISPLAY_WINDOW, DISPLAY_FULL, DISPLAY_WIDE };
// Called after each switch made (the headless player traces it); windowed the logical size
// is the layout's.
extern void (*g_DisplayModeHook)(DisplayModeKind mode, int32_t logicalWidth, int32_t logicalHeight,
                                 int32_t border);

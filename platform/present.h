#pragma once
// Presenting composed frames. The engine's frame buffer is B, G, R bytes, rows bottom-up,
// W x H x 3 bytes (plus 8 spare). The render thread posts finished frames to a mailbox; the
// main thread uploads the newest one into a streaming texture and shows it, so presenting
// never blocks the render thread on the main thread.
#include <cstdint>
#include <vector>

// Converts a bottom-up B, G, R frame into upright 32-bit pixels whose bytes are B, G, R, 255
// (SDL's ARGB8888 on a little-endian machine). dstPitch is in bytes.
void ConvertFrameToUpright(const uint8_t* src, int w, int h, uint8_t* dst, int dstPitch);

// Creates the renderer (accelerated, else software; synchronised to the vertical blank when
// the renderer can, else without a wait) and the streaming texture for frames of w x h on the
// current window. When a w x h texture cannot be made a 1024 x 1024 one holds the frame in
// its top left (PresentUsesFallbackTexture). False when no renderer or texture could be made
// on a real display.
bool PresentInit(int w, int h);
void PresentShutdown();
bool PresentUsesFallbackTexture();
// Makes the renderer and every texture again and uploads the last frame (a lost device).
bool PresentRecreate();
// True when the renderer was lost (a device reset, a failed lock) and not yet made again.
bool PresentDeviceLost();
// Test seam: the renderer reports itself lost, as after SDL_RENDER_DEVICE_RESET.
void PresentSimulateDeviceLoss();
// Test seam: textures of exactly w x h cannot be made (0 x 0: every size can).
void PresentRefuseTextureSize(int w, int h);
// Logical presentation: full screen letterboxed to the logical size (0, 0 = the frame size).
void PresentSetLogicalSize(int w, int h);
// Scaling of the frame to the screen: smooth (linear) when the frame is enlarged, nearest
// neighbour at 1:1 so that the picture stays pixel-exact.
void PresentSetSmoothScaling(bool smooth);

// The movie layer, drawn over the frame. Pictures are upright 32-bit B, G, R, A pixels.
// Main thread: a texture of w x h for the movie pictures (the old one goes); false when it
// cannot be made.
bool PresentCreateMovieTexture(int w, int h);
void PresentReleaseMovieTexture();
// Main thread: the movie texture's area (sx, sy, sw, sh) is drawn over the frame's area
// (dx, dy, dw, dh), in frame pixels, until the layer is turned off (sw or dw 0).
struct PresentRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
void PresentSetMovieLayer(const PresentRect& source, const PresentRect& dest);
// Any thread, without the engine's lock: copies a movie picture into the movie mailbox
// (pitch in bytes); the next PresentPump shows it.
void PresentPostMovieFrame(const uint8_t* bgra, int w, int h, int pitch);

// Any thread: copies the frame into the mailbox (the older unshown frame is replaced).
void PresentPostFrame(const uint8_t* frame, int w, int h);
// Main thread: shows the newest posted frame if there is one, and first puts up the cursor
// when a thread asked for it (WindowRequestCursor). Returns true if it showed a frame.
bool PresentPump();

// Test seam: the number of frames posted so far and a copy of the newest posted frame.
uint64_t PresentPostedCount();
// The number of posted frames PresentPump has taken (and shown, when a renderer exists).
uint64_t PresentShownCount();
std::vector<uint8_t> PresentLastFrame(int* w, int* h);

// What the presentation was set to, kept with or without a renderer: the logical size, the
// scaling filter, and the picture's rectangle on the window's output (the desktop in full
// screen, the client area windowed) as the letterbox puts it.
struct PresentModeLog {
    int logicalWidth = 0;
    int logicalHeight = 0;
    bool smooth = false;
    PresentRect picture;
    bool vsync = false;
    bool fallbackTexture = false;
    uint64_t rebuilds = 0; // renderers made again after a loss
};
PresentModeLog PresentMode();
// Test seam: while on, each presented screen is read back before it is shown; the newest
// one, upright B, G, R, A rows of the renderer's output.
void PresentKeepScreen(bool on);
std::vector<uint8_t> PresentKeptScreen(int* w, int* h);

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

// Creates the renderer and the streaming texture for frames of w x h on the current window.
bool PresentInit(int w, int h);
void PresentShutdown();
// Logical presentation: full screen letterboxed to the logical size (0, 0 = the frame size).
void PresentSetLogicalSize(int w, int h);
// Scaling of the frame to the screen: smooth (linear) when the frame is enlarged, nearest
// neighbour at 1:1 so that the picture stays pixel-exact.
void PresentSetSmoothScaling(bool smooth);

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

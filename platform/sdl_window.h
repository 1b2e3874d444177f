#pragma once
// Inside the platform layer only: the SDL window that the window, presentation and message
// box code share. Declared without SDL's headers so that this header stays plain.
struct SDL_Window;

// The game window, or nullptr when none is open.
SDL_Window* WindowSdlHandle();
// True when SDL video is up with the dummy driver (no real display behind it).
bool WindowDummyDriver();
// The window was uncovered or resized: the next PresentPump draws the last frame again.
void PresentMarkDirty();
// The renderer's textures lost their contents: the next PresentPump uploads the last frame.
void PresentMarkTexturesLost();
// The renderer itself was lost: the next PresentPump makes it and its textures again.
void PresentMarkDeviceLost();
// Main thread, from PresentPump: carries out a pending WindowRequestCursor.
void WindowApplyCursorRequest();

#pragma once
// Putting the engine's cursor and icon on the game window.

// Main thread: the window's icon (kept for a window created later).
void SetEngineIcon();
// Main thread: the pointer shows the engine's cursor from now on.
void SetEngineCursor();
// Any thread (the compositor, once a frame): the main thread puts the engine's cursor up again
// at its next present. Only a flag is set here; no window call is made on the caller's thread.
void RequestEngineCursor();

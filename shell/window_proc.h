#pragma once
// The game window's event handler: activation, closing, the mouse buttons and the wheel.
// Keys are not handled here; they are polled once a frame.
#include "platform/window.h"

// Returns 1 when the event was consumed with a special answer (a refused close, the windowed
// resolution-change path), else 0.
int MainWindowProc(const WindowEvent& ev);
// Forgets the last activation, so that the next activation event acts whatever it says.
void ForgetActivation();

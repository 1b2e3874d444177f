#pragma once
// Keyboard polling, once a frame.
#include <cstdint>

// 1 when Enter may act again (set when a key is released or the window activates).
extern uint8_t g_EnterArmed;

// Acts on the keys held this frame, per game mode.
bool PollKeyboard();
// Ctrl is down at this moment (the fast-skip key).
bool IsCtrlHeld();

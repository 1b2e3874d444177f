#pragma once
// Keyboard polling, once a frame: keys turn into clicks at the pointer, window commands, the
// exit question, the hidden window and a keyboard cursor over the answers of a choice.
#include <cstdint>

// Frames until a held Enter clicks again (reloaded with ENTER_REPEAT_FRAMES).
constexpr int32_t ENTER_REPEAT_FRAMES = 8;
extern int32_t g_EnterRepeat;
// 1 when Enter may act again outside the message modes (set when a key is released or the
// window activates; a choice's start clears it).
extern uint8_t g_EnterArmed;
// 1 while the latched keys (Space, PgUp, PgDn, Back, Up, Down, E) may act; acting clears it,
// a frame without any polled key down sets it again.
extern uint8_t g_KeyLatch;

// Acts on the keys held this frame, per game mode.
bool PollKeyboard();
// Ctrl is down at this moment (the fast-skip key).
bool IsCtrlHeld();
// Puts the stored pointer and the mouse pointer on game point (x, y).
void WarpPointerToGame(int32_t x, int32_t y);

#pragma once
// Click dispatch per game mode, at game coordinates.
#include <cstdint>

bool HandleLeftClick(int32_t x, int32_t y);
// Test seam: told of every left click before it is dispatched (null: nobody).
using ClickObserver = void (*)(int32_t x, int32_t y);
extern ClickObserver g_LeftClickObserver;
bool HandleRightClick(int32_t x, int32_t y);
// Clicks are ignored for the next 50 ms (after the window activates).
void LockClicks();
// The wheel towards the player in the bonus view.
bool HandleWheelDown();

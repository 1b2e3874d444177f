#pragma once
// The click entry points of the window procedure and the frame driver, at window
// coordinates, and the click lock.
#include <cstdint>

// The single left-click handler: the click lock, then the dispatch per game mode.
bool HandleLeftClick(int32_t x, int32_t y);
// Test seam: told of every left click before it is dispatched (null: nobody).
using ClickObserver = void (*)(int32_t x, int32_t y);
extern ClickObserver g_LeftClickObserver;
bool HandleRightClick(int32_t x, int32_t y);
// Clicks are ignored for the next 50 ms (after the window activates).
void LockClicks();
// False while the click lock holds; once it has passed, the lock is cleared.
bool ClicksUnlocked();
extern uint32_t g_ClickUnlockTime;
// The wheel towards the player in the bonus view.
bool HandleWheelDown();

#pragma once
// The click entry points of the window procedure and the frame driver, at window
// coordinates, and the click lock.
#include <cstdint>

#include "input/click_dispatch.h"

// The single left-click handler: the click lock, then the dispatch per game mode.
bool HandleLeftClick(int32_t x, int32_t y);
// Test seam: told of every left click before it is dispatched (null: nobody).
using ClickObserver = void (*)(int32_t x, int32_t y);
extern ClickObserver g_LeftClickObserver;
// The right button cancels, per game mode: ends skip and auto mode, hides the window, takes
// the menu's right-click script, leaves the backlog, closes screens. The point (window
// coordinates) goes unmapped to the chart screens only. False when it only ended skip or
// auto mode.
bool HandleRightClick(int32_t x, int32_t y);
// Clicks are ignored for the next 50 ms (after the window activates).
void LockClicks();
// False while the click lock holds; once it has passed, the lock is cleared.
bool ClicksUnlocked();
extern uint32_t g_ClickUnlockTime;
// The wheel towards the player in the bonus view: counts the view's clicks down and steps to
// the next view; at the last view the count stays at 1, so the next turn asks again.
bool HandleWheelDown();

// The screens' right clicks (a null routine: the screen takes none yet).
constexpr int SCREEN_RIGHT_CLICK_COUNT = 9;
extern ScreenClickEntry g_ScreenRightClickTable[SCREEN_RIGHT_CLICK_COUNT];

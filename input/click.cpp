// The click entry points. The left click goes to the dispatch per game mode; the right click
// and the wheel in the bonus view are not handled yet.
#include "input/click.h"

#include "input/click_dispatch.h"
#include "platform/clock.h"

namespace {
constexpr uint32_t CLICK_LOCK_MS = 50;
}

ClickObserver g_LeftClickObserver = nullptr;
uint32_t g_ClickUnlockTime = 0;

bool HandleLeftClick(int32_t x, int32_t y) {
    if (g_LeftClickObserver) {
        g_LeftClickObserver(x, y);
    }
    return DispatchLeftClick(x, y);
}
bool HandleRightClick(int32_t, int32_t) {
    return true;
}
void LockClicks() {
    g_ClickUnlockTime = TimeGetTime() + CLICK_LOCK_MS;
}
bool ClicksUnlocked() {
    if (g_ClickUnlockTime != 0 && g_ClickUnlockTime >= TimeGetTime()) {
        return false;
    }
    g_ClickUnlockTime = 0;
    return true;
}
bool HandleWheelDown() {
    return true;
}

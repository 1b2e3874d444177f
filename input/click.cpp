// Stand-in: click dispatch will advance text, complete effects and press buttons here.
#include "input/click.h"

ClickObserver g_LeftClickObserver = nullptr;

bool HandleLeftClick(int32_t x, int32_t y) {
    if (g_LeftClickObserver) {
        g_LeftClickObserver(x, y);
    }
    return true;
}
bool HandleRightClick(int32_t, int32_t) {
    return true;
}
void LockClicks() {}
bool HandleWheelDown() {
    return true;
}

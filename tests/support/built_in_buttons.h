#pragma once
// The built-in message window's buttons (800 x 600 layout) for click and hover tests.
#include <cstring>

#include "input/window_buttons.h"

// Every record cleared, then the buttons of the built-in window enabled at their places. With
// a `litBase`, each button's lit look is told apart by its source (litBase + record,
// 2 x litBase + record).
inline void SetBuiltInButtons(int32_t litBase = 0) {
    std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
    auto set = [litBase](int record, int32_t x, int32_t y, int32_t w, int32_t h) {
        const int32_t hoverX = litBase != 0 ? litBase + record : 0;
        const int32_t hoverY = litBase != 0 ? 2 * litBase + record : 0;
        g_WindowButtons[record] = {x, y, w, h, 0, 0, hoverX, hoverY, 1, 0, 0, 0};
    };
    set(WB_SAVE, 492, 574, 72, 20);
    set(WB_LOAD, 569, 574, 72, 20);
    set(WB_QSAVE, 735, 479, 64, 20);
    set(WB_QLOAD, 735, 503, 64, 20);
    set(WB_OPTION, 646, 574, 72, 20);
    set(WB_ERASE, 768, 454, 24, 20);
    set(WB_EXIT, 723, 574, 72, 20);
    set(WB_VOICE, 743, 454, 24, 20);
    set(WB_AUTO, 735, 527, 64, 20);
    set(WB_SKIP, 735, 551, 64, 20);
}

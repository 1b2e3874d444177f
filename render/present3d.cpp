// Stand-in: presentation will set up the renderer and switch display modes here; the
// coordinate mapping of the wide full screen is built.
#include "render/present3d.h"

#include "shell/game_state.h"

float g_WideBorder = 0.0f;
float g_WideScale = 1.0f;

namespace {
constexpr float WIDE_SCALE_INVERSE = 0.8333333f;
constexpr float WIDE_WINDOW_WIDTH = 1280.0f;

bool WideMode() {
    return g_FullScreen != 0 && g_WideScreen != 0;
}
} // namespace

bool MapWindowToGame(int32_t* x, int32_t* y) {
    if (!WideMode()) {
        return true;
    }
    const float border = g_WideBorder;
    const float px = static_cast<float>(*x);
    if (px < border || px > WIDE_WINDOW_WIDTH - border) {
        return false;
    }
    *x = static_cast<int32_t>((px - border) * WIDE_SCALE_INVERSE);
    *y = static_cast<int32_t>(static_cast<float>(*y) * WIDE_SCALE_INVERSE);
    return true;
}

bool MapGameToWindow(int32_t* x, int32_t* y) {
    if (!WideMode()) {
        return true;
    }
    *x = static_cast<int32_t>(static_cast<float>(*x) * g_WideScale + g_WideBorder);
    *y = static_cast<int32_t>(static_cast<float>(*y) * g_WideScale);
    return true;
}

bool CreateDirect3D(int32_t, int32_t, bool) {
    return true;
}
bool ReleaseDirect3D() {
    return true;
}
bool SetDisplayMode(bool, bool, int32_t, int32_t) {
    return true;
}
bool RestoreLostDevice() {
    return true;
}

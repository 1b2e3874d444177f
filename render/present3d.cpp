// Stand-in: presentation will set up the renderer and recover a lost device here; the
// display modes (windowed, full screen, the wide letterbox) and the coordinate mapping of
// the wide full screen are built.
#include "render/present3d.h"

#include "platform/present.h"
#include "platform/window.h"
#include "shell/game_state.h"

float g_WideBorder = 0.0f;
float g_WideScale = 1.0f;
int32_t g_ScaledWidth = 800;
int32_t g_ScaledHeight = 600;

namespace {
constexpr float GAME_WIDTH = 800.0f;
constexpr float GAME_HEIGHT = 600.0f;

void ResetWideState() {
    g_WideScreen = 0;
    g_WideBorder = 0.0f;
    g_WideScale = 1.0f;
    g_ScaledWidth = 800;
    g_ScaledHeight = 600;
}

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
bool SetDisplayMode(bool windowed, bool wide, int32_t width, int32_t height) {
    StateLockGuard lock(g_StateLock);
    if (windowed) {
        ResetWideState();
        WindowSetFullScreen(false);
        WindowSetClientSize(width, height);
        PresentSetLogicalSize(0, 0);
        PresentSetSmoothScaling(false);
        return true;
    }
    if (wide && height > 0 && width > 0) {
        // The 800 x 600 picture at the screen's height, centred between two black bars.
        g_WideScale = static_cast<float>(height) / GAME_HEIGHT;
        g_ScaledHeight = height;
        g_ScaledWidth = static_cast<int32_t>(GAME_WIDTH * g_WideScale);
        g_WideBorder = static_cast<float>(width - g_ScaledWidth) / 2.0f;
        g_WideScreen = 1;
        WindowSetFullScreen(true);
        PresentSetLogicalSize(width, height);
        PresentSetSmoothScaling(true);
        return true;
    }
    ResetWideState();
    WindowSetFullScreen(true);
    PresentSetLogicalSize(width, height);
    PresentSetSmoothScaling(false);
    return true;
}
bool RestoreLostDevice() {
    return true;
}

// Stand-in: presentation will set up the renderer, switch display modes and map coordinates.
#include "render/present3d.h"

#include "shell/game_state.h"

float g_WideBorder = 0.0f;

namespace {
constexpr float WIDE_SCALE = 1.2f;
}

bool MapGameToWindow(int32_t* x, int32_t* y) {
    if (!(g_FullScreen && g_WideScreen)) {
        return true;
    }
    *x = static_cast<int32_t>(static_cast<float>(*x) * WIDE_SCALE + g_WideBorder);
    *y = static_cast<int32_t>(static_cast<float>(*y) * WIDE_SCALE);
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

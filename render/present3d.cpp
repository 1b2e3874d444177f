// Stand-in: presentation will set up the renderer, switch display modes and map coordinates.
#include "render/present3d.h"

float g_WideBorder = 0.0f;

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

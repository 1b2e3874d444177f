// Stand-in: name plates will be drawn from the name atlas or the name archive here, and the
// window colour will tint the window pictures; for now the colour is only kept (the settings
// file reads and writes it) and the window is drawn at its alpha.
#include "text/name_plate.h"

#include "shell/game_state.h"

uint8_t g_NameAtlasLoaded = 0;

namespace {

// Red, green, blue, alpha: the colour in force and the copy last applied. Opaque black until
// a script or the settings file puts a colour in force.
int32_t s_WindowColor[4] = {0, 0, 0, 255};
int32_t s_AppliedWindowColor[4] = {0, 0, 0, 255};
// The colour the script asked for last (the options' default button brings it back).
int32_t s_ScriptWindowColor[4] = {0, 0, 0, 255};

int32_t ColorByte(int32_t value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

} // namespace

bool FreeNamePlate() {
    return true;
}
bool LoadNamePlateName(int32_t, bool) {
    return false;
}
bool DrawNamePlate(uint8_t*, int32_t) {
    return true;
}

bool ApplyWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    StateLockGuard lock(g_StateLock);
    const int32_t color[4] = {ColorByte(red), ColorByte(green), ColorByte(blue), ColorByte(alpha)};
    for (int i = 0; i < 4; ++i) {
        s_WindowColor[i] = color[i];
        s_AppliedWindowColor[i] = color[i];
    }
    return true;
}

int32_t GetWindowColorR() {
    return s_WindowColor[0];
}
int32_t GetWindowColorG() {
    return s_WindowColor[1];
}
int32_t GetWindowColorB() {
    return s_WindowColor[2];
}
int32_t GetWindowAlpha() {
    return s_WindowColor[3];
}
bool SetWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    // The compositor reads the alpha in force while it draws, under the lock.
    StateLockGuard lock(g_StateLock);
    const int32_t asked[4] = {ColorByte(red), ColorByte(green), ColorByte(blue), ColorByte(alpha)};
    bool unset = true;
    bool same = true;
    for (int i = 0; i < 4; ++i) {
        unset = unset && s_WindowColor[i] == 0;
        same = same && s_WindowColor[i] == asked[i];
    }
    // A colour the player chose stays in force; the script's only becomes the default.
    for (int i = 0; i < 4; ++i) {
        s_ScriptWindowColor[i] = asked[i];
        if (unset || same) {
            s_WindowColor[i] = asked[i];
            s_AppliedWindowColor[i] = asked[i];
        }
    }
    return true;
}

void GetScriptWindowColor(int32_t color[4]) {
    for (int i = 0; i < 4; ++i) {
        color[i] = s_ScriptWindowColor[i];
    }
}
// Stand-in: the switch, the plate's rectangle and its buffers will be set here.
bool SetNameSystem(int32_t, int32_t, int32_t, int32_t, int32_t) {
    return true;
}

void GetAppliedWindowColor(int32_t color[4]) {
    for (int i = 0; i < 4; ++i) {
        color[i] = s_AppliedWindowColor[i];
    }
}

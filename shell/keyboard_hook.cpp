// The keyboard filter. In full screen it swallows Alt+Tab, Ctrl+Esc and Alt+Esc, turns the
// Windows-key shortcuts into an orderly exit from full screen (the window minimised), and
// under the key lock (a full-screen movie) makes some of them stop the movie instead.
// Windowed it only handles Win+L. With the keyboard grabbed the desktop never sees Alt+F4,
// so the filter raises the close itself.
#include "shell/keyboard_hook.h"

#include "movie/texture_movie.h"
#include "render/effects.h"
#include "render/present3d.h"
#include "shell/display.h"
#include "shell/game_state.h"

int32_t g_KeyLock = 0;
void (*g_KeyHeldHook)(int32_t key) = nullptr;

namespace {

constexpr int32_t MOVIE_TEXTURE_W = 512;
constexpr int32_t MOVIE_TEXTURE_H = 256;

bool s_Installed = false;

bool Swallow(int key) {
    if (g_KeyHeldHook != nullptr) {
        g_KeyHeldHook(key);
    }
    return false;
}

void StopFrames() {
    g_FrameEnabled = 0;
    g_RenderEnabled = 0;
}

void StopMovie() {
    StopTextureMovie();
    StoreField(g_MovieFlags, 0);
}

bool FullScreenKey(const KeyFilterEvent& k) {
    const int key = k.key;
    if (key == KEY_TAB && k.alt) {
        return Swallow(key);
    }
    if (key == KEY_F4 && k.alt) {
        WindowEvent close;
        close.type = WEV_CLOSE;
        WindowInjectEvent(close);
        return Swallow(key);
    }
    if (key == KEY_LWIN || key == KEY_RWIN) {
        if (g_KeyLock == 0) {
            StopFrames();
            LeaveFullScreen(MINIMISE_WINDOW);
        }
        return Swallow(key);
    }
    if (k.win && (key == KEY_TAB || key == 'D' || key == 'M')) {
        StopFrames();
        LeaveFullScreen(MINIMISE_WINDOW);
        return true;
    }
    if (k.win && key == 'L') {
        if (g_KeyLock != 0) {
            StopMovie();
            StopFrames();
            LeaveFullScreen(MINIMISE_WINDOW);
        }
        return Swallow(key);
    }
    if (k.win && (key == 'E' || key == 'R' || key == 'F' || key == KEY_F1 || key == KEY_PAUSE)) {
        if (g_KeyLock != 0) {
            StopFrames();
            StopMovie();
            LeaveFullScreen(SHOW_WINDOW);
            return Swallow(key);
        }
        LeaveFullScreen(MINIMISE_WINDOW);
        return true;
    }
    if (key == KEY_ESCAPE && (k.ctrl || k.alt)) {
        return Swallow(key);
    }
    return true;
}

bool WindowedKey(const KeyFilterEvent& k) {
    if (!(k.win && k.key == 'L')) {
        return true;
    }
    WindowShow(true); // minimised
    if (g_KeyLock != 0) {
        StopMovie();
        CreateMovieTexture(MOVIE_TEXTURE_W, MOVIE_TEXTURE_H);
        return Swallow(k.key);
    }
    return true;
}

} // namespace

bool KeyboardHookProc(const KeyFilterEvent& key) {
    // Releases always reach the key table: a key let go is never left held.
    if (!key.down) {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    return g_FullScreen != 0 ? FullScreenKey(key) : WindowedKey(key);
}

bool InstallKeyboardHook() {
    g_KeyLock = 0;
    WindowSetKeyFilter(&KeyboardHookProc);
    s_Installed = true;
    UpdateKeyboardGrab();
    return true;
}

bool RemoveKeyboardHook() {
    WindowSetKeyFilter(nullptr);
    s_Installed = false;
    UpdateKeyboardGrab();
    return true;
}

bool SetKeyLock(int32_t on) {
    g_KeyLock = on & 0xFF;
    return true;
}

void UpdateKeyboardGrab() {
    WindowSetKeyboardGrab(s_Installed && g_FullScreen != 0 && WindowHasFocus());
}

// The desktop's size and shape, the game window's placement around full screen, and the
// enter and leave sequences.
#include "shell/display.h"

#include "platform/window.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "shell/game_state.h"
#include "shell/keyboard_hook.h"
#include "shell/window_focus.h"

int32_t g_DesktopWidth = 0;
int32_t g_DesktopHeight = 0;
// Until the desktop is read it counts as 4:3: no wide mode on a guess.
uint8_t g_Desktop4by3 = 1;

namespace {
// Set for good when the presenter cannot show the wide mode, whatever the desktop.
bool s_Forced4by3 = false;
// The game window's position when the game took the screen.
bool s_PlacementKept = false;
int s_KeptX = 0;
int s_KeptY = 0;
} // namespace

bool ReadDesktopSize() {
    int w = 0;
    int h = 0;
    if (!WindowDesktopSize(&w, &h)) {
        w = 0;
        h = 0;
    }
    g_DesktopWidth = w;
    g_DesktopHeight = h;
    g_Desktop4by3 = IsFourByThreeOrFiveByFour(w, h) ? 1 : 0;
    return true;
}

bool IsFourByThreeOrFiveByFour(int32_t width, int32_t height) {
    return width / 4 == height / 3 || width / 5 == height / 4;
}

int32_t GetDesktopWidth() {
    return g_DesktopWidth;
}
int32_t GetDesktopHeight() {
    return g_DesktopHeight;
}
bool IsDesktop4by3() {
    return s_Forced4by3 || g_Desktop4by3 != 0;
}
void ForceDesktop4by3(bool forced) {
    s_Forced4by3 = forced;
}

bool RecordOtherWindows() {
    s_PlacementKept = WindowGetPosition(&s_KeptX, &s_KeptY);
    return true;
}

bool RestoreOtherWindows() {
    if (s_PlacementKept) {
        WindowSetPosition(s_KeptX, s_KeptY);
    }
    return true;
}

bool SaveDesktopState() {
    ReadDesktopSize();
    return RecordOtherWindows();
}

bool RestoreDesktopState() {
    return RestoreOtherWindows();
}

namespace {
int32_t LayoutWidth() {
    return g_ScreenWidth > 0 ? g_ScreenWidth : 800;
}
int32_t LayoutHeight() {
    return g_ScreenHeight > 0 ? g_ScreenHeight : 600;
}

// The full-screen mode the option and the desktop ask for.
bool SwitchToFullScreen() {
    if (g_WideOption != 0 && !IsDesktop4by3()) {
        return SetDisplayMode(false, true, 1280, 720);
    }
    return SetDisplayMode(false, false, LayoutWidth(), LayoutHeight());
}
} // namespace

bool EnterFullScreen() {
    StateLockGuard lock(g_StateLock);
    // The desktop state is the one from before the game took the screen: a switch between
    // the full-screen modes keeps it.
    if (g_FullScreen == 0) {
        SaveDesktopState();
    } else {
        ReadDesktopSize();
    }
    const uint8_t was = g_FullScreen;
    g_FullScreen = 1;
    if (!SwitchToFullScreen()) {
        g_FullScreen = was;
        return false;
    }
    UpdateKeyboardGrab();
    return true;
}

bool LeaveFullScreen(AfterFullScreen then) {
    StateLockGuard lock(g_StateLock);
    if (!SetDisplayMode(true, false, LayoutWidth(), LayoutHeight())) {
        return false;
    }
    g_FullScreen = 0;
    // Out of full screen the desktop's shortcuts go back to the desktop.
    UpdateKeyboardGrab();
    FocusMainWindow();
    WindowSetPosition(g_WindowRect.x, g_WindowRect.y);
    switch (then) {
    case RESTORE_DESKTOP:
        RestoreDesktopState();
        WindowShow(false);
        break;
    case SHOW_WINDOW:
        WindowShow(false);
        break;
    case MINIMISE_WINDOW:
        WindowShow(true);
        break;
    }
    return true;
}

int32_t SetDisplayModeGdi(bool full) {
    return (full ? EnterFullScreen() : LeaveFullScreen(RESTORE_DESKTOP)) ? 1 : 0;
}

void OnDisplayChanged() {
    StateLockGuard lock(g_StateLock);
    const bool was4by3 = IsDesktop4by3();
    ReadDesktopSize();
    // On a desktop of the other shape the full screen takes the mode that fits it.
    if (g_FullScreen != 0 && was4by3 != IsDesktop4by3()) {
        SwitchToFullScreen();
    }
}

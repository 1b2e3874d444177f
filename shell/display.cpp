// The desktop's size and shape, the game window's placement around full screen, and the
// enter and leave sequences.
#include "shell/display.h"

#include "platform/window.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "shell/game_state.h"
#include "shell/window_focus.h"

namespace {
int32_t s_DesktopWidth = 0;
int32_t s_DesktopHeight = 0;
// Until the desktop is read it counts as 4:3: no wide mode on a guess.
uint8_t s_Desktop4by3 = 1;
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
    s_DesktopWidth = w;
    s_DesktopHeight = h;
    s_Desktop4by3 = IsFourByThreeOrFiveByFour(w, h) ? 1 : 0;
    return true;
}

bool IsFourByThreeOrFiveByFour(int32_t width, int32_t height) {
    return width / 4 == height / 3 || width / 5 == height / 4;
}

int32_t GetDesktopWidth() {
    return s_DesktopWidth;
}
int32_t GetDesktopHeight() {
    return s_DesktopHeight;
}
bool IsDesktop4by3() {
    return s_Forced4by3 || s_Desktop4by3 != 0;
}
void ForceDesktop4by3() {
    s_Forced4by3 = true;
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

void EnterFullScreen() {
    StateLockGuard lock(g_StateLock);
    SaveDesktopState();
    g_FullScreen = 1;
    if (g_WideOption != 0 && !IsDesktop4by3()) {
        SetDisplayMode(false, true, 1280, 720);
    } else {
        SetDisplayMode(false, false, 800, 600);
    }
}

void LeaveFullScreen(AfterFullScreen then) {
    StateLockGuard lock(g_StateLock);
    g_FullScreen = 0;
    SetDisplayMode(true, false, 800, 600);
    FocusMainWindow();
    WindowSetPosition(g_WindowRect.x, g_WindowRect.y);
    if (then == RESTORE_DESKTOP) {
        RestoreDesktopState();
        WindowShow(false);
    } else {
        WindowShow(true);
    }
}

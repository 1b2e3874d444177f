#include "shell/window_proc.h"

#include "input/click.h"
#include "input/hover.h"
#include "input/keyboard.h"
#include "movie/texture_movie.h"
#include "platform/clock.h"
#include "render/effects.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "screens/bonus_view.h"
#include "screens/confirm_box.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/keyboard_hook.h"
#include "shell/window_commands.h"
#include "sound/sound.h"

namespace {

// Delay before frames resume after the window becomes active again.
constexpr uint32_t ACTIVATE_SETTLE_MS = 350;

// The window is minimized (as the last activation said).
bool s_Minimized = false;
// The last activation acted on: 1 active, 0 inactive, -1 none yet.
int s_LastActivation = -1;

int ActivateWindowed(bool active) {
    if (!active) {
        g_RenderEnabled = 0;
        RemoveKeyboardHook();
        g_FrameEnabled = 0;
        g_EnterArmed = 1;
        ApplyFocusBgmVolume(false);
        return 0;
    }
    g_RenderEnabled = 1;
    SleepMs(ACTIVATE_SETTLE_MS);
    g_FrameEnabled = 1;
    ApplyFocusBgmVolume(true);
    UpdateHover();
    LockClicks();
    StateLockGuard lock(g_StateLock);
    InstallKeyboardHook();
    // The display was left in another mode: go back to full screen.
    int w = 0;
    int h = 0;
    if (WindowDesktopSize(&w, &h) && (w != GetDesktopWidth() || h != GetDesktopHeight())) {
        EnterFullScreen();
    }
    RestoreLostDevice();
    return 1;
}

int ActivateFullScreen(bool active) {
    StateLockGuard lock(g_StateLock);
    if (active) {
        g_RenderEnabled = 1;
        g_FrameEnabled = 1;
        RestoreLostDevice();
        InstallKeyboardHook();
        if (g_GameMode == MODE_MOVIE) {
            SetKeyLock(1);
        }
        return 0;
    }
    g_RenderEnabled = 0;
    g_FrameEnabled = 0;
    RemoveKeyboardHook();
    // Losing the focus leaves full screen for a minimized window at the windowed placement.
    LeaveFullScreen(MINIMISE_WINDOW);
    if (g_GameMode == MODE_MOVIE) {
        StopTextureMovie();
    }
    return 0;
}

// A click while skipping in a message mode only ends the skip.
bool ClickEndsSkip() {
    if (g_SkipMode && (g_GameMode == MODE_MESSAGE || g_GameMode == MODE_REPLAY)) {
        g_SkipMode = 0;
        StoreField(g_EffectSlots[FX_HOVER].kind, 0);
        return true;
    }
    return false;
}

} // namespace

void ForgetActivation() {
    s_LastActivation = -1;
}

int MainWindowProc(const WindowEvent& ev) {
    switch (ev.type) {
    case WEV_QUIT:
        g_QuitRequest = 1;
        return 0;
    case WEV_CLOSE:
        // The close asks whether to end the game; the box's Yes ends it.
        if (g_GameMode == MODE_CONFIRM || s_Minimized) {
            return 1;
        }
        OpenConfirmBox(CONFIRM_QUIT, 0);
        return 0;
    case WEV_ACTIVATE: {
        s_Minimized = ev.b != 0;
        const bool active = ev.a != 0 && ev.b == 0;
        // Focus and restore events both report the same activation: act once per change (no
        // second settle sleep, hook install or click lock).
        if (s_LastActivation == (active ? 1 : 0)) {
            return 0;
        }
        s_LastActivation = active ? 1 : 0;
        if (g_FullScreen) {
            return ActivateFullScreen(active);
        }
        return ActivateWindowed(active);
    }
    case WEV_KEY_UP:
        g_EnterArmed = 1;
        return 0;
    case WEV_DISPLAY:
        OnDisplayChanged();
        return 0;
    case WEV_COMMAND:
        HandleCommand(static_cast<uint32_t>(ev.a));
        return 0;
    case WEV_BUTTON_DOWN:
        if (ev.a == 1) {
            if (!ClickEndsSkip()) {
                HandleLeftClick(g_PointerX, g_PointerY);
            }
        } else if (ev.a == 2) {
            if (!ClickEndsSkip()) {
                HandleRightClick(g_PointerX, g_PointerY);
            }
        }
        return 0;
    case WEV_WHEEL:
        if (ev.a > 0) {
            if (g_GameMode == MODE_VIEW) {
                ShowPreviousView();
            } else {
                HandleCommand(ID_BACKLOG_BACK);
            }
        } else if (g_GameMode == MODE_VIEW) {
            HandleWheelDown();
        } else {
            HandleCommand(ID_BACKLOG_FORWARD);
        }
        return 0;
    default:
        return 0;
    }
}

#pragma once
// A game window on SDL's dummy video driver with its presenter at the layout's size, focused,
// windowed; put back as it was afterwards (desktop, layout, switches, keyboard filter).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/present.h"
#include "platform/window.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/keyboard_hook.h"

class DummyDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        savedW_ = g_ScreenWidth;
        savedH_ = g_ScreenHeight;
        g_FullScreen = 0;
        g_WideScreen = 0;
        g_WideOption = 0;
        OpenWindow(800, 600);
        DrainEvents();
        WindowEvent focus;
        focus.type = WEV_ACTIVATE;
        focus.a = 1;
        WindowInjectEvent(focus);
        DrainEvents();
    }
    void TearDown() override {
        WindowRefuseSwitches(false);
        if (g_FullScreen != 0) {
            LeaveFullScreen(RESTORE_DESKTOP);
        }
        RemoveKeyboardHook();
        ReleaseDirect3D();
        WindowDestroy();
        WindowSetDesktopSize(0, 0);
        WindowClearInputState();
        ForceDesktop4by3(false);
        g_WideOption = 0;
        g_ScreenWidth = savedW_;
        g_ScreenHeight = savedH_;
        unsetenv("SDL_VIDEODRIVER");
    }
    // The window and its presenter again, for a layout of w x h.
    static void OpenWindow(int32_t w, int32_t h) {
        ReleaseDirect3D();
        WindowDestroy();
        g_ScreenWidth = w;
        g_ScreenHeight = h;
        ASSERT_TRUE(WindowCreate("display test", w, h));
        ASSERT_EQ(CreateDirect3D(w, h, true), PRESENT_CREATED);
    }
    // Every pending event, as the engine's loop receives them.
    static std::vector<WindowEvent> DrainEvents() {
        std::vector<WindowEvent> events;
        WindowEvent ev;
        while (WindowPollEvent(&ev)) {
            events.push_back(ev);
        }
        return events;
    }
    int32_t savedW_ = 0;
    int32_t savedH_ = 0;
};

// The game window's events: closing, activation, and the mouse while skipping.
#include <gtest/gtest.h>

#include "input/click.h"
#include "platform/clock.h"
#include "render/effects.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/window_proc.h"

namespace {

// Feeds hand-made events straight into MainWindowProc and checks the globals it changes: the quit
// request, the frame and render switches, the skip mode and the effect slots. Clicks that get
// through are counted here by way of g_LeftClickObserver. The fixture resets the game state and
// puts the clock under manual control around each test.
int s_LeftClicks = 0;
void CountClick(int32_t, int32_t) {
    ++s_LeftClicks;
}

// For WEV_ACTIVATE, a is the active flag and b the minimized flag; for WEV_BUTTON_DOWN, a of 1 is
// the left button.
WindowEvent Event(int type, int a = 0, int b = 0) {
    WindowEvent ev;
    ev.type = type;
    ev.a = a;
    ev.b = b;
    return ev;
}

class WindowProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Manual time does not run by itself, which lets a test demand that TimeGetTime is exactly
        // unchanged.
        ClockUseManual(true);
        ResetGameState();
        g_QuitRequest = 0;
        g_FullScreen = 0;
        s_LeftClicks = 0;
        g_LeftClickObserver = &CountClick;
        // The last activation is remembered between events; left over from another test, it could
        // make a first activation look like a repeat.
        ForgetActivation();
    }
    void TearDown() override {
        g_LeftClickObserver = nullptr;
        g_QuitRequest = 0;
        g_FrameEnabled = 1;
        g_RenderEnabled = 0;
        ResetGameState();
        ClockUseManual(false);
    }
};

// The close only asks (the confirmation box's Yes ends the game; see confirm_box_test.cpp).
TEST_F(WindowProcTest, TheCloseButtonNeverEndsTheGameItself) {
    g_GameMode = MODE_CONFIRM;
    // The result is 1 while the confirmation is already up or the window is minimized and 0
    // otherwise; the quit request stays 0 in all three.
    EXPECT_EQ(MainWindowProc(Event(WEV_CLOSE)), 1);
    EXPECT_EQ(g_QuitRequest, 0);
    g_GameMode = MODE_MESSAGE;
    MainWindowProc(Event(WEV_ACTIVATE, 1, 1));
    EXPECT_EQ(MainWindowProc(Event(WEV_CLOSE)), 1);
    EXPECT_EQ(g_QuitRequest, 0);
    MainWindowProc(Event(WEV_ACTIVATE, 1, 0));
    EXPECT_EQ(MainWindowProc(Event(WEV_CLOSE)), 0);
    EXPECT_EQ(g_QuitRequest, 0);
}

TEST_F(WindowProcTest, ActivationTurnsFramesAndRenderingOnAndOff) {
    MainWindowProc(Event(WEV_ACTIVATE, 0));
    EXPECT_EQ(g_FrameEnabled, 0);
    EXPECT_EQ(g_RenderEnabled, 0);
    const uint32_t before = TimeGetTime();
    MainWindowProc(Event(WEV_ACTIVATE, 1));
    EXPECT_EQ(g_FrameEnabled, 1);
    EXPECT_EQ(g_RenderEnabled, 1);
    EXPECT_GE(TimeGetTime() - before, 350u) << "frames resume after the window settles";
    // The focus and the restore of one activation: the second changes nothing.
    const uint32_t settled = TimeGetTime();
    MainWindowProc(Event(WEV_ACTIVATE, 1));
    EXPECT_EQ(TimeGetTime(), settled) << "no second settle";
    // Minimized counts as inactive.
    MainWindowProc(Event(WEV_ACTIVATE, 1, 1));
    EXPECT_EQ(g_FrameEnabled, 0);
    MainWindowProc(Event(WEV_ACTIVATE, 0));
    EXPECT_EQ(g_FrameEnabled, 0);
    MainWindowProc(Event(WEV_ACTIVATE, 1, 0));
    EXPECT_EQ(g_FrameEnabled, 1);
}

TEST_F(WindowProcTest, AClickWhileSkippingOnlyEndsTheSkip) {
    g_GameMode = MODE_MESSAGE;
    g_SkipMode = 1;
    // A nonzero kind shows that the click ending the skip also clears the hover effect.
    g_EffectSlots[FX_HOVER].kind = 3;
    MainWindowProc(Event(WEV_BUTTON_DOWN, 1));
    EXPECT_EQ(g_SkipMode, 0);
    EXPECT_EQ(g_EffectSlots[FX_HOVER].kind, 0);
    EXPECT_EQ(s_LeftClicks, 0);
    MainWindowProc(Event(WEV_BUTTON_DOWN, 1));
    EXPECT_EQ(s_LeftClicks, 1) << "the next click advances";

    // Outside the message modes skipping does not swallow the click.
    g_GameMode = MODE_MENU;
    g_SkipMode = 1;
    MainWindowProc(Event(WEV_BUTTON_DOWN, 1));
    // The count goes on from the 1 above, so 2 means this click got through.
    EXPECT_EQ(s_LeftClicks, 2);
    EXPECT_EQ(g_SkipMode, 1);
}

} // namespace

// The keyboard filter ahead of the key table: which keys the engine sees in full screen and
// windowed, with and without the key lock, where the display ends up, the close that Alt+F4
// raises under the grab, and one filter however often it is installed.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "movie/texture_movie.h"
#include "render/effects.h"
#include "shell/window_proc.h"
#include "tests/support/display_fixture.h"

namespace {

// Bumped by CountHeld through g_KeyHeldHook and set back to zero for each table row, so an
// expectation reads just the keys of its own row.
int s_Held = 0;
void CountHeld(int32_t) {
    ++s_Held;
}

class KeyboardHookTest : public DummyDisplayTest {
  protected:
    // The base fixture is set up before the desktop size and the hook are put in place.
    void SetUp() override {
        DummyDisplayTest::SetUp();
        WindowSetDesktopSize(1920, 1080);
        s_Held = 0;
        g_KeyHeldHook = &CountHeld;
    }
    // The keys under test change frame, render and movie globals that outlive the test object, so
    // they are put back here before the base fixture goes down.
    void TearDown() override {
        g_KeyHeldHook = nullptr;
        g_FrameEnabled = 1;
        g_RenderEnabled = 1;
        StoreField(g_MovieFlags, 0);
        DummyDisplayTest::TearDown();
    }
    static std::vector<WindowEvent> Events() { return DrainEvents(); }
    // Queues one key event without handling it. Callers press and release separately, which lets a
    // modifier stay down while the next key arrives, and they drain the queue with Events() before
    // they look at the results.
    static void Key(int key, bool down) {
        WindowEvent ev;
        ev.type = down ? WEV_KEY_DOWN : WEV_KEY_UP;
        ev.a = key;
        WindowInjectEvent(ev);
    }
};

TEST_F(KeyboardHookTest, WhatTheEngineSeesAndWhereTheDisplayEnds) {
    // One row is a key sequence and the state it must leave. The held count tells apart rows that
    // look alike: Win+D under the lock holds back the Win key alone, so 1, while Win+L under the
    // lock holds back both keys, so 2.
    struct Case {
        const char* what;
        bool full;
        int32_t lock;
        std::vector<int> keys; // pressed in order, the last one is watched
        bool seen;             // the engine saw the last key
        bool fullAfter;
        // Compared when the row ends windowed; in rows that stay in full screen the value is not
        // read.
        bool minimised; // when windowed afterwards
        bool framesStopped;
        bool movieStopped;
        bool close;
        int held; // keys the filter held back
    } cases[] = {
        {"Alt+Tab does nothing",
         true,
         0,
         {KEY_MENU, KEY_TAB},
         false,
         true,
         false,
         false,
         false,
         false,
         1},
        {"Ctrl+Esc does nothing",
         true,
         0,
         {KEY_CONTROL, KEY_ESCAPE},
         false,
         true,
         false,
         false,
         false,
         false,
         1},
        {"Alt+Esc does nothing",
         true,
         0,
         {KEY_MENU, KEY_ESCAPE},
         false,
         true,
         false,
         false,
         false,
         false,
         1},
        {"Shift+Tab is no shortcut",
         true,
         0,
         {KEY_SHIFT, KEY_TAB},
         true,
         true,
         false,
         false,
         false,
         false,
         0},
        {"Win alone leaves for the taskbar",
         true,
         0,
         {KEY_LWIN},
         false,
         false,
         true,
         true,
         false,
         false,
         1},
        {"Win under the key lock does nothing",
         true,
         1,
         {KEY_RWIN},
         false,
         true,
         false,
         false,
         false,
         false,
         1},
        {"a plain L reaches the game", true, 0, {'L'}, true, true, false, false, false, false, 0},
        {"a plain E reaches the game", true, 0, {'E'}, true, true, false, false, false, false, 0},
        {"Win+Tab leaves, minimised, and goes on to the desktop",
         true,
         1,
         {KEY_LWIN, KEY_TAB},
         true,
         false,
         true,
         true,
         false,
         false,
         1},
        {"Win+D likewise", true, 1, {KEY_LWIN, 'D'}, true, false, true, true, false, false, 1},
        {"Win+L under the lock stops the movie and leaves",
         true,
         1,
         {KEY_LWIN, 'L'},
         false,
         false,
         true,
         true,
         true,
         false,
         2},
        {"Win+E under the lock leaves, shown",
         true,
         1,
         {KEY_RWIN, 'E'},
         false,
         false,
         false,
         true,
         true,
         false,
         2},
        {"Win+Pause under the lock leaves, shown",
         true,
         1,
         {KEY_LWIN, KEY_PAUSE},
         false,
         false,
         false,
         true,
         true,
         false,
         2},
        {"Alt+F4 asks to close",
         true,
         0,
         {KEY_MENU, KEY_F4},
         false,
         true,
         false,
         false,
         false,
         true,
         1},
        {"windowed Ctrl+Esc goes on",
         false,
         0,
         {KEY_CONTROL, KEY_ESCAPE},
         true,
         false,
         false,
         false,
         false,
         false,
         0},
        {"windowed Alt+Tab goes on",
         false,
         0,
         {KEY_MENU, KEY_TAB},
         true,
         false,
         false,
         false,
         false,
         false,
         0},
        {"windowed Win+L minimises and goes on",
         false,
         0,
         {KEY_LWIN, 'L'},
         true,
         false,
         true,
         false,
         false,
         false,
         0},
        {"windowed Win+L under the lock stops the movie",
         false,
         1,
         {KEY_LWIN, 'L'},
         false,
         false,
         true,
         false,
         true,
         false,
         1},
    };
    // The rows share one window and one set of globals, so everything a previous row may have
    // changed is set again before the keys go in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.full ? EnterFullScreen() : LeaveFullScreen(SHOW_WINDOW));
        // Runs again for each row on top of earlier installs. The held counts rely on this leaving
        // a single filter, which TwoInstallsFilterOnce checks by itself.
        InstallKeyboardHook();
        SetKeyLock(c.lock);
        WindowShow(false);
        // The flags start nonzero so that a stopped movie shows up as zero at the end; from a zero
        // start, the movieStopped column could not tell the two outcomes apart.
        StoreField(g_MovieFlags, MOVIE_FULL_SCREEN);
        g_FrameEnabled = 1;
        g_RenderEnabled = 1;
        s_Held = 0;
        // Nothing is released between the presses, so in {KEY_MENU, KEY_TAB} Alt is still down
        // when Tab arrives.
        for (int key : c.keys) {
            Key(key, true);
        }
        // Collects key-down events alone. A modifier that got through is in the set too, but the
        // row judges just its last key.
        std::set<int> seen;
        bool close = false;
        for (const WindowEvent& ev : Events()) {
            if (ev.type == WEV_KEY_DOWN) {
                seen.insert(ev.a);
            }
            close = close || ev.type == WEV_CLOSE;
        }
        EXPECT_EQ(seen.count(c.keys.back()) == 1, c.seen);
        // A key that was held back must be missing from the key table as well as from the events,
        // or polling code would still act on it.
        EXPECT_EQ(WindowKeyDown(c.keys.back()), c.seen) << "the key table follows the filter";
        EXPECT_EQ(s_Held, c.held);
        EXPECT_EQ(g_FullScreen != 0, c.fullAfter);
        // The engine's flag, the window's mode and the grab have to agree. The grab can share the
        // fullAfter column because the hook is installed in all rows.
        EXPECT_EQ(WindowMode().fullScreen, c.fullAfter);
        EXPECT_EQ(WindowMode().keyboardGrab, c.fullAfter);
        if (!c.fullAfter) {
            EXPECT_EQ(WindowMode().minimised, c.minimised);
        }
        // Frames and rendering stop together, so one column covers both flags. Windowed rows
        // expect them to keep running, even when Win+L minimises the window.
        EXPECT_EQ(g_FrameEnabled == 0, c.framesStopped);
        EXPECT_EQ(g_RenderEnabled == 0, c.framesStopped);
        EXPECT_EQ(LoadField(g_MovieFlags) == 0, c.movieStopped);
        EXPECT_EQ(close, c.close);
        // The releases are sent and drained inside the row, so the next one starts with no key
        // down and no leftover events. The counter is cleared after that, at the start of the next
        // row.
        for (int key : c.keys) {
            Key(key, false);
        }
        Events();
    }
}

// A filter installed twice would count the same Tab twice, so the held count of 1 is the real
// proof here, next to the check of the installed procedure.
TEST_F(KeyboardHookTest, TwoInstallsFilterOnce) {
    ASSERT_TRUE(EnterFullScreen());
    InstallKeyboardHook();
    InstallKeyboardHook();
    EXPECT_EQ(WindowKeyFilter(), &KeyboardHookProc);
    Key(KEY_MENU, true);
    Key(KEY_TAB, true);
    Events();
    EXPECT_EQ(s_Held, 1);
    Key(KEY_TAB, false);
    Key(KEY_MENU, false);
    Events();
    // Removed once, it is gone: Alt+Tab reaches the game and the desktop has its keys back.
    RemoveKeyboardHook();
    // One removal undoes both installs: they are not counted, and the grab goes without a call to
    // leave full screen.
    EXPECT_FALSE(WindowMode().keyboardGrab);
    Key(KEY_MENU, true);
    Key(KEY_TAB, true);
    Events();
    EXPECT_TRUE(WindowKeyDown(KEY_TAB));
    // Still the 1 from the first Alt+Tab, since no filter looked at the second one.
    EXPECT_EQ(s_Held, 1);
}

// Goes through the three conditions in turn: hook without full screen, all three together, then
// hook and full screen flag without the focus.
TEST_F(KeyboardHookTest, TheGrabNeedsTheHookFullScreenAndTheFocus) {
    InstallKeyboardHook();
    EXPECT_FALSE(WindowMode().keyboardGrab) << "windowed";
    ASSERT_TRUE(EnterFullScreen());
    EXPECT_TRUE(WindowMode().keyboardGrab);
    // The focus goes: the hook is removed, the game leaves full screen, the grab is released.
    ForgetActivation();
    WindowEvent away;
    away.type = WEV_ACTIVATE;
    away.a = 0;
    WindowInjectEvent(away);
    // Here the drained events are passed on to MainWindowProc, because its reaction to the lost
    // focus is what gets tested; the other tests just inspect or drop them.
    for (const WindowEvent& ev : Events()) {
        MainWindowProc(ev);
    }
    EXPECT_FALSE(WindowHasFocus());
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_FALSE(WindowMode().keyboardGrab);
    EXPECT_EQ(WindowKeyFilter(), nullptr);
    // Installed again without the focus, in full screen: still no grab.
    g_FullScreen = 1;
    InstallKeyboardHook();
    EXPECT_FALSE(WindowMode().keyboardGrab);
    // The flag was set by hand, so it is cleared by hand and the grab is worked out again before
    // the teardown.
    g_FullScreen = 0;
    UpdateKeyboardGrab();
}

} // namespace

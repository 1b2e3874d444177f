// The enter and leave sequences on the null platform's record: what the window, the
// presenter and the keyboard grab were set to, where points land, refused switches, the
// layout's own size, and the desktop read again when a display changes.
#include <gtest/gtest.h>

#include <vector>

#include "input/keyboard.h"
#include "input/window_buttons.h"
#include "screens/confirm_box.h"
#include "shell/window_proc.h"
#include "tests/support/built_in_buttons.h"
#include "tests/support/display_fixture.h"

namespace {

// Runs the real enter and leave calls against the null platform, which records what it was asked
// to do, and compares that record with the game's own display globals. The fixture turns the wide
// option on, places the window rectangle and presents a frame before a test starts. From there a
// test sets the desktop size first and switches afterwards, since the switch picks the mode from
// that size. Probes then check that window points land where the picture was placed.
class DisplaySwitchTest : public DummyDisplayTest {
  protected:
    void SetUp() override {
        DummyDisplayTest::SetUp();
        g_WideOption = 1;
        // The position 20, 30 is the one expected when the game is later left to the taskbar.
        g_WindowRect = {20, 30, 800, 600};
        PostFrame();
        InstallKeyboardHook();
    }
    // A window and presenter of the layout's size, showing a frame.
    static void Layout(int32_t w, int32_t h) {
        OpenWindow(w, h);
        PostFrame();
    }
    static void PostFrame() {
        // Three bytes a pixel and 8 more: 800 x 600 takes 1440008 bytes. The size follows the
        // current layout, so after Layout it fits the new window.
        std::vector<uint8_t> frame(static_cast<size_t>(g_ScreenWidth) * g_ScreenHeight * 3 + 8, 40);
        PresentPostFrame(frame.data(), g_ScreenWidth, g_ScreenHeight);
        // Pumped before the local buffer is freed on return.
        PresentPump();
    }
};

// One window point and where it should land. The game point counts just for a hit, so the tables
// put 0, 0 there for a miss.
struct Probe {
    int32_t wx, wy;
    bool inside;
    int32_t gx, gy;
};

void ExpectProbes(const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        int32_t x = p.wx;
        int32_t y = p.wy;
        EXPECT_EQ(MapWindowToGame(&x, &y), p.inside) << p.wx << ", " << p.wy;
        // A miss must leave the point untouched, so it is compared with the window point that went
        // in.
        EXPECT_EQ(x, p.inside ? p.gx : p.wx) << p.wx << ", " << p.wy;
        EXPECT_EQ(y, p.inside ? p.gy : p.wy) << p.wx << ", " << p.wy;
    }
}

// Walks one window through a chain of switches and compares the whole record after each. A step
// starts from the state the one before left, so steps cannot be reordered or dropped freely: a
// refused switch, for example, expects the values of its predecessor.
TEST_F(DisplaySwitchTest, EachSwitchLeavesItsRecord) {
    // The refused actions make the same calls as the plain ones, but with the platform told to
    // turn the switch down.
    enum Action { ENTER, LEAVE, ENTER_REFUSED, LEAVE_REFUSED };
    struct Step {
        const char* what;
        int desktopW, desktopH;
        uint8_t wideOption;
        Action action;
        bool full;
        // A logical size of 0 x 0 is what the record shows in windowed mode.
        int logicalW, logicalH;
        PresentRect picture;
        bool smooth;
        int border;
        bool grab;
        std::vector<Probe> probes;
    } steps[] = {
        {"wide on 1920 x 1080",
         1920,
         1080,
         1,
         ENTER,
         true,
         1280,
         720,
         {240, 0, 1440, 1080},
         true,
         160,
         true,
         {{159, 300, false, 0, 0},
          {1121, 300, false, 0, 0},
          {160, 0, true, 0, 0},
          {1119, 719, true, 799, 599},
          {640, 721, false, 0, 0}}},
        {"wide twice",
         1920,
         1080,
         1,
         ENTER,
         true,
         1280,
         720,
         {240, 0, 1440, 1080},
         true,
         160,
         true,
         {{160, 0, true, 0, 0}, {1119, 719, true, 799, 599}}},
        {"window again",
         1920,
         1080,
         1,
         LEAVE,
         false,
         0,
         0,
         {0, 0, 800, 600},
         false,
         0,
         false,
         {{100, 700, true, 100, 700}, {1119, 10, true, 1119, 10}}},
        {"800 x 600 on 1920 x 1200: bars left and right",
         1920,
         1200,
         0,
         ENTER,
         true,
         800,
         600,
         {160, 0, 1600, 1200},
         true,
         0,
         true,
         {{-30, 100, false, 0, 0},
          {0, 0, true, 0, 0},
          {799, 599, true, 799, 599},
          {800, 100, false, 0, 0}}},
        {"a refused leave changes nothing",
         1920,
         1200,
         0,
         LEAVE_REFUSED,
         true,
         800,
         600,
         {160, 0, 1600, 1200},
         true,
         0,
         true,
         {{-30, 100, false, 0, 0}}},
        {"out again", 1920, 1200, 0, LEAVE, false, 0, 0, {0, 0, 800, 600}, false, 0, false, {}},
        {"a 5:4 desktop never gets the wide mode: bars above and below",
         1280,
         1024,
         1,
         ENTER,
         true,
         800,
         600,
         {0, 32, 1280, 960},
         true,
         0,
         true,
         {{400, -20, false, 0, 0}, {400, 300, true, 400, 300}}},
        {"out", 1280, 1024, 1, LEAVE, false, 0, 0, {0, 0, 800, 600}, false, 0, false, {}},
        {"a refused entry changes nothing",
         1920,
         1080,
         1,
         ENTER_REFUSED,
         false,
         0,
         0,
         {0, 0, 800, 600},
         false,
         0,
         false,
         {{1119, 10, true, 1119, 10}}},
        {"a desktop of the frame's size shows it 1:1",
         800,
         600,
         1,
         ENTER,
         true,
         800,
         600,
         {0, 0, 800, 600},
         false,
         0,
         true,
         {}},
    };
    // Moved once, before the first switch. The steps that end in the window expect this position
    // again, so it must differ from the 20, 30 of the fixture's rectangle.
    WindowSetPosition(37, 41);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        WindowSetDesktopSize(s.desktopW, s.desktopH);
        g_WideOption = s.wideOption;
        const bool refused = s.action == ENTER_REFUSED || s.action == LEAVE_REFUSED;
        // Refusal is turned on for this one call and off again below, so that it does not carry
        // over into the next step.
        WindowRefuseSwitches(refused);
        const bool done = s.action == ENTER || s.action == ENTER_REFUSED
                              ? EnterFullScreen()
                              : LeaveFullScreen(RESTORE_DESKTOP);
        WindowRefuseSwitches(false);
        EXPECT_EQ(done, !refused);
        EXPECT_EQ(g_FullScreen != 0, s.full);
        const WindowModeLog window = WindowMode();
        EXPECT_EQ(window.fullScreen, s.full);
        EXPECT_EQ(window.keyboardGrab, s.grab);
        const PresentModeLog present = PresentMode();
        EXPECT_EQ(present.logicalWidth, s.logicalW);
        EXPECT_EQ(present.logicalHeight, s.logicalH);
        // The picture is given in desktop pixels. On 1920 x 1080 the 1280 x 720 letterbox grows by
        // 1.5, so the 160 border becomes 240 and the 960 columns 1440. On 1920 x 1200 the 800 x
        // 600 frame doubles to 1600 and leaves 160 at each side; on 1280 x 1024 it grows by 1.6 to
        // 960 rows and leaves 32 above and below.
        EXPECT_EQ(present.picture.x, s.picture.x);
        EXPECT_EQ(present.picture.y, s.picture.y);
        EXPECT_EQ(present.picture.w, s.picture.w);
        EXPECT_EQ(present.picture.h, s.picture.h);
        // Smoothing is expected where full screen stretches the picture, and not where it is shown
        // 1:1.
        EXPECT_EQ(present.smooth, s.smooth);
        EXPECT_EQ(static_cast<int>(g_WideBorder), s.border);
        if (!s.full) {
            EXPECT_EQ(window.clientWidth, 800);
            EXPECT_EQ(window.clientHeight, 600);
            // Given back where it stood before the game took the screen.
            EXPECT_EQ(window.positionX, 37);
            EXPECT_EQ(window.positionY, 41);
        }
        // In the plain full screen the logical points count from the picture's corner, so a point
        // on the left or upper bar is negative, such as -30, 100.
        ExpectProbes(s.probes);
    }
}

// Minimising puts the window at g_WindowRect instead of the place it had before the switch. The
// second round leaves with SHOW_WINDOW and shows that the minimised state does not stick.
TEST_F(DisplaySwitchTest, LeavingToTheTaskbarPlacesAndMinimisesTheWindow) {
    WindowSetDesktopSize(1920, 1080);
    ASSERT_TRUE(EnterFullScreen());
    ASSERT_TRUE(LeaveFullScreen(MINIMISE_WINDOW));
    EXPECT_TRUE(WindowMode().minimised);
    EXPECT_EQ(WindowMode().positionX, g_WindowRect.x);
    EXPECT_EQ(WindowMode().positionY, g_WindowRect.y);
    ASSERT_TRUE(EnterFullScreen());
    ASSERT_TRUE(LeaveFullScreen(SHOW_WINDOW));
    EXPECT_FALSE(WindowMode().minimised);
}

// Uses a 640 x 480 layout to show that the sizes follow the layout instead of a fixed 800 x 600.
// The wide option is on throughout, but the 4:3 desktop of the first half keeps the plain mode.
TEST_F(DisplaySwitchTest, TheSmallLayoutKeepsItsOwnSize) {
    Layout(640, 480);
    WindowSetDesktopSize(1024, 768);
    ASSERT_TRUE(EnterFullScreen());
    EXPECT_EQ(PresentMode().logicalWidth, 640);
    EXPECT_EQ(PresentMode().logicalHeight, 480);
    EXPECT_EQ(g_ScaledWidth, 640);
    EXPECT_EQ(g_ScaledHeight, 480);
    ExpectProbes({{639, 479, true, 639, 479}, {640, 10, false, 0, 0}});
    ASSERT_TRUE(LeaveFullScreen(RESTORE_DESKTOP));
    EXPECT_EQ(WindowMode().clientWidth, 640);
    EXPECT_EQ(WindowMode().clientHeight, 480);

    // Wide: 480 rows become 720 (1.5), 960 columns from x 160.
    WindowSetDesktopSize(1920, 1080);
    ASSERT_TRUE(EnterFullScreen());
    EXPECT_EQ(g_WideScreen, 1);
    EXPECT_FLOAT_EQ(g_WideScale, 1.5f);
    EXPECT_FLOAT_EQ(g_WideBorder, 160.0f);
    EXPECT_EQ(g_ScaledWidth, 960);
    // The last column maps back as (1119 - 160) / 1.5 = 639.3, giving 639, and the last row as 719
    // / 1.5 = 479.3, giving 479.
    ExpectProbes({{159, 10, false, 0, 0},
                  {160, 0, true, 0, 0},
                  {1119, 719, true, 639, 479},
                  {1121, 10, false, 0, 0}});
}

// Sends the pointer to the middle of each target and maps the recorded window point back, which
// must land in the same target. This checks that the warp and the click mapping undo each other
// under the wide scale and border.
TEST_F(DisplaySwitchTest, WarpedPointsMapBackIntoTheirButtons) {
    WindowSetDesktopSize(1920, 1080);
    ASSERT_TRUE(EnterFullScreen());
    ASSERT_EQ(g_WideScreen, 1);
    SetBuiltInButtons();
    struct Target {
        int32_t x, y, w, h;
    };
    std::vector<Target> targets;
    for (const WindowButton& b : g_WindowButtons) {
        // Disabled buttons are left out of the targets.
        if (b.enabled != 0) {
            targets.push_back({b.x, b.y, b.w, b.h});
        }
    }
    // The points the keys put the pointer on over the confirmation box's buttons.
    targets.push_back({CONFIRM_YES_POINT_X - 1, CONFIRM_POINT_Y - 1, 2, 2});
    targets.push_back({CONFIRM_NO_POINT_X - 1, CONFIRM_POINT_Y - 1, 2, 2});
    ASSERT_FALSE(targets.empty());
    for (const Target& t : targets) {
        // For the two confirmation points the 2 x 2 box gives back the point itself: P - 1 + 2 / 2
        // = P, with one pixel of room on either side.
        const int32_t cx = t.x + t.w / 2;
        const int32_t cy = t.y + t.h / 2;
        // Empties the record first, so that the single warp expected below is the one made for
        // this target.
        WindowTakeWarps();
        WarpPointerToGame(cx, cy);
        const std::vector<WindowPoint> warps = WindowTakeWarps();
        ASSERT_EQ(warps.size(), 1u);
        int32_t x = warps[0].x;
        int32_t y = warps[0].y;
        ASSERT_TRUE(MapWindowToGame(&x, &y)) << cx << ", " << cy;
        EXPECT_GE(x, t.x) << cx;
        // The far edge is allowed too, because a scale of 1.2 does not turn whole game pixels into
        // whole window pixels and the way back may be off by one.
        EXPECT_LE(x, t.x + t.w) << cx;
        EXPECT_GE(y, t.y) << cy;
        EXPECT_LE(y, t.y + t.h) << cy;
    }
}

// Starts wide on a 16:9 desktop and then changes the display under the running game. The game must
// stay in full screen but drop to the plain 800 x 600 mode.
TEST_F(DisplaySwitchTest, ADisplayChangeRereadsTheDesktop) {
    WindowSetDesktopSize(1920, 1080);
    ASSERT_TRUE(EnterFullScreen());
    EXPECT_EQ(GetDesktopWidth(), 1920);
    EXPECT_FALSE(IsDesktop4by3());
    EXPECT_EQ(g_WideScreen, 1);
    // The window lands on a 5:4 display: the desktop is read again and the wide mode goes.
    WindowSetDesktopSize(1280, 1024);
    WindowEvent moved;
    moved.type = WEV_DISPLAY;
    // No message loop runs in this test, so the event is queued, polled and handed to the window
    // procedure by hand. It is the handling of this event that makes the game read the new size.
    WindowInjectEvent(moved);
    WindowEvent ev;
    ASSERT_TRUE(WindowPollEvent(&ev));
    MainWindowProc(ev);
    EXPECT_EQ(GetDesktopWidth(), 1280);
    EXPECT_EQ(GetDesktopHeight(), 1024);
    EXPECT_TRUE(IsDesktop4by3());
    EXPECT_EQ(g_WideScreen, 0);
    EXPECT_EQ(PresentMode().logicalWidth, 800);
    EXPECT_TRUE(WindowMode().fullScreen);
}

// SetDisplayModeGdi enters with true and leaves with false, and answers 1 when the switch was made
// and 0 when it was refused. A refused leave must keep the full-screen flag set, so that the same
// call can succeed afterwards.
TEST_F(DisplaySwitchTest, TheSwitchWithoutARendererIsTheSameSwitch) {
    WindowSetDesktopSize(1920, 1080);
    EXPECT_EQ(SetDisplayModeGdi(true), 1);
    EXPECT_EQ(g_WideScreen, 1);
    EXPECT_EQ(PresentMode().logicalWidth, 1280);
    WindowRefuseSwitches(true);
    EXPECT_EQ(SetDisplayModeGdi(false), 0);
    EXPECT_EQ(g_FullScreen, 1);
    WindowRefuseSwitches(false);
    EXPECT_EQ(SetDisplayModeGdi(false), 1);
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_EQ(WindowMode().clientWidth, 800);
}

} // namespace

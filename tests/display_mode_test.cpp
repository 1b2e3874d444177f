// Display switches: windowed, full screen at the frame's size, and the wide letterbox with
// its scale and border; each clears what the one before set.
#include <gtest/gtest.h>

#include "platform/window.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "shell/display.h"
#include "shell/game_state.h"

namespace {

// Drives the display switches and checks what they leave in the shared globals for scale, border
// and scaled size, in the window's record and in the mapping from window to game points. The first
// two tests call SetDisplayMode directly, and the last goes through entering and leaving full
// screen, where the desktop's shape decides whether the wide mode is used. The globals outlive a
// test, so the tests that change the full-screen flag, the wide option or the forced shape put
// them back at the end.
TEST(DisplayModeTest, EachSwitchSetsItsScaleBorderAndWindow) {
    struct Step {
        bool windowed, wide;
        int32_t w, h;
        bool fullScreen;
        uint8_t wideScreen;
        float scale, border;
        int32_t scaledW, scaledH;
    } steps[] = {
        {false, true, 1280, 720, true, 1, 1.2f, 160.0f, 960, 720},
        {false, true, 1280, 720, true, 1, 1.2f, 160.0f, 960, 720}, // again while wide
        {false, false, 800, 600, true, 0, 1.0f, 0.0f, 800, 600},
        {false, true, 1280, 720, true, 1, 1.2f, 160.0f, 960, 720},
        {true, false, 800, 600, false, 0, 1.0f, 0.0f, 800, 600},
    };
    // The steps share one display state, so their order matters: wide is repeated to show that the
    // scale does not build up, and each narrow step follows a wide one to show that the border is
    // cleared.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.windowed ? "windowed " : "full ")
                                        << (s.wide ? "wide " : "") << s.w << "x" << s.h);
        EXPECT_TRUE(SetDisplayMode(s.windowed, s.wide, s.w, s.h));
        EXPECT_EQ(WindowMode().fullScreen, s.fullScreen);
        EXPECT_EQ(g_WideScreen, s.wideScreen);
        // The wide scale is 720 / 600 = 1.2, which makes the picture 800 * 1.2 = 960 wide and
        // leaves (1280 - 960) / 2 = 160 on either side.
        EXPECT_FLOAT_EQ(g_WideScale, s.scale);
        EXPECT_FLOAT_EQ(g_WideBorder, s.border);
        EXPECT_EQ(g_ScaledWidth, s.scaledW);
        EXPECT_EQ(g_ScaledHeight, s.scaledH);
    }
    EXPECT_EQ(WindowMode().clientWidth, 800);
    EXPECT_EQ(WindowMode().clientHeight, 600);
}

TEST(DisplayModeTest, TheWideMappingFollowsTheSwitch) {
    g_FullScreen = 1;
    SetDisplayMode(false, true, 1280, 720);
    struct Case {
        int32_t wx, wy;
        bool inside;
        int32_t gx, gy;
    } cases[] = {{160, 0, true, 0, 0},
                 {1119, 719, true, 799, 599},
                 {1121, 10, false, 1121, 10},
                 {159, 10, false, 159, 10}};
    for (const Case& c : cases) {
        int32_t x = c.wx;
        int32_t y = c.wy;
        // Inside the picture the border is taken off and the rest divided by the scale: (1119 -
        // 160) / 1.2 is 799.2, giving 799, and 719 / 1.2 gives 599. A point on a bar returns false
        // and keeps its window coordinates.
        EXPECT_EQ(MapWindowToGame(&x, &y), c.inside) << c.wx;
        EXPECT_EQ(x, c.gx);
        EXPECT_EQ(y, c.gy);
    }
    // Back to the plain full screen: a point on the picture stays as it is, one below it lies
    // on a bar.
    SetDisplayMode(false, false, 800, 600);
    int32_t x = 100;
    int32_t y = 500;
    EXPECT_TRUE(MapWindowToGame(&x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 500);
    y = 700;
    EXPECT_FALSE(MapWindowToGame(&x, &y));
    EXPECT_EQ(y, 700);
    SetDisplayMode(true, false, 800, 600);
    g_FullScreen = 0;
}

TEST(DisplayModeTest, OnlyWideDesktopsOfferTheWideMode) {
    struct Case {
        int32_t w, h;
        bool squarish;
    } cases[] = {{1280, 1024, true}, {1920, 1080, false}, {1024, 768, true},   {1400, 1050, true},
                 {1366, 768, false}, {800, 600, true},    {2560, 1080, false}, {0, 0, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsFourByThreeOrFiveByFour(c.w, c.h), c.squarish) << c.w << " x " << c.h;
    }
}

TEST(DisplayModeTest, EnteringAndLeavingFullScreen) {
    // The wide option is on, so the forced desktop shape is what has to keep the wide mode out.
    g_WideOption = 1;
    ForceDesktop4by3(); // as when the screen texture could not be made
    EnterFullScreen();
    EXPECT_EQ(g_FullScreen, 1);
    EXPECT_TRUE(WindowMode().fullScreen);
    EXPECT_TRUE(IsDesktop4by3()) << "the desktop read again keeps the forced shape";
    EXPECT_EQ(g_WideScreen, 0);
    LeaveFullScreen(MINIMISE_WINDOW);
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_FALSE(WindowMode().fullScreen);
    EXPECT_EQ(g_WideScreen, 0);
    EXPECT_FLOAT_EQ(g_WideBorder, 0.0f);
    g_WideOption = 0;
    ForceDesktop4by3(false);
}

} // namespace

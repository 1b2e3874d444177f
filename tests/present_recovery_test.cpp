// The presenter on the dummy video driver, read back as shown: the last frame after the
// renderer is lost and made again, the 1024 x 1024 fallback texture, and the movie layer fed
// from another thread, inline and over the whole picture with no frame posted.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "movie/texture_movie.h"
#include "render/effects.h"
#include "tests/support/display_fixture.h"

namespace {

constexpr int W = 800;
constexpr int H = 600;

struct Bgr {
    uint8_t b, g, r;
};

class PresentRecoveryTest : public DummyDisplayTest {
  protected:
    void SetUp() override {
        DummyDisplayTest::SetUp();
        PresentKeepScreen(true);
    }
    void TearDown() override {
        PresentKeepScreen(false);
        PresentRefuseTextureSize(0, 0);
        StoreField(g_MovieFlags, 0);
        DummyDisplayTest::TearDown();
    }
    // A frame whose pixel (x, y) from the top is B = x, G = y, R = 77 (bytes wrap).
    static std::vector<uint8_t> Frame() {
        std::vector<uint8_t> frame(static_cast<size_t>(W) * H * 3 + 8);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                uint8_t* p = &frame[(static_cast<size_t>(H - 1 - y) * W + x) * 3];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 77;
            }
        }
        return frame;
    }
    static Bgr Shown(int x, int y) {
        int w = 0;
        int h = 0;
        const std::vector<uint8_t> screen = PresentKeptScreen(&w, &h);
        if (x < 0 || y < 0 || x >= w || y >= h) {
            ADD_FAILURE() << "no screen pixel " << x << ", " << y << " in " << w << " x " << h;
            return {0, 0, 0};
        }
        const uint8_t* p = &screen[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static void ExpectFrameShown() {
        int w = 0;
        int h = 0;
        PresentKeptScreen(&w, &h);
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
        for (const auto& [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {123, 456}, {799, 599}}) {
            const Bgr p = Shown(x, y);
            EXPECT_EQ(p.b, static_cast<uint8_t>(x)) << x << ", " << y;
            EXPECT_EQ(p.g, static_cast<uint8_t>(y)) << x << ", " << y;
            EXPECT_EQ(p.r, 77) << x << ", " << y;
        }
    }
    // A w x h movie picture of one colour, posted from a thread of its own.
    static void PostMovieFromThread(int w, int h, Bgr colour) {
        std::thread decoder([=] {
            std::vector<uint8_t> picture(static_cast<size_t>(w) * h * 4);
            for (size_t i = 0; i < picture.size(); i += 4) {
                picture[i] = colour.b;
                picture[i + 1] = colour.g;
                picture[i + 2] = colour.r;
                picture[i + 3] = 255;
            }
            PostMoviePicture(picture.data(), w, h, w * 4);
        });
        decoder.join();
    }
};

TEST_F(PresentRecoveryTest, TheLastFrameShowsAfterTheRendererIsMadeAgain) {
    const std::vector<uint8_t> frame = Frame();
    PresentPostFrame(frame.data(), W, H);
    PresentFrameDirect3D();
    ExpectFrameShown();
    const uint64_t rebuilds = PresentMode().rebuilds;

    // The device goes; the next present makes it again and shows the last frame, though no
    // new frame came.
    PresentKeepScreen(false);
    PresentKeepScreen(true);
    PresentSimulateDeviceLoss();
    EXPECT_TRUE(PresentDeviceLost());
    PresentFrameDirect3D();
    EXPECT_FALSE(PresentDeviceLost());
    EXPECT_EQ(PresentMode().rebuilds, rebuilds + 1);
    ExpectFrameShown();
}

TEST_F(PresentRecoveryTest, RecoveryPutsTheFullScreenModeBack) {
    WindowSetDesktopSize(1920, 1080);
    g_WideOption = 1;
    ASSERT_TRUE(EnterFullScreen());
    ASSERT_EQ(g_WideScreen, 1);
    const uint64_t rebuilds = PresentMode().rebuilds;
    EXPECT_TRUE(RestoreLostDevice()) << "nothing lost: nothing to do";
    EXPECT_EQ(PresentMode().rebuilds, rebuilds);
    PresentSimulateDeviceLoss();
    EXPECT_TRUE(RestoreLostDevice());
    EXPECT_EQ(PresentMode().rebuilds, rebuilds + 1);
    EXPECT_EQ(g_WideScreen, 1);
    EXPECT_FLOAT_EQ(g_WideBorder, 160.0f);
    EXPECT_EQ(PresentMode().logicalWidth, 1280);
    EXPECT_EQ(PresentMode().logicalHeight, 720);
    EXPECT_TRUE(PresentMode().smooth);
}

TEST_F(PresentRecoveryTest, TheFallbackTextureHoldsTheFrameAndForbidsTheWideMode) {
    WindowSetDesktopSize(1920, 1080);
    PresentRefuseTextureSize(W, H);
    ASSERT_EQ(CreateDirect3D(W, H, true), PRESENT_CREATED);
    EXPECT_TRUE(PresentUsesFallbackTexture());
    ReadDesktopSize();
    EXPECT_TRUE(IsDesktop4by3()) << "no wide mode with the frame in a larger texture";
    const std::vector<uint8_t> frame = Frame();
    PresentPostFrame(frame.data(), W, H);
    PresentFrameDirect3D();
    ExpectFrameShown();

    // A presenter that can make the frame's own texture offers the wide mode again.
    PresentRefuseTextureSize(0, 0);
    ASSERT_EQ(CreateDirect3D(W, H, true), PRESENT_CREATED);
    EXPECT_FALSE(PresentUsesFallbackTexture());
    EXPECT_FALSE(IsDesktop4by3());
}

TEST_F(PresentRecoveryTest, MoviePicturesFromAnotherThreadShowOverTheFrame) {
    const std::vector<uint8_t> frame = Frame();
    PresentPostFrame(frame.data(), W, H);
    PresentFrameDirect3D();

    // Inline: the top-left 320 x 240 of the movie texture at the movie rectangle.
    EffectSlot& movie = g_EffectSlots[FX_MOVIE];
    StoreField(movie.p0, 100);
    StoreField(movie.p1, 50);
    StoreField(g_MovieFlags, MOVIE_INLINE);
    const Bgr green{10, 200, 30};
    PostMovieFromThread(320, 240, green);
    PresentFrameDirect3D();
    struct Point {
        int x, y;
        bool movie;
    } points[] = {{100, 50, true}, {419, 289, true},  {250, 100, true},
                  {99, 50, false}, {420, 100, false}, {100, 290, false}};
    for (const Point& p : points) {
        const Bgr shown = Shown(p.x, p.y);
        if (p.movie) {
            EXPECT_EQ(shown.g, 200) << p.x << ", " << p.y;
            EXPECT_EQ(shown.r, 30) << p.x << ", " << p.y;
        } else {
            EXPECT_EQ(shown.b, static_cast<uint8_t>(p.x)) << p.x << ", " << p.y;
            EXPECT_EQ(shown.r, 77) << p.x << ", " << p.y;
        }
    }

    // Full screen movie: no frame comes while it plays; its pictures cover the whole frame.
    StoreField(g_MovieFlags, MOVIE_FULL_SCREEN);
    ASSERT_TRUE(CreateFullMovieTexture(400, 300));
    const Bgr blue{220, 20, 5};
    PostMovieFromThread(400, 300, blue);
    PresentFrameDirect3D();
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) {
        const Bgr shown = Shown(x, y);
        EXPECT_EQ(shown.b, 220) << x << ", " << y;
        EXPECT_EQ(shown.g, 20) << x << ", " << y;
    }
    // The movie ends: the frame shows again.
    StoreField(g_MovieFlags, 0);
    PresentFrameDirect3D();
    ExpectFrameShown();
}

} // namespace

// Frame conversion, the mailbox between the render and main threads, and presentation through
// SDL's software renderer on the dummy video driver.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/present.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

namespace {

// A w x h frame, rows bottom-up, B, G, R bytes; pixel (x, row) from the bottom holds
// B = 10 * x + row, G = 100 + row, R = 200 + x.
std::vector<uint8_t> MakeFrame(int w, int h) {
    std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3 + 8, 0xEE);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &frame[(static_cast<size_t>(row) * w + x) * 3];
            p[0] = static_cast<uint8_t>(10 * x + row);
            p[1] = static_cast<uint8_t>(100 + row);
            p[2] = static_cast<uint8_t>(200 + x);
        }
    }
    return frame;
}

TEST(PresentConvertTest, BottomRowBecomesTopRowAsBgrOpaque) {
    const uint8_t src[] = {
        // bottom row (row 0 in memory): 3 pixels
        1,
        2,
        3,
        4,
        5,
        6,
        7,
        8,
        9,
        // row 1
        11,
        12,
        13,
        14,
        15,
        16,
        17,
        18,
        19,
    };
    constexpr int PITCH = 16; // 12 bytes of pixels, 4 bytes of padding left alone
    std::vector<uint8_t> dst(PITCH * 2, 0xAA);
    ConvertFrameToUpright(src, 3, 2, dst.data(), PITCH);
    const std::vector<uint8_t> expected = {
        11, 12, 13, 255, 14, 15, 16, 255, 17, 18, 19, 255, 0xAA, 0xAA, 0xAA, 0xAA,
        1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255, 0xAA, 0xAA, 0xAA, 0xAA,
    };
    EXPECT_EQ(dst, expected);
}

TEST(PresentConvertTest, OddSizedFrameMatchesPixelByPixel) {
    constexpr int W = 5;
    constexpr int H = 3;
    const std::vector<uint8_t> frame = MakeFrame(W, H);
    std::vector<uint8_t> dst(W * 4 * H, 0);
    ConvertFrameToUpright(frame.data(), W, H, dst.data(), W * 4);
    for (int y = 0; y < H; ++y) {
        const int row = H - 1 - y;
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &dst[(y * W + x) * 4];
            EXPECT_EQ(p[0], 10 * x + row);
            EXPECT_EQ(p[1], 100 + row);
            EXPECT_EQ(p[2], 200 + x);
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(PresentMailboxTest, NewestPostedFrameIsKeptAndTakenOnce) {
    PresentShutdown();
    PresentPump(); // take whatever an earlier test left
    const uint64_t posted = PresentPostedCount();
    const uint64_t shown = PresentShownCount();
    const std::vector<uint8_t> first = MakeFrame(4, 2);
    std::vector<uint8_t> second = MakeFrame(4, 2);
    second[0] = 0x42;
    PresentPostFrame(first.data(), 4, 2);
    PresentPostFrame(second.data(), 4, 2);
    EXPECT_EQ(PresentPostedCount(), posted + 2);
    int w = 0;
    int h = 0;
    std::vector<uint8_t> last = PresentLastFrame(&w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(last, std::vector<uint8_t>(second.begin(), second.begin() + 4 * 2 * 3));

    // Without a renderer the pump still takes the newest frame, once.
    EXPECT_TRUE(PresentPump());
    EXPECT_FALSE(PresentPump());
    EXPECT_EQ(PresentShownCount(), shown + 1);
    last = PresentLastFrame(&w, &h);
    EXPECT_EQ(last[0], 0x42);

    PresentPostFrame(nullptr, 4, 2);
    PresentPostFrame(first.data(), 0, 2);
    EXPECT_EQ(PresentPostedCount(), posted + 2);
    EXPECT_FALSE(PresentPump());
}

TEST(PresentMailboxTest, AFrameLikeTheNewestIsNotShownAgain) {
    PresentShutdown();
    PresentPump();
    const uint64_t shown = PresentShownCount();
    std::vector<uint8_t> frame = MakeFrame(4, 2);
    PresentPostFrame(frame.data(), 4, 2);
    EXPECT_TRUE(PresentPump());
    // The same bytes again, after the pump took them and while they are still pending.
    PresentPostFrame(frame.data(), 4, 2);
    EXPECT_FALSE(PresentPump());
    frame[5] ^= 1;
    PresentPostFrame(frame.data(), 4, 2);
    PresentPostFrame(frame.data(), 4, 2);
    EXPECT_TRUE(PresentPump());
    EXPECT_FALSE(PresentPump());
    // The same bytes as another size are another frame.
    PresentPostFrame(frame.data(), 2, 4);
    EXPECT_TRUE(PresentPump());
    EXPECT_EQ(PresentShownCount(), shown + 3);
}

TEST(PresentMailboxTest, RenderThreadPostsWhileMainThreadPumps) {
    PresentShutdown();
    PresentPump();
    const uint64_t posted = PresentPostedCount();
    std::atomic<bool> done{false};
    std::thread render([&done]() {
        std::vector<uint8_t> frame = MakeFrame(8, 8);
        for (int i = 0; i < 500; ++i) {
            frame[0] = static_cast<uint8_t>(i);
            PresentPostFrame(frame.data(), 8, 8);
        }
        done = true;
    });
    int taken = 0;
    while (!done) {
        taken += PresentPump() ? 1 : 0;
    }
    render.join();
    taken += PresentPump() ? 1 : 0;
    EXPECT_EQ(PresentPostedCount(), posted + 500);
    EXPECT_GE(taken, 1);
    EXPECT_LE(taken, 500);
    int w = 0;
    int h = 0;
    EXPECT_EQ(PresentLastFrame(&w, &h)[0], static_cast<uint8_t>(499));
}

// A real window and software renderer on the dummy video driver: the texture reaches the
// window surface upright.
class PresentSdlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(WindowDisplayAvailable());
        ASSERT_TRUE(WindowCreate("present test", 7, 5));
        ASSERT_TRUE(PresentInit(7, 5));
    }
    void TearDown() override {
        WindowDestroy();
        unsetenv("SDL_VIDEODRIVER");
    }
};

TEST_F(PresentSdlTest, PumpedFrameReachesTheWindowUpright) {
    const std::vector<uint8_t> frame = MakeFrame(7, 5);
    PresentPostFrame(frame.data(), 7, 5);
    ASSERT_TRUE(PresentPump());
    SDL_Renderer* renderer = SDL_GetRenderer(WindowSdlHandle());
    ASSERT_NE(renderer, nullptr);
    std::vector<uint8_t> pixels(7 * 5 * 4, 0);
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 7 * 4), 0)
        << SDL_GetError();
    std::vector<uint8_t> expected(7 * 5 * 4, 0);
    ConvertFrameToUpright(frame.data(), 7, 5, expected.data(), 7 * 4);
    EXPECT_EQ(pixels, expected);
}

TEST_F(PresentSdlTest, FramesOfAnotherSizeAndLogicalSizesStillPresent) {
    const std::vector<uint8_t> frame = MakeFrame(4, 3);
    PresentSetLogicalSize(8, 3); // letterboxed: the 4 x 3 frame is drawn 4 x 3 at x 2
    PresentPostFrame(frame.data(), 4, 3);
    EXPECT_TRUE(PresentPump());
    PresentSetLogicalSize(0, 0);
    EXPECT_FALSE(PresentPump()); // redrawn, but no new frame
    int w = 0;
    int h = 0;
    PresentLastFrame(&w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
}

TEST_F(PresentSdlTest, LogicalSizeLetterboxesTheFrameCentred) {
    // A 12 x 6 screen showing 4 x 3 frames: the frame is scaled to 8 x 6 at x 2, with black
    // bars left and right (the wide mode's 800 x 600 in 1280 x 720, in small).
    WindowDestroy();
    ASSERT_TRUE(WindowCreate("letterbox", 12, 6));
    ASSERT_TRUE(PresentInit(4, 3));
    PresentSetLogicalSize(12, 6);
    std::vector<uint8_t> frame(4 * 3 * 3 + 8);
    for (size_t i = 0; i + 2 < 4 * 3 * 3; i += 3) {
        frame[i] = 0x30;     // B
        frame[i + 1] = 0x60; // G
        frame[i + 2] = 0x90; // R
    }
    PresentPostFrame(frame.data(), 4, 3);
    ASSERT_TRUE(PresentPump());
    SDL_Renderer* renderer = SDL_GetRenderer(WindowSdlHandle());
    ASSERT_NE(renderer, nullptr);
    std::vector<uint32_t> pixels(12 * 6, 0x12345678u);
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 12 * 4), 0)
        << SDL_GetError();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            const uint32_t expected = x < 2 || x >= 10 ? 0xFF000000u : 0xFF906030u;
            EXPECT_EQ(pixels[y * 12 + x], expected) << x << "," << y;
        }
    }
}

} // namespace

// Layer buffers: sizes and layout constants of both screen sizes, the spare screens and the
// free sprite, and the render thread ended by its stop flag and a join.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/msgbox.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "render/render_thread.h"
#include "shell/game_state.h"

namespace {

// Keeps the render thread out of the way: the saved body is swapped for null, so
// CreateLayerBuffers starts no thread unless a test installs a body first. Teardown frees the
// buffers before it puts the globals back.
class LayersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MessageBoxRecord(true);
        savedBody_ = g_RenderThreadBody;
        // These tests choose the render thread's body themselves.
        g_RenderThreadBody = nullptr;
    }
    // Also runs after a failed ASSERT, when buffers or a running thread may be left over; after a
    // test that passed, this destroy is a second one.
    void TearDown() override {
        DestroyLayerBuffers();
        g_RenderThreadBody = savedBody_;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        g_QuitRequest = 0;
        MessageBoxClearRecorded();
        MessageBoxRecord(false);
    }
    void (*savedBody_)() = nullptr;
};

TEST_F(LayersTest, BuffersAndLayoutOfBothScreenSizes) {
    struct Case {
        int32_t w, h;
        ScreenLayout layout;
    };
    for (const Case& c : {Case{800, 600, {166, 101, 88, 24, 32, 32, 0}},
                          Case{640, 480, {100, 55, 62, 20, 24, 20, 0}}}) {
        // The size has to be set before the create call, since buffer sizes and layout values
        // follow from it.
        g_ScreenWidth = c.w;
        g_ScreenHeight = c.h;
        ASSERT_TRUE(CreateLayerBuffers());
        EXPECT_EQ(g_LayerWidth, c.w);
        EXPECT_EQ(g_LayerHeight, c.h);
        // For 800 x 600 this is 1440008 bytes, for 640 x 480 it is 921608.
        EXPECT_EQ(KnownBufferBytes(g_FrameBuffer), static_cast<size_t>(c.w * c.h * 3 + 8));
        EXPECT_EQ(KnownBufferBytes(g_DibBits), static_cast<size_t>(c.w * c.h * 3));
        EXPECT_EQ(KnownBufferBytes(g_OverlayMask), static_cast<size_t>(c.w * c.h * 4 + 10000));
        EXPECT_EQ(KnownBufferBytes(g_ReadBuffer), static_cast<size_t>(c.w * c.h * 4 + 10000));
        // The text layers do not follow the screen: 422408 bytes at both sizes.
        EXPECT_EQ(KnownBufferBytes(g_TextMask), 880u * 160 * 3 + 8);
        EXPECT_EQ(KnownBufferBytes(g_TextImage), 880u * 160 * 3 + 8);
        EXPECT_NE(g_DialogImage, nullptr);
        EXPECT_EQ(g_CellAdvance, c.layout.cellAdvance);
        EXPECT_EQ(g_CellSize, c.layout.cellSize);
        EXPECT_EQ(g_GlyphRows, c.layout.glyphRows);
        EXPECT_EQ(g_LineGap, c.layout.lineGap);
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].p5, c.layout.windowRows);
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_TEXT].p0, c.layout.textOriginX);
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_TEXT].p1, c.layout.textOriginY);

        ASSERT_TRUE(AllocateSpareScreens());
        for (uint8_t* spare : g_SpareScreens) {
            // 800 x 600 x 3, even when the screen is 640 x 480.
            EXPECT_EQ(KnownBufferBytes(spare), 1440000u);
        }
        ASSERT_TRUE(AllocateFreeSpriteBuffers(30, 20));
        // 30 x 20 pixels of 3 bytes.
        EXPECT_EQ(g_FreeSpriteBytes, 1800u);
        EXPECT_EQ(g_EffectParams[FREE_SPRITE_PARAM].p4, 30);
        EXPECT_EQ(g_EffectParams[FREE_SPRITE_PARAM].p5, 20);
        // Byte 4 is a sentinel: the clear must zero the four bytes before it and stop there.
        g_FrameBuffer[4] = 9;
        std::memset(g_FrameBuffer, 7, 4);
        ClearFrameBufferHead();
        EXPECT_EQ(g_FrameBuffer[0] | g_FrameBuffer[3], 0);
        EXPECT_EQ(g_FrameBuffer[4], 9);

        ASSERT_TRUE(DestroyLayerBuffers());
        EXPECT_EQ(g_FrameBuffer, nullptr);
        EXPECT_EQ(g_SpareScreens[0], nullptr);
        EXPECT_EQ(g_FreeSpriteImage, nullptr);
        // The pointer is null by now, and the lookup answers 0 for it.
        EXPECT_EQ(KnownBufferBytes(g_FrameBuffer), 0u);
    }
}

// Atomic because the render thread writes them while the test thread reads them.
std::atomic<int> s_BodyRuns{0};
std::atomic<bool> s_BodySawStop{false};

// A body that, like the compositor's loop, never blocks on the lock while it waits.
void LoopUntilStopped() {
    ++s_BodyRuns;
    while (!g_RenderThreadStop.load()) {
        // The destroying thread holds this lock while it joins, so a blocking lock() here would
        // leave both threads waiting for each other.
        if (g_StateLock.try_lock()) {
            g_StateLock.unlock();
        }
        std::this_thread::yield();
    }
    s_BodySawStop = true;
}

TEST_F(LayersTest, DestroyEndsTheRenderThreadByItsFlagAndAJoin) {
    ASSERT_TRUE(CreateLayerBuffers());
    EXPECT_FALSE(RenderThreadRunning()); // no body: nothing is started
    DestroyLayerBuffers();

    // Must be installed before the create call, which is what starts the thread.
    g_RenderThreadBody = LoopUntilStopped;
    ASSERT_TRUE(CreateLayerBuffers());
    EXPECT_TRUE(RenderThreadRunning());
    {
        // Shut-down holds the lock while the buffers go.
        StateLockGuard lock(g_StateLock);
        ASSERT_TRUE(DestroyLayerBuffers());
    }
    EXPECT_FALSE(RenderThreadRunning());
    // Read after the join, so the body has already returned and the value is final.
    EXPECT_TRUE(s_BodySawStop.load());
    EXPECT_EQ(s_BodyRuns.load(), 1);
}

} // namespace

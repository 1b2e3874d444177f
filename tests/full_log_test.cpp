// The full-screen log: when it opens, which records fill its rows, the arrows' limits, the
// voice buttons (only for rows with a voice), the hover, closing, and drawing the rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/window_buttons.h"
#include "render/cpu.h"
#include "render/layers.h"
#include "render/layout.h"
#include "render/render_thread.h"
#include "shell/game_state.h"
#include "tests/compose_fixture.h"
#include "tests/message_fixture.h"
#include "text/full_log.h"
#include "text/message_records.h"

namespace {

class FullLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The frames are drawn here only: no render thread of the layers' own beside them.
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        g_RenderEnabled = 0;
        ASSERT_TRUE(text_.Open());
        ProbeCpu();
        CreateLayerBuffers();
        ClearMessageHistory();
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 1;
        g_SystemLock = 0;
        ASSERT_TRUE(SetFullLogMode(0));
    }
    void TearDown() override {
        FreeFullLog();
        g_FullLogOn = 0;
        DestroyLayerBuffers();
        ClearMessageHistory();
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 0;
        g_QuitRequest = 0;
        g_RenderThreadBody = savedBody_;
    }
    // History records 1..n: record k holds k % 5 + 1 full-width characters; every third
    // has a voice, every odd one a name.
    static void History(int32_t n) {
        ClearMessageHistory();
        for (int32_t k = 1; k <= n && k < MESSAGE_HISTORY_SIZE; ++k) {
            MessageRecord& m = g_MessageHistory[k];
            std::string text;
            for (int32_t c = 0; c < k % 5 + 1; ++c) {
                text += "\x82\xA0";
            }
            std::snprintf(m.text, sizeof m.text, "%s", text.c_str());
            std::memset(m.colour, 200, 3);
            m.voiceIndex = k % 3 == 0 ? k : 0;
            m.voiceCharacter = 2;
            m.nameId = k % 2;
        }
    }
    // The record shown in slot s.
    static int32_t Shown(int32_t slot) { return g_FullLogTop + slot; }
    static const FullLogRow& RowOfSlot(int32_t slot) {
        return g_FullLogRows[(g_FullLogScroll + slot) % FULL_LOG_ROWS];
    }
    BoxFontText text_;
    void (*savedBody_)() = nullptr;
};

TEST_F(FullLogTest, OpensOnlyFromItsModesOnceTheMessageIsComplete) {
    History(6);
    struct Case {
        int32_t mode, clickWait;
        bool result, opened;
    } cases[] = {
        {MODE_MESSAGE, 1, true, true},       {MODE_MESSAGE, 0, true, false},
        {MODE_REPLAY, 0, true, false},       {MODE_BACKLOG, 0, true, true},
        {MODE_CHOICE_3, 0, true, true},      {MODE_CHOICE_4, 0, false, false},
        {MODE_SELECT_WINDOW, 0, true, true}, {MODE_MENU, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " wait " << c.clickWait);
        g_GameMode = c.mode;
        g_ClickWait = c.clickWait;
        EXPECT_EQ(OpenFullLog(), c.result);
        EXPECT_EQ(g_GameMode, c.opened ? MODE_FULL_LOG : c.mode);
        if (c.opened) {
            EXPECT_EQ(g_FullLogReturnMode, c.mode);
            EXPECT_TRUE(CloseFullLog());
            EXPECT_EQ(g_GameMode, c.mode);
        }
    }
}

TEST_F(FullLogTest, RowsHoldRecordsOneToFourAndEmptyRecordsDrawNothing) {
    History(2);
    ASSERT_TRUE(OpenFullLog());
    EXPECT_GT(RowOfSlot(0).count, 0);
    EXPECT_GT(RowOfSlot(1).count, 0);
    EXPECT_EQ(RowOfSlot(2).count, 0);
    EXPECT_EQ(RowOfSlot(3).count, 0);
    EXPECT_EQ(RowOfSlot(1).nameId, 0);
    EXPECT_EQ(RowOfSlot(0).nameId, 1);
    // The older arrow does nothing when the next older record has no text.
    EXPECT_TRUE(ClickFullLog(760, 40));
    EXPECT_EQ(g_FullLogTop, 1);
}

TEST_F(FullLogTest, TheArrowsScrollWithinTheHistory) {
    History(70);
    ASSERT_TRUE(OpenFullLog());
    EXPECT_TRUE(ClickFullLog(760, 550)); // newer at the newest: nothing
    EXPECT_EQ(g_FullLogTop, 1);
    for (int i = 0; i < 100; ++i) {
        ClickFullLog(736, 21);
    }
    // The top slot never shows a record past 62.
    EXPECT_EQ(g_FullLogTop + FULL_LOG_ROWS - 1, 62);
    for (int32_t slot = 0; slot < FULL_LOG_ROWS; ++slot) {
        const int32_t record = Shown(slot);
        EXPECT_EQ(RowOfSlot(slot).count, record % 5 + 1) << "slot " << slot;
        EXPECT_EQ(RowOfSlot(slot).voiceIndex, record % 3 == 0 ? record : 0);
    }
    ClickFullLog(798, 578);
    EXPECT_EQ(g_FullLogTop, 58);
    EXPECT_EQ(RowOfSlot(0).count, 58 % 5 + 1);
    EXPECT_EQ(RowOfSlot(0).voiceIndex, 0);
    EXPECT_EQ(RowOfSlot(1).voiceIndex, 0);
    EXPECT_EQ(RowOfSlot(2).voiceIndex, 60);
}

TEST_F(FullLogTest, OnlyRowsWithAVoiceLightTheirButton) {
    History(4); // record 3 (slot 2) has a voice
    ASSERT_TRUE(OpenFullLog());
    struct Case {
        int32_t x, y;
        bool shown;
        int32_t hoverY;
    } cases[] = {
        {720, 463 - 146 * 2, true, 451 - 146 * 2}, // slot 2's button
        {720, 463, false, 0},                      // slot 0: no voice
        {711, 452 - 146 * 2, true, 451 - 146 * 2}, // the corner inside
        {710, 463 - 146 * 2, false, 0},            // the edge outside
        {720, 451 - 146 * 2, false, 0},
        {760, 40, true, 20},   // older arrow
        {760, 550, true, 515}, // newer arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_TRUE(HoverFullLog(c.x, c.y));
        EXPECT_EQ(g_FullLogHover.shown, c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(g_FullLogHover.y, c.hoverY);
        }
    }
}

TEST_F(FullLogTest, DrawingShowsTheRowsOverTheSnapshot) {
    History(1);
    ASSERT_TRUE(OpenFullLog());
    std::memset(g_FrameBuffer, 0x40, ScreenBytes());
    ASSERT_TRUE(DrawFullLog());
    // The snapshot (the frame composed when the log opened) covers the whole frame...
    const auto at = [](int32_t x, int32_t y) {
        return g_FrameBuffer[(static_cast<size_t>(g_LayerHeight - 1 - y) * g_LayerWidth + x) * 3];
    };
    EXPECT_NE(at(300, 300), 0x40);
    // ...and the row's text (colour 200) stands in slot 0, from x 10 below y 476.
    int32_t lit = 0;
    for (int32_t y = 470; y < 476 + 40; ++y) {
        for (int32_t x = 5; x < 60; ++x) {
            lit += at(x, y) >= 150 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 0) << "the row's text is drawn";
    // Nothing of it in slot 1's rows.
    int32_t above = 0;
    for (int32_t y = 470 - 146; y < 476 + 40 - 146; ++y) {
        for (int32_t x = 5; x < 60; ++x) {
            above += at(x, y) >= 150 ? 1 : 0;
        }
    }
    EXPECT_EQ(above, 0);
}

// The frame the log draws now, as a hash.
uint64_t LogFrame() {
    std::memset(g_FrameBuffer, 0, ScreenBytes());
    DrawFullLog();
    return FrameHash(g_FrameBuffer, ScreenBytes());
}

TEST_F(FullLogTest, ScrollingToTheOldestAndBackDrawsTheOpeningFrameAgain) {
    History(70);
    std::memset(g_SystemImage, 90, ScreenBytes());
    std::memset(g_SystemMask, 255, ScreenBytes());
    ASSERT_TRUE(OpenFullLog());
    const uint64_t opened = LogFrame();
    for (int i = 0; i < 70; ++i) {
        ClickFullLog(760, 40);
    }
    EXPECT_EQ(g_FullLogTop, 59);
    EXPECT_NE(LogFrame(), opened);
    for (int i = 0; i < 70; ++i) {
        ClickFullLog(760, 540);
    }
    EXPECT_EQ(g_FullLogTop, 1);
    EXPECT_EQ(LogFrame(), opened);
}

TEST_F(FullLogTest, AVoiceButtonIsDrawnOnlyForAVoicedRow) {
    std::memset(g_SystemImage, 90, ScreenBytes());
    std::memset(g_SystemMask, 255, ScreenBytes());
    History(1);
    g_MessageHistory[1].voiceIndex = 0;
    ASSERT_TRUE(OpenFullLog());
    DrawFullLog();
    const std::vector<uint8_t> silent(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
    CloseFullLog();
    g_MessageHistory[1].voiceIndex = 5;
    ASSERT_TRUE(OpenFullLog());
    DrawFullLog();
    // The frames differ in the button's 24 x 22 pixels at (710, 452) only.
    int32_t inside = 0;
    int32_t outside = 0;
    for (int32_t y = 0; y < g_LayerHeight; ++y) {
        for (int32_t x = 0; x < g_LayerWidth; ++x) {
            const size_t at = (static_cast<size_t>(g_LayerHeight - 1 - y) * g_LayerWidth + x) * 3;
            const bool differs = std::memcmp(silent.data() + at, g_FrameBuffer + at, 3) != 0;
            const bool button = x >= 710 && x < 734 && y >= 452 && y < 474;
            (button ? inside : outside) += differs ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(FullLogTest, ARowHoldsThreeLinesOfText) {
    // 100 cells would run a fourth line of slot 0 from y 572 below the frame's end.
    const auto frameWith = [](int32_t cells) {
        ClearMessageHistory();
        std::string text;
        for (int32_t c = 0; c < cells; ++c) {
            text += "\x82\xA0";
        }
        MessageRecord& m = g_MessageHistory[1];
        std::snprintf(m.text, sizeof m.text, "%s", text.c_str());
        std::memset(m.colour, 200, 3);
        g_GameMode = MODE_MESSAGE;
        std::memset(g_FrameBuffer, 0, ScreenBytes()); // the snapshot starts from it
        EXPECT_TRUE(OpenFullLog());
        EXPECT_LE(g_FullLogRows[0].count, 78);
        const uint64_t hash = LogFrame();
        CloseFullLog();
        return hash;
    };
    const uint64_t full = frameWith(78);
    EXPECT_EQ(g_FullLogRows[0].count, 78);
    EXPECT_EQ(frameWith(100), full);
}

TEST_F(FullLogTest, ANameOutsideTheAtlasDrawsNoPlate) {
    std::memset(g_NameAtlasImage, 77, ScreenBytes());
    std::memset(g_NameAtlasMask, 255, ScreenBytes());
    const auto frameWith = [](int32_t nameId) {
        History(1);
        g_MessageHistory[1].nameId = nameId;
        g_GameMode = MODE_MESSAGE;
        std::memset(g_FrameBuffer, 0, ScreenBytes()); // the snapshot starts from it
        EXPECT_TRUE(OpenFullLog());
        const uint64_t hash = LogFrame();
        CloseFullLog();
        return hash;
    };
    g_EffectSlots[FX_NAME_PLATE].p4 = 256;
    const uint64_t none = frameWith(0);
    EXPECT_NE(frameWith(1), none) << "name 1's plate is drawn";
    // Name 52's cell starts at y 576: its 34 rows would reach past the atlas.
    for (const int32_t name : {52, 55, 1000000, -4}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(frameWith(name), none);
    }
    g_EffectSlots[FX_NAME_PLATE].p4 = 0;
}

TEST_F(FullLogTest, ASecondSetFullLogModeKeepsTheBuffers) {
    History(2);
    uint8_t* const image = g_FullLogRows[0].image;
    uint8_t* const mask = g_FullLogRows[3].mask;
    ASSERT_TRUE(SetFullLogMode(0));
    EXPECT_EQ(g_FullLogRows[0].image, image);
    EXPECT_EQ(g_FullLogRows[3].mask, mask);
    ASSERT_TRUE(OpenFullLog());
    EXPECT_EQ(g_GameMode, MODE_FULL_LOG);
}

TEST_F(FullLogTest, TheSmallScreenHasNoLog) {
    FreeFullLog();
    g_FullLogOn = 0;
    DestroyLayerBuffers();
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    ApplyLayoutConstants(640);
    ASSERT_TRUE(CreateLayerBuffers());
    History(4);
    EXPECT_TRUE(SetFullLogMode(0));
    EXPECT_FALSE(IsFullLogOn());
    EXPECT_TRUE(OpenFullLog());
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    DestroyLayerBuffers();
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    ApplyLayoutConstants(800);
    ASSERT_TRUE(CreateLayerBuffers());
}

TEST_F(FullLogTest, NothingOpensWhileTheLogIsOff) {
    FreeFullLog();
    g_FullLogOn = 0;
    History(4);
    EXPECT_TRUE(OpenFullLog());
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_FALSE(IsFullLogOn());
}

} // namespace

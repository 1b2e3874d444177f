// The choice presentation: the countdown of a timed choice on the manual clock, the time-out
// and its branch in both kinds of choice mode, the unrolling marker, and a shown panel
// against pixels computed here from the blend arithmetic (with plates clipped at the edge).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "render/choice_layers.h"
#include "render/cpu.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/overlays.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/frame_loop.h"
#include "shell/game_state.h"
#include "text/message_records.h"

namespace {

constexpr int32_t W = 800;
constexpr int32_t H = 600;
// Three bytes per pixel, with no padding between rows.
constexpr size_t BYTES = static_cast<size_t>(W) * H * 3;

// One blend step from d towards s. The product is kept to 16 bits, so a negative difference wraps
// and the final cast brings it back: s 0, d 200, f 128 gives -25600, then 39936, then 156, and 200
// + 156 ends as 100. Full strength is 255/256, so 200 over black at 255 gives 199.
uint8_t RefStep(uint8_t s, uint8_t d, int32_t f) {
    const uint16_t w = static_cast<uint16_t>((static_cast<int32_t>(s) - d) * f);
    return static_cast<uint8_t>(d + (w >> 8));
}

// Rows are stored from the bottom up: y 0 is the last row in memory. The end of row y is therefore
// followed by the start of row y - 1.
size_t At(int32_t x, int32_t y) {
    return (static_cast<size_t>(H - 1 - y) * W + x) * 3;
}

// Points the layer globals at buffers the fixture owns, filled with a known pattern, so that
// expected pixels can be worked out from the same bytes.
class ChoiceLayersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ProbeCpu();
        ClockUseManual(true);
        ClockSetManual(1000);
        saved_ = {g_FrameBuffer, g_SystemImage, g_SystemMask, g_OverlayMask};
        savedW_ = g_LayerWidth;
        savedH_ = g_LayerHeight;
        savedWide_ = g_WideLayerBytes;
        savedScript_ = {g_ScriptImageBase, g_ScriptImageEnd, g_ScriptPointer};
        frame_.assign(BYTES, 0);
        system_.resize(BYTES);
        systemMask_.resize(BYTES);
        for (size_t i = 0; i < BYTES; ++i) {
            // Neighbouring bytes differ, so a copy shifted by a pixel or a channel shows. The mask
            // changes by whole pixels: one in five is 128, the others 255.
            system_[i] = static_cast<uint8_t>(i * 7 + 3);
            systemMask_[i] = static_cast<uint8_t>((i / 3) % 5 == 0 ? 128 : 255);
        }
        // Four bytes per pixel, 1920000 in total, and some room beyond that.
        overlay_.assign(BYTES * 4 / 3 + 10000, 0);
        g_FrameBuffer = frame_.data();
        g_SystemImage = system_.data();
        g_SystemMask = systemMask_.data();
        g_OverlayMask = overlay_.data();
        g_WideLayerBytes = overlay_.size();
        g_LayerWidth = W;
        g_LayerHeight = H;
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearMenuTables();
        ClearMessageHistory();
        g_GameMode = MODE_CHOICE_2;
        g_ActiveEffect = 0;
        g_ResumeScript = 0;
        g_ChoiceTimer = 0;
        g_BacklogView = 1;
    }
    // The globals go back before the vectors they point into are destroyed. The order has to match
    // the one in SetUp.
    void TearDown() override {
        g_FrameBuffer = saved_[0];
        g_SystemImage = saved_[1];
        g_SystemMask = saved_[2];
        g_OverlayMask = saved_[3];
        g_LayerWidth = savedW_;
        g_LayerHeight = savedH_;
        g_WideLayerBytes = savedWide_;
        g_ScriptImageBase = savedScript_[0];
        g_ScriptImageEnd = savedScript_[1];
        g_ScriptPointer = savedScript_[2];
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearMenuTables();
        g_GameMode = MODE_MESSAGE;
        g_ChoiceTimer = 0;
        ClockUseManual(false);
    }
    void UseScript(const std::string& text) {
        // Copied into a member, because the three globals keep raw pointers after the argument is
        // gone. Another call replaces the text and sets the pointers anew.
        script_ = text;
        const auto* base = reinterpret_cast<const uint8_t*>(script_.data());
        g_ScriptImageBase = base;
        g_ScriptImageEnd = base + script_.size();
        g_ScriptPointer = base;
    }
    // A timed choice whose plates slid in (presentation 2) with its bar counting.
    static void ArmTimedChoice(int32_t mode, int32_t period) {
        g_GameMode = mode;
        g_EffectSlots[FX_CHOICE_PANEL].level = 2;
        g_EffectSlots[FX_CHOICE_PANEL].kind = 1;
        MenuObject& bar = g_MenuObjects[CHOICE_TIME_BAR];
        bar = MenuObject{0, 400, 800, 32, 0, 340, 0, 30, 0x01, 0, 0, period};
        g_MenuObjects[CHOICE_MARKER] = bar;
        g_MenuObjects[CHOICE_MARKER].sourceY = 372;
        g_MenuObjects[CHOICE_MARKER].kind = 0;
        SetChoiceBlinkStep(30);
    }
    // Pips drawn in the frame: a pip pixel differs from the cleared frame.
    int32_t PipsDrawn() const {
        int32_t n = 0;
        for (int32_t i = 0; i < 30; ++i) {
            // Pips are 16 pixels apart and counted from the right: pip 0 is sampled at x 628, pip
            // 29 at x 164.
            const size_t p = At(627 - 16 * i + 1, 407);
            if (frame_[p] != 0 || frame_[p + 1] != 0 || frame_[p + 2] != 0) {
                ++n;
            }
        }
        return n;
    }
    // The first byte of the bar alone at (x, y), drawn at 255 over black.
    uint8_t BarOnly(int32_t x, int32_t y) const {
        // Frame row 400 shows image row 340. The blend has two steps, first the mask and then the
        // level, and each loses a little: 200 with a mask of 255 gives 199, and the level then
        // gives 198.
        const size_t s = At(x, 340 + (y - 400));
        return RefStep(RefStep(system_[s], 0, systemMask_[s]), 0, 255);
    }
    std::vector<uint8_t> frame_, system_, systemMask_, overlay_;
    std::vector<uint8_t*> saved_;
    std::vector<const uint8_t*> savedScript_;
    int32_t savedW_ = 0, savedH_ = 0;
    size_t savedWide_ = 0;
    std::string script_;
};

// Thirty pips for thirty counts, one fewer after each period of 3 ticks. The strip blinks with the
// count: seen at odd counts, gone at even ones.
TEST_F(ChoiceLayersTest, CountdownPipsStripAndRunningOut) {
    ArmTimedChoice(MODE_CHOICE_2, 3);
    MenuObject& bar = g_MenuObjects[CHOICE_TIME_BAR];
    for (int32_t count = 30; count > 0; --count) {
        // Asserted, since once the count is off the later comparisons mean nothing.
        ASSERT_EQ(bar.count, count);
        std::fill(frame_.begin(), frame_.end(), 0);
        // The bar at level 0 leaves no pixels of its own, and neither does the strip: the
        // strip is seen at level 255 against a frame of the bar alone.
        bar.value = 0;
        DrawChoiceLayers();
        EXPECT_EQ(PipsDrawn(), count);
        bar.value = 255;
        std::fill(frame_.begin(), frame_.end(), 0);
        DrawChoiceLayers();
        const bool strip = frame_[At(700, 401)] != BarOnly(700, 401);
        EXPECT_EQ(strip, count % 2 != 0) << count;
        for (int t = 0; t < 3; ++t) {
            TickChoiceBlink();
        }
    }
    // Reaching 0 is not yet the time-out. The bar keeps kind 0x01 for one more full period, so the
    // count of 0 stays on screen as long as the others did.
    EXPECT_EQ(bar.count, 0);
    EXPECT_EQ(bar.kind, 0x01);
    TickChoiceBlink();
    TickChoiceBlink();
    EXPECT_EQ(bar.kind, 0x01);
    TickChoiceBlink(); // one period after the count reached 0
    EXPECT_EQ(bar.kind, 0x10);
}

// Four ticks at period 2 take two steps, 30 to 28. Both four-answer modes and the message mode
// leave the count alone. A negative period acts like 0: three ticks give 27.
TEST_F(ChoiceLayersTest, CountRunsOnlyWhereItShould) {
    struct Case {
        int32_t mode, period, ticks, count;
    } cases[] = {
        {MODE_CHOICE_3B, 2, 4, 28}, {MODE_CHOICE_4, 1, 5, 30}, {MODE_CHOICE_4B, 1, 5, 30},
        {MODE_CHOICE_2, 0, 5, 25}, // a period of 0 counts a step a frame
        {MODE_CHOICE_2, -7, 3, 27}, {MODE_MESSAGE, 1, 5, 30},
    };
    for (const Case& c : cases) {
        ArmTimedChoice(c.mode, c.period);
        for (int t = 0; t < c.ticks; ++t) {
            TickChoiceBlink();
        }
        EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].count, c.count) << c.mode << "/" << c.period;
    }
}

// No answer is a branch of its own after the answers: two answers skip 3 marks (6 bytes), three
// skip 4 (8 bytes). The script has five marks, enough for both.
TEST_F(ChoiceLayersTest, TimeOutTakesTheBranchOfNoAnswer) {
    struct Case {
        int32_t mode;
        int32_t answers;
    } cases[] = {{MODE_CHOICE_2, 2}, {MODE_CHOICE_3, 3}, {MODE_CHOICE_2B, 2}, {MODE_CHOICE_3B, 3}};
    for (const Case& c : cases) {
        UseScript("a#b#c#d#e#f");
        ArmTimedChoice(c.mode, 1);
        // Set by hand, in place of ticking the whole countdown down.
        g_MenuObjects[CHOICE_TIME_BAR].kind = 0x10;
        UpdateOverlays();
        SCOPED_TRACE(c.mode);
        // The bar's kind tracks the stage: 0x01 counting, 0x10 run out, 0x02 pause with the marker
        // shown, 0x04 sliding out.
        EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].kind, 0x02);
        EXPECT_EQ(g_MenuObjects[CHOICE_MARKER].kind, 1);
        // ArmTimedChoice does not set the id, so the time-out derives it from the mode.
        EXPECT_EQ(g_EffectSlots[FX_CHOICE_PANEL].id, c.answers - 2);
        EXPECT_EQ(g_GameMode, MODE_CHOICE_SLIDE);
        EXPECT_EQ(g_ReturnMode, c.mode);
        EXPECT_EQ(g_BacklogView, 0);
        // Past answer count + 1 marks.
        EXPECT_EQ(g_ScriptPointer - g_ScriptImageBase, 2 * (c.answers + 1)) << c.answers;
        // The pause, then the slide-out.
        for (int t = 0; t < 29; ++t) {
            // The pause lasts 30 ticks: after 29 nothing has changed, and the next one starts the
            // same slide-out as a picked answer, with level 5 and plates of kind 4.
            TickChoiceBlink();
        }
        EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].kind, 0x02);
        TickChoiceBlink();
        EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].kind, 0x04);
        EXPECT_EQ(g_EffectSlots[FX_CHOICE_PANEL].level, 5);
        EXPECT_EQ(g_EffectSlots[FX_CHOICE_PANEL].kind, EFFECT_CHOICE_PANEL);
        EXPECT_EQ(g_ActiveEffect, FX_CHOICE_PANEL);
        EXPECT_EQ(g_MenuObjects[0].kind, 4);
    }
}

// While the window is hidden the run-out flag 0x10 is kept, not dropped, so the branch is taken on
// the first update after the choice is back. Taking it earlier would move the script behind a
// hidden window.
TEST_F(ChoiceLayersTest, TimeOutWaitsWhileNoChoiceIsOnScreen) {
    UseScript("a#b#c#d#e#f");
    ArmTimedChoice(MODE_CHOICE_2, 1);
    g_MenuObjects[CHOICE_TIME_BAR].kind = 0x10;
    g_GameMode = MODE_VIEW; // the window hidden
    UpdateOverlays();
    EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].kind, 0x10);
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageBase);
    EXPECT_EQ(g_GameMode, MODE_VIEW);
    g_GameMode = MODE_CHOICE_2; // shown again
    UpdateOverlays();
    EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].kind, 0x02);
    EXPECT_EQ(g_ScriptPointer - g_ScriptImageBase, 6);
}

// The marker moves on with each draw, so the number of DrawChoiceLayers calls is the animation's
// time here. It grows 8 rows a draw up to 32, swings 3 pixels up and down for 16 draws, then rests
// at 400.
TEST_F(ChoiceLayersTest, MarkerUnrollsThenBounces) {
    ArmTimedChoice(MODE_CHOICE_SLIDE, 1);
    MenuObject& marker = g_MenuObjects[CHOICE_MARKER];
    marker.kind = 1;
    marker.height = 0;
    g_MenuObjects[CHOICE_TIME_BAR].kind = 0x02;
    for (int32_t rows : {8, 16, 24, 32}) {
        DrawChoiceLayers();
        EXPECT_EQ(marker.height, rows);
        EXPECT_EQ(marker.y, 400);
    }
    for (int f = 0; f < 16; ++f) {
        DrawChoiceLayers();
        EXPECT_EQ(marker.y, f % 2 == 0 ? 397 : 403) << f;
    }
    DrawChoiceLayers();
    EXPECT_EQ(marker.y, 400);
    DrawChoiceLayers();
    EXPECT_EQ(marker.y, 400);
}

TEST_F(ChoiceLayersTest, ShownThreeAnswerPanelPixels) {
    g_GameMode = MODE_CHOICE_3;
    EffectSlot& panel = g_EffectSlots[FX_CHOICE_PANEL];
    panel.kind = 1;
    // An id of 1 means three answers, so the fourth plate set up below must not be drawn yet. It
    // is left out of the expected frame, and a stray pixel of it would count as a difference.
    panel.id = 1;
    panel.speed = 0;
    const int32_t rows[] = {168, 246, 324};
    for (int i = 0; i < 3; ++i) {
        g_MenuObjects[i] = MenuObject{76, rows[i], 664, 48, 76, 48, 0, 0, 1, 0, 0, 0};
    }
    // A fourth plate past the right edge: clipped to 16 pixels, nothing wraps.
    g_MenuObjects[3] = MenuObject{782, 20, 664, 48, 76, 48, 0, 0, 1, 0, 0, 0};
    DrawChoiceLayers();
    std::vector<uint8_t> want(BYTES, 0);
    for (int i = 0; i < 3; ++i) {
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 664; ++x) {
                const size_t d = At(76 + x, rows[i] + y);
                // The plates' source column is 76 too, so the same x serves both; the source rows
                // start at 48.
                const size_t s = At(76 + x, 48 + y);
                for (int c = 0; c < 3; ++c) {
                    want[d + c] = RefStep(RefStep(system_[s + c], 0, systemMask_[s + c]), 0, 255);
                }
            }
        }
    }
    // Compares the whole frame, so drawing outside the plates fails as well as a wrong pixel
    // inside them.
    size_t differing = 0;
    for (size_t i = 0; i < BYTES; ++i) {
        differing += want[i] != frame_[i];
    }
    EXPECT_EQ(differing, 0u);

    // The same with the fourth plate of a four-answer panel.
    panel.id = 2;
    std::fill(frame_.begin(), frame_.end(), 0);
    DrawChoiceLayers();
    for (int32_t y = 20; y < 68; ++y) {
        EXPECT_NE(frame_[At(782, y)] | frame_[At(797, y) + 2], 0) << y;
        EXPECT_EQ(frame_[At(798, y)] | frame_[At(799, y) + 2], 0) << y;
        // Bytes written past the end of row y would land at the left of row y - 1, so that is
        // where a wrap would show.
        EXPECT_EQ(frame_[At(0, y - 1)] | frame_[At(1, y - 1)], 0) << y; // no wrap
    }
}

} // namespace

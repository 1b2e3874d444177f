// Full-screen transitions: how many steps the rule fades and the slide take, what they leave in
// the buffers, and steps that could never end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/transitions.h"
#include "shell/game_state.h"

namespace {

constexpr int W = 800;
constexpr int H = 600;
constexpr size_t BYTES = size_t{W} * H * 3;

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ProbeCpu();
        saved_ = {g_RuleMask, g_OverlayMask, g_OverlayImage, g_BackgroundBuffer};
        g_ScreenWidth = W;
        g_ScreenHeight = H;
        rule_.assign(BYTES, 0);
        mask_.assign(BYTES, 0);
        overlay_.assign(BYTES, 200);
        background_.assign(BYTES, 10);
        // Rule bytes rise along each row: 0 at the left edge, 255 at the right.
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                rule_[(size_t(y) * W + x) * 3] = static_cast<uint8_t>(x * 255 / (W - 1));
            }
        }
        g_RuleMask = rule_.data();
        g_OverlayMask = mask_.data();
        g_OverlayImage = overlay_.data();
        g_BackgroundBuffer = background_.data();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        g_ActiveEffect = 0;
        g_ResumeScript = 0;
    }
    void TearDown() override {
        g_RuleMask = saved_[0];
        g_OverlayMask = saved_[1];
        g_OverlayImage = saved_[2];
        g_BackgroundBuffer = saved_[3];
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
    }
    // Steps the background rule fade until it ends; returns the number of steps (at most 1000).
    int RunRuleFade(int32_t kind, int32_t step) {
        EffectSlot& fade = g_EffectSlots[FX_RULE_FADE];
        fade.kind = kind;
        fade.level = 255;
        fade.speed = step;
        g_ActiveEffect = FX_RULE_FADE;
        int steps = 0;
        while (fade.kind != 0 && steps < 1000) {
            StepRuleFade();
            ++steps;
        }
        return steps;
    }
    std::vector<uint8_t*> saved_;
    std::vector<uint8_t> rule_, mask_, overlay_, background_;
};

TEST_F(TransitionTest, RuleFadeLengths) {
    struct Case {
        int32_t kind, step;
        int steps; // the step on which the fade ends
        int32_t lastLevel;
    } cases[] = {
        {0x04, 10, 51, -255}, // soft, step 10: runs while the threshold is above -250
        {0x04, 7, 73, -256},  // soft, step 7: runs while it is above -252
        {0x14, 10, 51, -255}, // 0x14 steps like 0x04
        {0x02, 256, 1, -1},   // hard, step 256: ends on its first step
        {0x02, 16, 16, -1},   {0x08, 0, 34, -255}, // gradient: fixed steps of 15
        {0x04, 0, 1, 255},                         // a step of 0 would divide by zero: ends at once
        {0x02, -5, 1, 255},                        // a negative step would never end: ends at once
        {0x40, 10, 1, 245},                        // an unknown kind ends rather than hang
    };
    for (const Case& c : cases) {
        background_.assign(BYTES, 10);
        EXPECT_EQ(RunRuleFade(c.kind, c.step), c.steps) << "kind " << c.kind << " step " << c.step;
        EXPECT_EQ(g_EffectSlots[FX_RULE_FADE].level, c.lastLevel) << "kind " << c.kind;
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript.load(), 1);
        EXPECT_EQ(background_, overlay_) << "the new background is in place at the end";
    }
}

TEST_F(TransitionTest, HardRuleFadeCopiesQualifyingPixelsFirst) {
    EffectSlot& fade = g_EffectSlots[FX_RULE_FADE];
    fade.kind = 0x02;
    fade.level = 255;
    fade.speed = 128; // threshold 127: the right half qualifies
    StepRuleFade();
    EXPECT_EQ(background_[(300 * W + 0) * 3], 10);
    EXPECT_EQ(background_[(300 * W + 395) * 3], 10);  // rule 125
    EXPECT_EQ(background_[(300 * W + 400) * 3], 200); // rule 127
    EXPECT_EQ(background_[(300 * W + 799) * 3 + 2], 200);
}

TEST_F(TransitionTest, SoftRuleFadeRaisesTheMaskBySteps) {
    EffectSlot& fade = g_EffectSlots[FX_RULE_FADE];
    fade.kind = 0x04;
    fade.level = 255;
    fade.speed = 100;
    StepRuleFade(); // threshold 155
    StepRuleFade(); // threshold 55
    const size_t right = (size_t(10) * W + 799) * 3, middle = (size_t(10) * W + 400) * 3;
    EXPECT_EQ(mask_[right], 200);
    EXPECT_EQ(mask_[right + 2], 200);
    EXPECT_EQ(mask_[middle], 100); // rule 127 qualified only at the second step
    EXPECT_EQ(mask_[0], 0);
    StepRuleFade(); // threshold -45: every pixel rises, the right edge stops at 255
    EXPECT_EQ(mask_[right], 255);
    EXPECT_EQ(mask_[0], 100);
}

TEST_F(TransitionTest, GradientOverlayRevealCoversThenResumesOneFrameLater) {
    EffectSlot& params = g_EffectParams[FX_PARAM_RULE_OVERLAY];
    params.kind = 0x08;
    params.level = 255;
    g_ActiveEffect = 1;
    int steps = 0;
    while (params.kind == 0x08 && steps < 100) {
        StepRuleFadeOverlay();
        ++steps;
    }
    EXPECT_EQ(steps, 34);
    EXPECT_EQ(params.kind, 0x1000000);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, 1);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].level, 255);
    EXPECT_EQ(g_ResumeScript.load(), 0);
    StepRuleFadeOverlay();
    EXPECT_EQ(params.kind, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript.load(), 1);
}

TEST_F(TransitionTest, OverlayConcealsClearTheMask) {
    struct Case {
        int32_t kind, step;
        bool clearsLowRules; // the gradient leaves pixels below its threshold as they were
    } cases[] = {{0x200, 64, true}, {0x400, 64, true}, {0x800, 0, false}};
    for (const Case& c : cases) {
        mask_.assign(BYTES, 255);
        EffectSlot& params = g_EffectParams[FX_PARAM_RULE_OVERLAY];
        params = EffectSlot{};
        params.kind = c.kind;
        params.speed = c.step;
        g_EffectSlots[FX_FADE_PICTURE].kind = 1;
        int steps = 0;
        while ((params.kind & 0xE00) != 0 && steps < 100) {
            StepRuleFadeOverlay();
            ++steps;
        }
        EXPECT_LT(steps, 100) << "kind " << c.kind;
        EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, 0) << "kind " << c.kind;
        if (c.clearsLowRules) {
            EXPECT_EQ(mask_[(size_t(5) * W + 10) * 3], 0) << "kind " << c.kind;
        }
    }
}

TEST_F(TransitionTest, SlideFromTheRightEndsOnItsTwentiethFrame) {
    std::vector<uint8_t> frame(BYTES, 0);
    EffectSlot& slide = g_EffectSlots[FX_INCOMING_BACKGROUND];
    slide.level = 1;
    slide.speed = 40;
    slide.p0 = W;
    slide.p2 = 0;
    slide.p4 = 0;
    int frames = 0;
    while (slide.level != 0 && frames < 100) {
        StepSlideTransition(frame.data());
        ++frames;
        if (frames == 10) {
            // Half way: the old picture on the left, the new one on the right.
            EXPECT_EQ(frame[(300 * W + 100) * 3], 10 * 255 >> 8);
            EXPECT_EQ(frame[(300 * W + 700) * 3], 200 * 255 >> 8);
        }
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(slide.p4, W);
}

TEST_F(TransitionTest, StalledSlideEndsAtOnce) {
    std::vector<uint8_t> frame(BYTES, 0);
    for (int32_t type = 1; type <= 4; ++type) {
        EffectSlot& slide = g_EffectSlots[FX_INCOMING_BACKGROUND];
        slide = EffectSlot{};
        slide.level = type;
        slide.speed = 0;
        slide.p1 = type == 4 ? H : 0;
        StepSlideTransition(frame.data());
        EXPECT_EQ(slide.level, 0) << "type " << type;
    }
}

} // namespace

// The timing rule, the speed classes, the frame on which a fade ends, and the click and
// skip completions side by side on the same records.
#include "render/effect_timing.h"
#include "support/effect_fixture.h"

namespace {

// Checks the arithmetic that turns elapsed clock time into an effect's level, then runs whole
// fades through the frame step, and finally compares ending an effect by click with ending it by
// skip. The fixture's Arm puts a kind and a speed in one record and makes that record the active
// effect; the test then moves the manual clock and calls a frame step or a completion. The
// assertions read the record back together with g_ActiveEffect and g_ResumeScript, which goes to 1
// when the script may continue. The clock has to be set before arming, because the start time is
// taken then.
TEST(EffectTiming, SpeedClasses) {
    // Classes 0 to 3 have speeds of their own. 4, 5 and -1 all give 6200, so a class outside the
    // known range runs at the fastest speed instead of failing.
    const struct {
        int32_t speedClass, speed;
    } cases[] = {{0, 0}, {1, 1593}, {2, 2800}, {3, 4500}, {4, 6200}, {5, 6200}, {-1, 6200}};
    for (const auto& c : cases) {
        EXPECT_EQ(SpeedFromClass(c.speedClass), c.speed) << "class " << c.speedClass;
    }
}

TEST(EffectTiming, LevelAgainstElapsedTime) {
    // Expected levels worked out by hand: elapsed x (speed / 10000 as a float), the product
    // rounded to a float, then truncated.
    const struct {
        // Speed 1593 adds 0.1593 of a level per millisecond: 1607 ms gives 255.995, cut to 255,
        // and 1608 ms gives 256.15, the first level past 255. The pairs for the other speeds
        // bracket the same limit, which decides the frame a fade ends on. A negative speed
        // truncates toward zero, so -159.3 becomes -159.
        int64_t elapsed;
        int32_t speed, level;
    } cases[] = {
        {0, 1593, 0},
        {33, 1593, 5},
        {1000, 1593, 159},
        {1607, 1593, 255},
        {1608, 1593, 256},
        {33, 2800, 9},
        {914, 2800, 255},
        {915, 2800, 256},
        {568, 4500, 255},
        {569, 4500, 256},
        {412, 6200, 255},
        {413, 6200, 256},
        {3000, 3000, 900},
        {1000, 0, 0},
        {1000, -1593, -159},
        // 20000 x 0.1593f is 3185.99998...; rounded to single precision it is 3186.
        {20000, 1593, 3186},
        // A product past the int32 range holds at its end instead of overflowing.
        {EFFECT_ELAPSED_AT_ONCE, 100000, INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimedLevel(c.elapsed, c.speed), c.level)
            << "elapsed " << c.elapsed << " speed " << c.speed;
    }
}

// The clock is an unsigned 32-bit millisecond count, so differences have to be taken modulo 2^32.
// From 0xFFFFFF00 to 0x100 is 0x100 up to the wrap plus 0x100 after it. A deadline is judged by
// which side of now it lies on, not by a plain comparison: 0xFFFFFFF0 is 32 ms in the past at
// 0x10, and the reverse is 32 ms ahead. A deadline equal to now counts as reached.
TEST(EffectTiming, ElapsedAcrossTheClockWrap) {
    EXPECT_EQ(ElapsedSince(0x00000100u, 0xFFFFFF00u), 0x200);
    EXPECT_EQ(ElapsedSince(5000u, 1000u), 4000);
    EXPECT_TRUE(DeadlineReached(0x00000010u, 0xFFFFFFF0u));
    EXPECT_FALSE(DeadlineReached(0xFFFFFFF0u, 0x00000010u));
    EXPECT_TRUE(DeadlineReached(7u, 7u));
}

class EffectFadeTest : public EffectTest {};

// At speed 1593, frame 48 is 1584 ms and level 252, and frame 49 is 1617 ms and level 257, so the
// fade ends on 49. At 6200, frame 12 gives 245 and frame 13 gives 265. The stored level is still
// exactly 255 or 0, because the end sets it rather than keeping the overshoot.
TEST_F(EffectFadeTest, FadeEndsOnTheComputedFrame) {
    // Frames every 33 ms from the arming: the first frame whose level exceeds 255 is the
    // smallest k with trunc(33k x speed / 10000) > 255.
    const struct {
        int32_t speed, kind;
        uint32_t start;
        int frame, level, endKind;
    } cases[] = {
        {1593, EFFECT_FADE_IN, T0, 49, 255, 1},
        {1593, EFFECT_FADE_OUT, T0, 49, 0, 0},
        {6200, EFFECT_FADE_IN, T0, 13, 255, 1},
        {6200, EFFECT_FADE_OUT, T0, 13, 0, 0},
        // Started just before the 32-bit clock wraps: the fade is not stalled by the wrap.
        {1593, EFFECT_FADE_IN, 0xFFFFFF00u, 49, 255, 1},
        {6200, EFFECT_FADE_OUT, 0xFFFFFFF0u, 13, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " kind " << c.kind);
        ClockSetManual(c.start);
        EffectSlot& slot = Arm(FX_BACKGROUND, c.kind, c.speed);
        const int frame = RunFramesUntilEnded(100);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(slot.level, c.level);
        EXPECT_EQ(slot.kind, c.endKind);
        EXPECT_EQ(g_ResumeScript, 1);
    }
}

// 500 ms at 2800 is 140 levels, which a fade-out takes away from 255. Until the end the record
// stays active and the script stays stopped.
TEST_F(EffectFadeTest, LevelsDuringAFadeOut) {
    EffectSlot& slot = Arm(FX_FADE_PICTURE, EFFECT_FADE_OUT, 2800);
    ClockAdvance(500);
    EXPECT_EQ(UpdateEffect(), 1);
    EXPECT_EQ(slot.level, 255 - 140);
    EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
    EXPECT_EQ(g_ResumeScript, 0);
}

TEST_F(EffectFadeTest, StartTimeZeroFinishesOnTheNextFrame) {
    // Even when the clock itself is small, so "now - 0" alone would not be large.
    ClockSetManual(500);
    EffectSlot& slot = Arm(FX_BACKGROUND, EFFECT_FADE_IN, 1593);
    // Zero is a marker for finishing at once, not a time. Taken as a time it would give 500 ms and
    // level 79, and the fade would still be running. The skip completion of a blackout load relies
    // on the same marker.
    g_EffectStartTime = 0;
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(slot.level, 255);
    EXPECT_EQ(slot.kind, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

// The window's fade-out takes precedence over the active record and reads its speed from
// g_EffectParams: 100 ms at 6200 is 62 levels off both the window and the name plate. At 500 ms it
// passes 255, clears the name in the newest history entry and the extra window state, and releases
// the active effect although the background never moved.
TEST_F(EffectFadeTest, WindowFadeOutHoldsTheBackgroundRecord) {
    // g_ActiveEffect 1 with the window fading out runs the window fade, not record 1.
    g_EffectSlots[FX_MESSAGE_WINDOW] = {0, 0, 0, 0, 0, 0, 255, 0, EFFECT_FADE_OUT, 0};
    g_EffectSlots[FX_NAME_PLATE].level = 255;
    g_EffectParams[FX_PARAM_WINDOW_FADE].speed = 6200;
    g_WindowExState.kind = 1;
    g_MessageHistory[0].nameId = 7;
    EffectSlot& background = Arm(FX_BACKGROUND, EFFECT_FADE_IN, 6200);
    ClockAdvance(100);
    EXPECT_EQ(UpdateEffect(), 1);
    EXPECT_EQ(background.level, 0);
    EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].level, 255 - 62);
    EXPECT_EQ(g_EffectSlots[FX_NAME_PLATE].level, 255 - 62);
    ClockAdvance(400);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].kind, 0);
    EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].level, 0);
    EXPECT_EQ(g_MessageHistory[0].nameId, 0);
    EXPECT_EQ(g_WindowExState.kind, 0);
    EXPECT_EQ(background.level, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(EffectFadeTest, FreeSpriteFade) {
    // This record lives in g_EffectParams, not g_EffectSlots, so Arm is not used and the start
    // time and active effect are set by hand. At 4500, 200 ms gives level 90, and 600 ms gives
    // 270, which ends the fade.
    EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    sprite.kind = EFFECT_FADE_IN;
    sprite.speed = 4500;
    g_EffectStartTime = TimeGetTime();
    g_ActiveEffect = ACTIVE_EFFECT_FREE_SPRITE;
    ClockAdvance(200);
    EXPECT_TRUE(UpdateFreeSpriteFade());
    EXPECT_EQ(sprite.level, 90);
    ClockAdvance(400);
    UpdateFreeSpriteFade();
    EXPECT_EQ(sprite.level, 255);
    EXPECT_EQ(sprite.kind, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

// ---- Click against skip on the same record ----

class EffectCompletionTest : public EffectTest {};

TEST_F(EffectCompletionTest, CrossfadeClickCopiesSkipSwaps) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "click");
        UseScreen(800, 600);
        // The pointers are saved because the buffers' contents alone cannot tell a copy from a
        // swap: either way the background ends up holding the overlay's bytes.
        uint8_t* const background = g_BackgroundBuffer;
        uint8_t* const overlay = g_OverlayImage;
        EffectSlot& slot = Arm(FX_INCOMING_BACKGROUND, EFFECT_CROSSFADE, 1593);
        slot.level = 100;
        ClockAdvance(250);
        EXPECT_TRUE(skip ? CompleteEffectOnSkip() : CompleteEffectOnClick());
        EXPECT_EQ(slot.level, 0);
        EXPECT_EQ(slot.kind, 0);
        // Both completions leave the time they happened in p5.
        EXPECT_EQ(static_cast<uint32_t>(slot.p5), T0 + 250);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, 1);
        if (skip) {
            EXPECT_EQ(g_BackgroundBuffer, overlay);
            EXPECT_EQ(g_OverlayImage, background);
        } else {
            EXPECT_EQ(g_BackgroundBuffer, background);
            EXPECT_EQ(g_OverlayImage, overlay);
            EXPECT_TRUE(AllBytes(g_BackgroundBuffer, ScreenBytes(), 0x22));
            EXPECT_TRUE(AllBytes(g_OverlayImage, ScreenBytes(), 0x22));
        }
        // The next pass expects its p5 stamp to count from T0 again.
        ClockSetManual(T0);
    }
}

// For a reveal, speed holds the cells shown so far, p4 the start time and p5 the number of cells.
// A click jumps from 3 to all 40, ignoring the mark at 12. A skip returns true as well but changes
// nothing, so a true result does not mean that the effect ended.
TEST_F(EffectCompletionTest, TextRevealClickShowsAllSkipLeavesIt) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "click");
        EffectSlot& text = Arm(FX_MESSAGE_TEXT, EFFECT_TEXT_REVEAL, 3);
        text.p2 = 5;
        text.p4 = static_cast<int32_t>(T0);
        text.p5 = 40;
        g_WaitMarks[0] = 12;
        EXPECT_TRUE(skip ? CompleteEffectOnSkip() : CompleteEffectOnClick());
        if (skip) {
            EXPECT_EQ(text.kind, EFFECT_TEXT_REVEAL);
            EXPECT_EQ(text.speed, 3);
            EXPECT_EQ(g_ActiveEffect, FX_MESSAGE_TEXT);
            EXPECT_EQ(g_ResumeScript, 0);
        } else {
            // Every cell, past the wait mark still ahead.
            EXPECT_EQ(text.kind, 1);
            EXPECT_EQ(text.speed, 40);
            EXPECT_EQ(text.p2, 1);
            EXPECT_EQ(g_ActiveEffect, 0);
            EXPECT_EQ(g_ResumeScript, 1);
        }
    }
}

TEST_F(EffectCompletionTest, WindowFadeOutCompletionsSkipTheCleanUp) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "click");
        g_WindowExState.kind = 1;
        EffectSlot& window = Arm(FX_MESSAGE_WINDOW, EFFECT_FADE_OUT, 1593);
        window.level = 200;
        EXPECT_TRUE(skip ? CompleteEffectOnSkip() : CompleteEffectOnClick());
        EXPECT_EQ(window.level, 0);
        EXPECT_EQ(window.kind, 0);
        EXPECT_EQ(g_WindowExState.kind, 1);
        EXPECT_EQ(g_ResumeScript, 1);
    }
    // The frame step does the clean-up at the fade's own end.
    EffectSlot& window = Arm(FX_MESSAGE_WINDOW, EFFECT_FADE_OUT, 6200);
    // The extra window state is still 1 from the completions above, so the 0 checked below can
    // come only from this frame step.
    ClockAdvance(1000);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(window.kind, 0);
    EXPECT_EQ(g_WindowExState.kind, 0);
}

// A click is accepted but has no effect on this kind. A skip does not end it directly either: it
// zeroes the start time, so the load still runs in the next frame step.
TEST_F(EffectCompletionTest, BlackoutLoadOnlySkipShortensIt) {
    EffectSlot& fade = Arm(FX_FADE_PICTURE, EFFECT_BLACKOUT_LOAD, 1593);
    EXPECT_TRUE(CompleteEffectOnClick());
    EXPECT_EQ(fade.kind, EFFECT_BLACKOUT_LOAD);
    EXPECT_EQ(g_EffectStartTime, T0);
    EXPECT_TRUE(CompleteEffectOnSkip());
    EXPECT_EQ(g_EffectStartTime, 0);
    // Next frame: the picture load and the hand-over to a fade-out; one frame later the end.
    ClockAdvance(33);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(fade.kind, EFFECT_FADE_OUT);
    EXPECT_EQ(fade.level, 255);
    EXPECT_EQ(g_GameMode, MODE_BUSY);
    EXPECT_EQ(g_ResumeScript, 0);
    ClockAdvance(33);
    // At the armed speed of 1593, 33 ms would be 5 levels. The fade-out ending here shows that it
    // finishes at once too, not only the blackout.
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(fade.kind, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(EffectCompletionTest, StripeWipeBothSwapAndUnknownDirectionResumes) {
    for (int32_t direction : {1, 2, 7}) {
        for (bool skip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << (skip ? " skip" : ""));
            UseScreen(800, 600);
            uint8_t* const overlay = g_OverlayImage;
            g_WipeDirection = direction;
            EffectSlot& slot = Arm(FX_INCOMING_BACKGROUND, EFFECT_STRIPE_WIPE, 1);
            slot.p0 = slot.p1 = slot.p5 = 9;
            EXPECT_TRUE(skip ? CompleteEffectOnSkip() : CompleteEffectOnClick());
            EXPECT_EQ(slot.kind, 0);
            EXPECT_EQ(slot.p0, 0);
            // p5 is the position of the horizontal wipe, so only direction 2 clears it, while p0
            // is cleared for the unknown direction as well.
            EXPECT_EQ(slot.p5, direction == 2 ? 0 : 9);
            EXPECT_EQ(g_BackgroundBuffer, overlay);
            EXPECT_EQ(g_ActiveEffect, 0);
            EXPECT_EQ(g_ResumeScript, 1);
        }
    }
}

// In these modes a skip returns false and leaves the armed fade alone. For the two special effects
// both completions return true without ending anything; with no active effect both return false.
TEST_F(EffectCompletionTest, RChartModesAndSpecialEffectsExamineNoRecord) {
    Arm(FX_BACKGROUND, EFFECT_FADE_IN, 1593);
    for (int32_t mode : {65, 66, 67, 68}) {
        g_GameMode = mode;
        EXPECT_FALSE(CompleteEffectOnSkip());
    }
    EXPECT_EQ(g_EffectSlots[FX_BACKGROUND].kind, EFFECT_FADE_IN);
    g_GameMode = MODE_MESSAGE;
    for (int32_t special : {ACTIVE_EFFECT_FREE_SPRITE, ACTIVE_EFFECT_CHARA_SLIDES}) {
        g_ActiveEffect = special;
        EXPECT_TRUE(CompleteEffectOnClick());
        EXPECT_TRUE(CompleteEffectOnSkip());
        EXPECT_EQ(g_ActiveEffect, special);
        EXPECT_EQ(g_ResumeScript, 0);
    }
    g_ActiveEffect = 0;
    EXPECT_FALSE(CompleteEffectOnClick());
    EXPECT_FALSE(CompleteEffectOnSkip());
}

TEST_F(EffectCompletionTest, PendingCharacterChangeCommitsOnClickWithoutAnEffect) {
    EffectSlot& body = g_EffectSlots[FX_CHARA_CHANGE_BODY];
    EffectSlot& face = g_EffectSlots[FX_CHARA_CHANGE_FACE];
    // The twelve position values all differ, so a field copied from the wrong record would show in
    // the checks below.
    body = {1, 2, 3, 4, 5, 6, 0, 0, EFFECT_FADE_IN, 0};
    face = {7, 8, 9, 10, 11, 12, 0, 1, EFFECT_FADE_IN | 0x10, 0};
    g_ResumeScript = 0;
    // The skip goes first because it must leave the change pending for the click to commit.
    EXPECT_FALSE(CompleteEffectOnSkip());
    EXPECT_TRUE(CompleteEffectOnClick());
    const EffectSlot& bodyLayer = g_EffectSlots[FX_CHARA_BODY_0 + 1];
    const EffectSlot& faceLayer = g_EffectSlots[FX_CHARA_FACE_0 + 1];
    EXPECT_EQ(bodyLayer.level, 255);
    EXPECT_EQ(bodyLayer.kind, 1);
    EXPECT_EQ(bodyLayer.p0, 1);
    EXPECT_EQ(bodyLayer.p5, 6);
    EXPECT_EQ(faceLayer.kind, 1);
    EXPECT_EQ(faceLayer.p0, 7);
    EXPECT_EQ(faceLayer.p5, 12);
    EXPECT_EQ(body.kind, 0);
    EXPECT_EQ(face.kind, 0);
    EXPECT_EQ(g_ResumeScript, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(EffectCompletionTest, LayerFadesEndTogether) {
    for (bool skip : {false, true}) {
        for (int r = 0; r < 3; ++r) {
            // Layer 1 gets id 0, meaning no picture, and so has to keep its level of 10 while its
            // neighbours go to 255.
            g_EffectSlots[FX_CHARA_BODY_0 + r] = {0, 0, 0, 0, 0, 0, 10, r == 1 ? 0 : 5, 2, 0};
        }
        Arm(FX_CHARA_ALL_FADE, EFFECT_FADE_IN, 1593);
        EXPECT_TRUE(skip ? CompleteEffectOnSkip() : CompleteEffectOnClick());
        EXPECT_EQ(g_EffectSlots[FX_CHARA_BODY_0].level, 255);
        EXPECT_EQ(g_EffectSlots[FX_CHARA_BODY_0 + 1].level, 10); // no picture in this layer
        EXPECT_EQ(g_EffectSlots[FX_CHARA_BODY_0 + 2].kind, 1);
        EXPECT_EQ(g_EffectSlots[FX_CHARA_ALL_FADE].kind, 0);
        EXPECT_EQ(g_ResumeScript, 1);
    }
}

// Unlike a click, this ends with kind 0 and no cells shown, and it also settles the window text
// fade from 0x80 to 1.
TEST_F(EffectCompletionTest, CompleteTextRevealEndsTheWindowTextFades) {
    EffectSlot& text = Arm(FX_MESSAGE_TEXT, EFFECT_TEXT_REVEAL, 2);
    text.p5 = 30;
    g_EffectSlots[FX_WINDOW_TEXT_FADE].kind = 0x80;
    EXPECT_TRUE(CompleteTextReveal());
    EXPECT_EQ(text.kind, 0);
    EXPECT_EQ(text.speed, 0);
    EXPECT_EQ(g_EffectSlots[FX_WINDOW_TEXT_FADE].kind, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

} // namespace

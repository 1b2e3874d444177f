// "SetEffect" (the screen shake) and "SetWait" (the timed wait) arm record 12.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"
#include "render/effects.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/game_state.h"

namespace {

// Each test starts with the clock stopped at 1000 ms, the effect slots zeroed and the script free
// to run in message mode, so an armed wait shows as g_ResumeScript going from 1 to 0. One test
// calls SetUp again in its body to start over.
class ShakeWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(1000);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        g_SkipMode = 0;
        g_SkipForbidden = 0;
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 0;
    }
    void TearDown() override {
        ClockUseManual(false);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        g_SkipMode = 0;
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 0;
    }
};

TEST_F(ShakeWaitTest, ShakeTypesAndAmplitudes) {
    // The expected kind is 0x1000000 shifted left by the type, so type 3 gives 0x8000000.
    // Amplitudes 0, 1 and 2 give 4, 8 and 16 pixels; 3 gives 0 pixels, yet the shake is still
    // armed and the script still waits.
    struct Case {
        int32_t type, amplitude;
        int32_t kind, pixels;
    } cases[] = {{0, 0, 0x1000000, 4},
                 {1, 1, 0x2000000, 8},
                 {2, 2, 0x4000000, 16},
                 {3, 0, 0x8000000, 4},
                 {0, 3, 0x1000000, 0}};
    for (const Case& c : cases) {
        g_EffectSlots[FX_SHAKE].p3 = 99; // cleared by the command
        EXPECT_EQ(RunCommandForTest("SetEffect", {c.type, c.amplitude, 600}), CMD_CONTINUE);
        const EffectSlot& shake = g_EffectSlots[FX_SHAKE];
        EXPECT_EQ(shake.kind, c.kind) << "type " << c.type;
        EXPECT_EQ(shake.p0, c.pixels) << "amplitude " << c.amplitude;
        EXPECT_EQ(shake.p1, 600);
        EXPECT_EQ(shake.p3, 0);
        // The start time goes into level (the clock stands at 1000), while the length stays apart
        // in p1.
        EXPECT_EQ(shake.level, 1000);
        EXPECT_EQ(g_ActiveEffect, FX_SHAKE);
        EXPECT_EQ(g_ResumeScript.load(), 0);
    }
}

TEST_F(ShakeWaitTest, ATypeWithoutAShakeNeitherShakesNorWaits) {
    g_SkipForbidden = 1; // not even where skipping is forbidden
    for (int32_t type : {4, -1, 1000}) {
        // Set again for each type, so that a type that stopped the script cannot affect the next
        // one's result.
        g_ResumeScript = 1;
        EXPECT_EQ(RunCommandForTest("SetEffect", {type, 1, 600}), CMD_CONTINUE);
        EXPECT_EQ(g_EffectSlots[FX_SHAKE].kind, 0) << "type " << type;
        EXPECT_EQ(g_ActiveEffect, 0) << "type " << type;
        EXPECT_EQ(g_ResumeScript.load(), 1) << "type " << type;
    }
}

TEST_F(ShakeWaitTest, SkipModeDoesNotShakeUnlessSkippingIsForbidden) {
    g_SkipMode = 1;
    RunCommandForTest("SetEffect", {0, 1, 600});
    EXPECT_EQ(g_EffectSlots[FX_SHAKE].kind, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript.load(), 1);

    // The skipped call left the slot and the script as they were, so the same call can follow
    // without a reset.
    g_SkipForbidden = 1;
    RunCommandForTest("SetEffect", {0, 1, 600});
    EXPECT_EQ(g_EffectSlots[FX_SHAKE].kind, 0x1000000);
    EXPECT_EQ(g_ResumeScript.load(), 0);
}

TEST_F(ShakeWaitTest, TimedWaitSwitchesModeAndKeepsTheOldOne) {
    EXPECT_EQ(RunCommandForTest("SetWait", {1500, 0}), CMD_CONTINUE);
    EXPECT_EQ(g_EffectSlots[FX_SHAKE].kind, 0x10000000);
    // For a wait, level is the end time and not the start: 1000 + 1500 = 2500.
    EXPECT_EQ(g_EffectSlots[FX_SHAKE].level, 2500);
    EXPECT_EQ(g_GameMode, MODE_TIMED_WAIT);
    EXPECT_EQ(g_ReturnMode, MODE_MESSAGE);
    EXPECT_EQ(g_ClickWait.load(), 0);
    EXPECT_EQ(g_ResumeScript.load(), 0);

    // Puts the mode back to MODE_MESSAGE and the slot to zero, which the wait above has changed.
    SetUp();
    RunCommandForTest("SetWait", {500, 2});
    EXPECT_EQ(g_ClickWait.load(), 2);

    SetUp();
    g_SkipMode = 1;
    RunCommandForTest("SetWait", {500, 2});
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(g_ResumeScript.load(), 1);
}

} // namespace

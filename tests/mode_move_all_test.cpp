// "MoveAll": the page end that waits for clicks, its auto-advance wait and its results.
#include <gtest/gtest.h>

#include <cstring>

#include "input/click_dispatch.h"
#include "platform/clock.h"
#include "render/effects.h"
#include "save/settings.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "tests/support/script_fixture.h"
#include "text/message_records.h"

namespace {

// Runs the MoveAll command directly through RunCommandForTest and reads back the globals it
// leaves: click count, resume flag, wait icon slot, auto-advance time and delay. SetUp gives each
// test the same state and a hand-set clock, so expected times are exact numbers. The tests then
// change single globals, such as the mode or the auto speed, before they run the command.
class MoveAllTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScriptState();
        ClockUseManual(true);
        ClockSetManual(5000);
        // ZeroClicksGoesOnAtOnce expects the highlight's kind to be 0, which holds only if no
        // earlier test's icon is left here.
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(&g_MessageHistory[0], 0, sizeof g_MessageHistory[0]);
        g_SoundSettings.autoAdvanceTime = 0;
        g_SoundSettings.autoAdvanceDelay = 0;
        g_MoveAllFlags = 0;
        g_ClickWait = 0;
        g_AutoSpeed = 1;
        g_AutoWaitsForVoice = 1;
        g_ScreenWidth = 800;
        LoadScripts({""}, {""});
        SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
    }
    void TearDown() override {
        // The clock is process-wide, so later tests would otherwise see time stand still.
        ClockUseManual(false);
        ResetScriptState();
    }
};

TEST_F(MoveAllTest, WaitsForItsClicksAndShowsTheWaitIcon) {
    EXPECT_EQ(RunCommandForTest("MoveAll", {2, 1, 1}), CMD_ADVANCE_PAGE);
    EXPECT_EQ(g_ClickWait.load(), 2);
    EXPECT_EQ(g_ResumeScript.load(), 0);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].p5, 32);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 1);
    // The icon's id takes the clock's time, 5000 from SetUp.
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].id, 5000);
    EXPECT_EQ(g_MoveAllFlags, 0x3);
    EXPECT_EQ(g_SoundSettings.autoAdvanceTime, 5000u);
}

TEST_F(MoveAllTest, ZeroClicksGoesOnAtOnce) {
    g_GameMode = MODE_BUSY; // no wait icon outside the message modes
    RunCommandForTest("MoveAll", {0});
    EXPECT_EQ(g_ResumeScript.load(), 1);
    EXPECT_EQ(g_ClickWait.load(), 0);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
}

// Up to 22 cells the delay stays at its base; each cell beyond adds a step set by the speed. Speed
// 2 with 30 cells: 2400 + 8 * 125 = 3400.
TEST_F(MoveAllTest, AutoAdvanceWaitByCellsAndSpeed) {
    struct Case {
        int32_t autoSpeed, cells;
        uint32_t delay;
    } cases[] = {{1, 10, 1600}, {1, 22, 1600}, {1, 23, 1675}, {2, 22, 2400},
                 {2, 30, 3400}, {3, 22, 800},  {3, 40, 1250}, {0, 23, 825}};
    for (const Case& c : cases) {
        g_AutoSpeed = c.autoSpeed;
        g_EffectSlots[FX_MESSAGE_TEXT].p5 = c.cells;
        RunCommandForTest("MoveAll", {1});
        EXPECT_EQ(g_SoundSettings.autoAdvanceDelay, c.delay)
            << "speed " << c.autoSpeed << " cells " << c.cells;
    }
    // A voiced message whose voice is on leaves the wait to the voice.
    g_MessageHistory[0].voiceIndex = 4;
    g_MessageHistory[0].voiceCharacter = 0;
    g_SoundSettings.voiceOn[0] = 1;
    RunCommandForTest("MoveAll", {1});
    // The last table case left 825 here, so 0 shows that the command itself clears the delay.
    EXPECT_EQ(g_SoundSettings.autoAdvanceDelay, 0u);
}

TEST_F(MoveAllTest, SkipResults) {
    g_SkipMode = 1;
    // Unread text stops a read-only skip in message mode, while replay mode advances with the same
    // flags.
    struct Case {
        int32_t mode;
        uint8_t skipReadOnly, read;
        int32_t result;
    } cases[] = {
        {MODE_MESSAGE, 0, 0, CMD_ADVANCE_PAGE}, {MODE_MESSAGE, 1, 0, CMD_STOP_SKIP},
        {MODE_MESSAGE, 1, 1, CMD_ADVANCE_PAGE}, {MODE_REPLAY, 1, 0, CMD_ADVANCE_PAGE},
        {MODE_BUSY, 0, 0, CMD_YIELD},
    };
    for (const Case& c : cases) {
        g_GameMode = c.mode;
        g_SkipReadOnly = c.skipReadOnly;
        g_ReadFlags[0][0] = c.read;
        EXPECT_EQ(RunCommandForTest("MoveAll", {1}), c.result)
            << "mode " << c.mode << " read-only " << int(c.skipReadOnly) << " read " << int(c.read);
    }
}

} // namespace

// The frame driver: one command a frame, the skip loop and its results, the Ctrl fast skip,
// the modes that freeze the script, the 33 ms grid, and the timers of the frame tick.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/click.h"
#include "movie/texture_movie.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/present3d.h"
#include "script/script.h"
#include "shell/frame_loop.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "tools/kit/script_image.h"

namespace {

// Results the substituted interpreter returns, in order; past the end it yields.
std::vector<int32_t> s_Results;
// Both a call counter and the index into s_Results. The normal step and the fast skip read the
// same list but count apart, so a test can tell which of the two ran.
size_t s_Steps = 0;
size_t s_SkipSteps = 0;
uint32_t s_StepCost = 0; // milliseconds each step takes on the manual clock
bool s_LockHeldInSkip = false;
std::vector<std::pair<int32_t, int32_t>> s_Clicks;

// Stands in for RunScriptCommand. The clock moves before the result is returned, so a step's cost
// falls inside the frame that runs it. Yielding past the end of the list keeps a skip loop from
// running forever.
int32_t ScriptedStep(int32_t) {
    ClockAdvance(s_StepCost);
    const int32_t r = s_Steps < s_Results.size() ? s_Results[s_Steps] : CMD_YIELD;
    ++s_Steps;
    return r;
}

// Stands in for RunSkipCommand. Past the end of the list it returns CMD_SKIP_STOP and not
// CMD_YIELD, because a yield does not end the fast skip.
int32_t ScriptedSkipStep() {
    // The fast skip runs under the engine lock: another thread could not take it now.
    s_LockHeldInSkip = g_StateLock.try_lock();
    if (s_LockHeldInSkip) {
        g_StateLock.unlock(); // recursive: the same thread may enter again
    }
    const int32_t r = s_SkipSteps < s_Results.size() ? s_Results[s_SkipSteps] : CMD_SKIP_STOP;
    ++s_SkipSteps;
    return r;
}

void RecordClick(int32_t x, int32_t y) {
    s_Clicks.push_back({x, y});
}

// Sends the key through the window's event queue and then empties the queue, so the event has been
// polled before the test runs its frame.
void SetCtrl(bool down) {
    WindowEvent ev;
    ev.type = down ? WEV_KEY_DOWN : WEV_KEY_UP;
    ev.a = KEY_CONTROL;
    WindowInjectEvent(ev);
    WindowEvent got;
    while (WindowPollEvent(&got)) {
    }
}

// Runs the real frame driver and tick on a manual clock, with the interpreter's two step functions
// and the click observer replaced by the recorders above. Table tests call SetUp again for each
// case, so it has to clear the counters, the clicks and the held keys as well.
class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(50000);
        ResetGameState();
        g_QuitRequest = 0;
        // With all flags clear, message 5 of script 3, the position set below, counts as unread
        // until a test marks it.
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
        g_GameMode = MODE_MESSAGE;
        g_SkipReadOnly = 0;
        g_InstantEffects = 0;
        g_ScriptNumber = 3;
        g_MessageIndex = 5;
        // Scenario text: the only text that skip-read-only holds back from Ctrl's clicks.
        SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
        s_Results.clear();
        s_Steps = 0;
        s_SkipSteps = 0;
        s_StepCost = 0;
        s_Clicks.clear();
        g_ScriptStep = &ScriptedStep;
        g_SkipStep = &ScriptedSkipStep;
        g_LeftClickObserver = &RecordClick;
        // Releases a Ctrl key that an earlier case in the same test left down.
        WindowClearInputState();
    }
    void TearDown() override {
        // The step hooks are globals, so the real interpreter has to be put back for tests that
        // run later in this process.
        g_ScriptStep = &RunScriptCommand;
        g_SkipStep = &RunSkipCommand;
        g_LeftClickObserver = nullptr;
        g_WideScreen = 0;
        g_WideBorder = 0.0f;
        g_ChoiceTimer = 0;
        g_MovieFlags = 0;
        SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
        WindowClearInputState();
        ResetGameState();
        ClockUseManual(false);
    }
};

TEST_F(FrameLoopTest, PlainPlayRunsOneCommandAFrameWhateverItReturns) {
    s_Results = {CMD_CONTINUE, CMD_CONTINUE, CMD_ADVANCE_PAGE};
    RunFrame();
    EXPECT_EQ(s_Steps, 1u);
    RunFrame();
    RunFrame();
    EXPECT_EQ(s_Steps, 3u);
    EXPECT_TRUE(s_Clicks.empty()) << "a page advance clicks only in a skip loop";
}

TEST_F(FrameLoopTest, SkipLoopRunsUntilAResultEndsIt) {
    struct Case {
        const char* what;
        // The result 7 stands for a value with no meaning to the loop: it goes on as after
        // CMD_CONTINUE, and the yield in fourth place ends the frame after 4 steps. The results
        // listed after the ending one show that nothing more is run.
        std::vector<int32_t> results;
        size_t steps;
        uint8_t skipAfter;
        size_t clicks;
    };
    const Case cases[] = {
        {"yield ends the frame", {CMD_CONTINUE, 7, CMD_CONTINUE, CMD_YIELD, CMD_CONTINUE}, 4, 1, 0},
        {"stop leaves skip mode", {CMD_CONTINUE, CMD_STOP_SKIP, CMD_CONTINUE}, 2, 0, 0},
        {"page advance clicks once", {CMD_CONTINUE, CMD_ADVANCE_PAGE, CMD_CONTINUE}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g_SkipMode = 1;
        s_Results = c.results;
        RunFrame();
        EXPECT_EQ(s_Steps, c.steps);
        EXPECT_EQ(g_SkipMode, c.skipAfter);
        EXPECT_EQ(s_Clicks.size(), c.clicks);
    }
}

TEST_F(FrameLoopTest, YieldInSkipModeEndsTheFrameAndTheNextFrameGoesOn) {
    g_SkipMode = 1;
    s_Results = {CMD_CONTINUE, CMD_YIELD, CMD_CONTINUE, CMD_YIELD};
    RunFrame();
    EXPECT_EQ(s_Steps, 2u);
    RunFrame();
    // The count runs on over both frames: the second takes results 2 and 3 and ends at the second
    // yield.
    EXPECT_EQ(s_Steps, 4u);
    EXPECT_EQ(g_SkipMode, 1);
}

TEST_F(FrameLoopTest, PageAdvanceClicksAtTheGameOriginOrTheLetterboxBorder) {
    g_SkipMode = 1;
    s_Results = {CMD_ADVANCE_PAGE};
    RunFrame();
    ASSERT_EQ(s_Clicks.size(), 1u);
    EXPECT_EQ(s_Clicks[0], (std::pair<int32_t, int32_t>{0, 0}));

    SetUp();
    g_SkipMode = 1;
    g_WideScreen = 1;
    // The fraction is there to show that the border is cut and not rounded: 160.75 gives a click
    // at x = 160.
    g_WideBorder = 160.75f;
    s_Results = {CMD_ADVANCE_PAGE};
    RunFrame();
    ASSERT_EQ(s_Clicks.size(), 1u);
    EXPECT_EQ(s_Clicks[0], (std::pair<int32_t, int32_t>{160, 0}));
}

// Skip mode loops only in the message modes. In the menu the first CMD_CONTINUE already ends the
// frame, although a second result is ready.
TEST_F(FrameLoopTest, SkipOutsideTheMessageModesRunsOneCommand) {
    g_SkipMode = 1;
    g_GameMode = MODE_MENU;
    s_Results = {CMD_CONTINUE, CMD_CONTINUE};
    RunFrame();
    EXPECT_EQ(s_Steps, 1u);
}

TEST_F(FrameLoopTest, FrozenModesAndAWaitingScriptRunNothing) {
    struct Case {
        int32_t mode;
        uint8_t resume;
    };
    // The first two modes freeze the script even though it is free to run; in the last two the
    // mode would allow a step but g_ResumeScript is 0.
    const Case cases[] = {{MODE_CONFIRM, 1}, {MODE_OPTIONS, 1}, {MODE_MESSAGE, 0}, {MODE_MENU, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        g_GameMode = c.mode;
        g_ResumeScript = c.resume;
        s_Results = {CMD_CONTINUE};
        RunFrame();
        EXPECT_EQ(s_Steps, 0u);
    }
}

TEST_F(FrameLoopTest, CtrlInAMessageModeRunsTheFastSkipUnderTheLock) {
    g_SkipMode = 1;
    SetCtrl(true);
    s_Results = {CMD_CONTINUE, CMD_YIELD, CMD_SKIP_STOP, CMD_CONTINUE};
    RunFrame();
    // Three steps, because the yield in second place does not stop the fast skip; only
    // CMD_SKIP_STOP does, and it also leaves skip mode.
    EXPECT_EQ(s_SkipSteps, 3u);
    EXPECT_EQ(s_Steps, 0u);
    EXPECT_EQ(g_SkipMode, 0);
    EXPECT_TRUE(s_LockHeldInSkip);
}

TEST_F(FrameLoopTest, CtrlAtUnreadTextWithSkipReadOnlyStepsNormally) {
    g_SkipReadOnly = 1;
    SetCtrl(true);
    s_Results = {CMD_CONTINUE, CMD_CONTINUE, CMD_YIELD};
    RunFrame();
    EXPECT_EQ(s_SkipSteps, 0u);
    // g_SkipMode is not set by this test, so the loop over two continues up to the yield comes
    // from the held key alone.
    EXPECT_EQ(s_Steps, 3u) << "Ctrl makes the step loop like skip mode";

    // While the script waits for a click it does not page through unread text.
    SetUp();
    g_SkipReadOnly = 1;
    SetCtrl(true);
    g_ClickWait = 1;
    RunFrame();
    EXPECT_EQ(s_Steps, 0u);
    g_ResumeScript = 0;
    RunFrame();
    // Covers both frames since SetUp: the one with only g_ClickWait set and the one with the
    // script stopped.
    EXPECT_TRUE(s_Clicks.empty());
}

TEST_F(FrameLoopTest, CtrlPagesThroughReadTextOrAnyTextInAReplay) {
    struct Case {
        const char* what;
        int32_t mode;
        bool read;
        uint8_t skipReadOnly;
        size_t skipSteps;
    };
    // Each row lifts the hold on Ctrl in a different way: the message is read, the option is off,
    // or the mode is a replay. The 2 steps are CMD_CONTINUE and the CMD_SKIP_STOP that ends the
    // skip.
    const Case cases[] = {
        {"read text", MODE_MESSAGE, true, 1, 2},
        {"skip-read-only off", MODE_MESSAGE, false, 0, 2},
        {"replay, unread", MODE_REPLAY, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SetCtrl(true);
        g_GameMode = c.mode;
        g_SkipReadOnly = c.skipReadOnly;
        g_ReadFlags[g_ScriptNumber][g_MessageIndex] = c.read ? 1 : 0;
        s_Results = {CMD_CONTINUE, CMD_SKIP_STOP};
        RunFrame();
        EXPECT_EQ(s_SkipSteps, c.skipSteps);
        // The script waits: held Ctrl clicks the page on, once in the keyboard poll and once
        // in the frame driver.
        g_ResumeScript = 0;
        // Ctrl is still down from the first frame; clearing the list leaves only the waiting
        // frame's clicks to count.
        s_Clicks.clear();
        RunFrame();
        EXPECT_EQ(s_Clicks.size(), 2u);
    }
}

TEST_F(FrameLoopTest, FramesStartOnA33MillisecondGridAndALateFrameIsNotMadeUp) {
    const uint32_t t0 = TimeGetTime();
    s_StepCost = 5;
    RunFrame();
    // The step takes 5 ms and the frame sleeps the other 28.
    EXPECT_EQ(TimeGetTime() - t0, 33u);
    s_StepCost = 50;
    RunFrame();
    EXPECT_EQ(TimeGetTime() - t0, 33u + 50u) << "a 50 ms frame sleeps 0";
    s_StepCost = 33;
    RunFrame();
    // A step of exactly 33 ms leaves nothing to sleep, so the third frame ends at 83 + 33 = 116.
    EXPECT_EQ(TimeGetTime() - t0, 33u + 50u + 33u);
}

// "#" marks of a timed choice with three answers: each answer, then the branch of no answer.
TEST_F(FrameLoopTest, AnExpiredTimedChoiceSkipsPastItsAnswersAndBlinks) {
    const std::string text = "%A();#a%B();#b%C();#c%D();#none%E();#after";
    const std::string image = KitScriptImageFromScripts({text});
    LoadScriptImagesFromMemory(image, image);
    // The same image is loaded in both places, so script 0 is this text whichever of the two is
    // selected.
    ASSERT_TRUE(GoToScript(0));
    const uint8_t* start = g_ScriptPointer;
    g_GameMode = MODE_CHOICE_3;
    g_ResumeScript = 0;
    g_ChoiceTimer = 1;
    g_ChoiceTimeLimit = 3000;
    g_ChoiceTimeStart = TimeGetTime();
    // The time-out needs more than the limit: 3000 ms elapsed is still in time and 3001 is not.
    ClockAdvance(3000);
    TickGame();
    EXPECT_EQ(g_ChoiceTimer, 1) << "the limit itself has not passed";
    ClockAdvance(1);
    TickGame();
    EXPECT_EQ(g_ChoiceTimer, 2);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    // Three answers plus the branch of no answer make four marks to pass: #a, #b, #c and #none.
    // The pointer stops just behind the fourth "#", which is at offset 26, so at 27.
    const size_t fourthMark = text.find("#none") + 1;
    EXPECT_EQ(g_ScriptPointer - start, static_cast<ptrdiff_t>(fourthMark));

    // Expired: the marker blinks by elapsed tenths and the script resumes after phase 9.
    g_ChoiceTimeStart = TimeGetTime();
    // 850 ms is phase 8. Another 100 ms makes 950, which is phase 9, and there the timer ends and
    // the script is released.
    ClockAdvance(850);
    TickGame();
    EXPECT_EQ(g_ChoiceBlinkPhase, 8);
    EXPECT_EQ(g_ResumeScript, 0);
    ClockAdvance(100);
    TickGame();
    EXPECT_EQ(g_ChoiceTimer, 0);
    EXPECT_EQ(g_ResumeScript, 1);
    FreeScriptImages();
}

// The window choice's time-out in both kinds of mode skips answer count + 1 marks; while the
// window is hidden (no choice mode) it waits.
TEST_F(FrameLoopTest, TimedWindowChoiceTimeOutByModeKind) {
    const std::string text = "%A();#a%B();#b%C();#c%D();#d%E();#e";
    const std::string image = KitScriptImageFromScripts({text});
    LoadScriptImagesFromMemory(image, image);
    struct Case {
        int32_t mode;
        // Two answers pass three marks and stop behind the "#" of #c, at offset 20; three answers
        // pass four and stop behind that of #d, at 27.
        const char* landing;
    } cases[] = {{MODE_CHOICE_2, "#c"}, {MODE_CHOICE_2B, "#c"}, {MODE_CHOICE_3B, "#d"}};
    for (const Case& c : cases) {
        // Goes back to the start of the script, since the time-out of the case before has moved
        // the pointer.
        ASSERT_TRUE(GoToScript(0));
        const uint8_t* start = g_ScriptPointer;
        g_GameMode = c.mode;
        g_ResumeScript = 0;
        g_ChoiceTimer = 1;
        g_ChoiceTimeLimit = 10;
        g_ChoiceTimeStart = TimeGetTime();
        ClockAdvance(11);
        TickGame();
        EXPECT_EQ(g_ChoiceTimer, 2) << c.mode;
        EXPECT_EQ(g_ScriptPointer - start, static_cast<ptrdiff_t>(text.find(c.landing) + 1))
            << c.mode;
        g_ChoiceTimer = 0;
    }
    ASSERT_TRUE(GoToScript(0));
    const uint8_t* start = g_ScriptPointer;
    g_GameMode = MODE_VIEW;
    g_ChoiceTimer = 1;
    g_ChoiceTimeStart = TimeGetTime();
    // The limit is still 10 from the loop above, so 11 ms would be a time-out if a choice mode
    // were on.
    ClockAdvance(11);
    TickGame();
    EXPECT_EQ(g_ChoiceTimer, 1);
    EXPECT_EQ(g_ScriptPointer, start);
    g_ChoiceTimer = 0;
    FreeScriptImages();
}

TEST_F(FrameLoopTest, ATimedMovieCountsItsWaitDownAfterItsEndTime) {
    g_ResumeScript = 0;
    g_MovieFlags = MOVIE_TIMED;
    g_MovieEndTime = TimeGetTime() + 10;
    g_ClickWait = 2;
    TickGame();
    EXPECT_EQ(g_ClickWait, 2) << "before the end time nothing counts";
    ClockAdvance(11);
    TickGame();
    EXPECT_EQ(g_ClickWait, 1);
    EXPECT_EQ(g_ResumeScript, 0);
    // The clock does not move here: past the end time each tick takes one off the wait, and the
    // tick that uses up the last one clears the movie flags and lets the script go on.
    TickGame();
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(FrameLoopTest, AWaitingMovieEndsOnEnter) {
    g_ResumeScript = 0;
    g_MovieFlags = MOVIE_WAIT;
    // The end lies 100 seconds ahead, so only the key can end the movie here. Enter also drops the
    // whole wait of 5 at once and does not count it down.
    g_MovieEndTime = TimeGetTime() + 100000;
    g_ClickWait = 5;
    WindowEvent ev;
    ev.type = WEV_KEY_DOWN;
    ev.a = KEY_RETURN;
    WindowInjectEvent(ev);
    while (WindowPollEvent(&ev)) {
    }
    TickGame();
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(FrameLoopTest, TheConfirmationBoxFreezesTheTickAfterSoundAndKeys) {
    g_GameMode = MODE_CONFIRM;
    g_ChoiceTimer = 1;
    g_ChoiceTimeLimit = 0;
    g_ChoiceTimeStart = TimeGetTime();
    ClockAdvance(100);
    EXPECT_FALSE(TickGame());
    // The timer is 100 ms past a limit of 0 and still stays at 1, because the tick returns false
    // before it gets to the choice.
    EXPECT_EQ(g_ChoiceTimer, 1);
}

} // namespace

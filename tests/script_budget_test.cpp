// The per-frame command budget: runs of commands that never yield (a huge "ReadScript", a
// "SetScriptPos" loop in the skip loop, "ReadScript" nested through a jump back to itself) end
// each frame at the budget, the next frame goes on where the script stopped, and the commands
// run are the same, in the same order, as without the budget.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"
#include "script/script.h"
#include "shell/frame_loop.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "support/script_fixture.h"
#include "support/trace_lines.h"
#include "tests/play_fixture.h"
#include "tools/play/player.h"

namespace {

// A command line of a player trace, without its frame: "NAME counter=C".
struct TracedRun {
    std::vector<std::string> commands;
    std::map<int32_t, int32_t> perFrame; // commands parsed in each frame
    int32_t MostInOneFrame() const {
        int32_t most = 0;
        for (const auto& [frame, count] : perFrame) {
            most = std::max(most, count);
        }
        return most;
    }
};

TracedRun ReadTrace(const std::string& trace) {
    TracedRun run;
    for (const std::string& line : TraceLines(trace)) {
        const size_t counter = line.find(" counter=");
        if (counter == std::string::npos) {
            continue;
        }
        const size_t space = line.find(' ');
        const size_t counterEnd = line.find(' ', counter + 1);
        run.commands.push_back(line.substr(space + 1, counterEnd - space - 1));
        ++run.perFrame[std::stoi(line.substr(0, space))];
    }
    return run;
}

// The same script run without frames: every call of the interpreter runs to the end of what
// it starts, as the engine did before it had a budget.
std::vector<std::string> s_Reference;
void RecordReference(const ScriptCommand& cmd) {
    s_Reference.push_back(std::string(cmd.name) + " counter=" + std::to_string(g_CommandCounter));
}

std::vector<std::string> RunWithoutFrames(const std::string& system, int32_t calls) {
    ResetScriptState();
    LoadSources(system, "@script 0\n");
    s_Reference.clear();
    g_CommandTraceHook = &RecordReference;
    for (int32_t i = 0; i < calls; ++i) {
        RunScriptCommand(0);
    }
    g_CommandTraceHook = nullptr;
    FreeScriptImages();
    ResetScriptState();
    return s_Reference;
}

TracedRun PlayScene(const std::string& system, int32_t frames, const char* inputs = "") {
    TempDir dir;
    EXPECT_TRUE(WriteFixtureGame(dir, true, false, false));
    std::string error;
    EXPECT_TRUE(KitWriteScriptImageFile(dir / "data02.odn", system, &error)) << error;
    EXPECT_TRUE(KitWriteScriptImageFile(dir / "data03.odn", "@script 0\n", &error)) << error;
    PlayOptions options = FixtureOptions(dir, frames);
    EXPECT_TRUE(ParsePlayInputs(inputs, &options.inputs, &error)) << error;
    std::string trace;
    PlayGame(options, &trace);
    return ReadTrace(trace);
}

// The first commands of the played run are those of the run without frames.
void ExpectSameCommands(const TracedRun& played, const std::vector<std::string>& reference) {
    ASSERT_GE(played.commands.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(played.commands[i], reference[i]) << "command " << i;
    }
}

struct Scene {
    const char* what;
    std::string system;
    int32_t referenceCalls; // interpreter calls that run the scene without frames
    const char* inputs;
    int32_t frames;
    int32_t longCounter; // long counter 0 at the end of the played run
};

TEST(ScriptBudget, RunsThatNeverYieldEndEachFrameAtTheBudget) {
    const Scene scenes[] = {
        // 60000 commands at once: a "SetScriptPos" marker loop counting in long counter 0.
        {"a huge ReadScript",
         "@script 0\n%ReadScript(60000);%SetScriptPos(1);%AddLCount(0,1);%SetScriptPos(1);\n", 3,
         "", 9, 30001},
        // Held Ctrl steps the interpreter's skip loop, which the markers never leave.
        {"a SetScriptPos loop in the skip loop",
         "@script 0\n%SetMode(0);%SetScriptPos(1);%AddLCount(0,1);"
         "%CheckLCount(0,30000);#%Game_END(1);#%SetScriptPos(1);\n",
         90002, "1 ctrl down\n", 40, 30000},
        // Each level runs two nested ones: 2 to the power of the depth, until the count in
        // long counter 0 leaves for script 1, where the levels run out their counts.
        {"ReadScript nested through a jump back to itself",
         "@script 0\n%SetScriptPos(1);%AddLCount(0,1);"
         "%CheckLCount(0,30000);#%LoadScript(1);#%ReadScript(8);%SetScriptPos(1);\n"
         "@script 1\n%SetScriptPos(1);%SetFlag(5);%SetScriptPos(1);\n",
         8, "", 40, 30000},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        const std::vector<std::string> reference =
            RunWithoutFrames(scene.system, scene.referenceCalls);
        ASSERT_GT(reference.size(), static_cast<size_t>(2 * FRAME_COMMAND_BUDGET));
        const TracedRun played = PlayScene(scene.system, scene.frames, scene.inputs);
        EXPECT_LE(played.MostInOneFrame(), FRAME_COMMAND_BUDGET);
        ExpectSameCommands(played, reference);
        EXPECT_EQ(g_LongCounters[0], scene.longCounter);
    }
}

// Counts the commands of the current frame; a frame far past the budget is a run that would
// not end, and the test stops it.
int32_t s_FrameCommands = 0;
void CountFrameCommand(const ScriptCommand&) {
    if (++s_FrameCommands > 3 * FRAME_COMMAND_BUDGET) {
        throw std::runtime_error("the frame does not end");
    }
}

class ScriptBudgetInProcess : public ScriptTest {
  protected:
    void SetUp() override {
        ResetGameState();
        ScriptTest::SetUp();
        ClockUseManual(true);
        ClockSetManual(70000);
        WindowClearInputState();
        g_CommandTraceHook = &CountFrameCommand;
    }
    void TearDown() override {
        g_ScriptStep = &RunScriptCommand;
        ClockUseManual(false);
        WindowClearInputState();
        ScriptTest::TearDown();
    }
    // One turn of the game's message loop; false when the frame did not end.
    bool Turn() {
        s_FrameCommands = 0;
        try {
            RunMessageLoopTurn();
        } catch (const std::runtime_error&) {
            return false;
        }
        return true;
    }
};

TEST_F(ScriptBudgetInProcess, AQuitReachesTheGameDuringAnEndlessSkipLoop) {
    LoadSources("@script 0\n%SetScriptPos(1);%AddLCount(0,1);%SetScriptPos(1);\n", "@script 0\n");
    g_SkipMode = 1;
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(Turn());
        EXPECT_EQ(s_FrameCommands, FRAME_COMMAND_BUDGET);
    }
    WindowEvent quit;
    quit.type = WEV_QUIT;
    WindowInjectEvent(quit);
    ASSERT_TRUE(Turn());
    EXPECT_EQ(g_QuitRequest, 1);
    EXPECT_EQ(s_FrameCommands, 0) << "the event is handled before another frame runs";
}

TEST_F(ScriptBudgetInProcess, ACarriedOverReadScriptHoldsNoLockAndEndsWhenTheScriptMoves) {
    LoadSources("@script 0\n%ReadScript(1000000);%SetScriptPos(1);%AddLCount(0,1);"
                "%SetScriptPos(1);\n@script 1\n%SetFlag(4);%SetFlag(5);\n",
                "@script 0\n");
    ASSERT_TRUE(Turn());
    EXPECT_EQ(s_FrameCommands, FRAME_COMMAND_BUDGET);
    EXPECT_EQ(g_ResumeScript.load(), 1) << "the next frame goes on";
    bool locked = false;
    std::thread other([&] {
        locked = g_StateLock.try_lock();
        if (locked) {
            g_StateLock.unlock();
        }
    });
    other.join();
    EXPECT_TRUE(locked) << "no lock is held between frames";

    ASSERT_TRUE(Turn());
    EXPECT_EQ(s_FrameCommands, FRAME_COMMAND_BUDGET);
    const int32_t counted = g_LongCounters[0];
    EXPECT_EQ(counted, FRAME_COMMAND_BUDGET - 1);

    // Something between frames moves the script (a load, a screen): the rest is dropped.
    ASSERT_TRUE(GoToScript(1));
    ASSERT_TRUE(Turn());
    EXPECT_EQ(s_FrameCommands, 1);
    EXPECT_EQ(g_GameFlags[4], 1);
    EXPECT_EQ(g_LongCounters[0], counted);
}

// Steps that each hold the frame for 5 ms of real time and never yield; the 400th ends.
int32_t s_SlowSteps = 0;
int32_t SlowStep(int32_t) {
    SleepMs(5);
    return ++s_SlowSteps < 400 ? CMD_CONTINUE : CMD_YIELD;
}

TEST_F(ScriptBudgetInProcess, HeavyCommandsEndTheFrameWithinAFractionOfASecond) {
    ClockUseManual(false);
    g_SkipMode = 1;
    g_GameMode = MODE_MESSAGE;
    g_ScriptStep = &SlowStep;
    s_SlowSteps = 0;
    RunFrame();
    const int32_t first = s_SlowSteps;
    EXPECT_GE(first, 1);
    EXPECT_LT(first, 100) << "a quarter of a second holds about 50 of them";
    RunFrame();
    EXPECT_GT(s_SlowSteps, first) << "the next frame goes on";
}

} // namespace

// Jumps, skips, numbered positions, calls and immediate runs across the two images.
#include <string>
#include <vector>

#include "script/flow_commands.h"
#include "support/script_fixture.h"
#include "text/message_records.h"

namespace {

// Names of the parsed commands in the order the trace hook reported them. Record appends and
// RunCommands empties it, so it holds what ran since the last clear.
std::vector<std::string> g_Trace;

void Record(const ScriptCommand& cmd) {
    g_Trace.push_back(cmd.name);
}

class ScriptFlow : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        g_Trace.clear();
        g_CommandTraceHook = Record;
    }
    // Runs n commands and returns the names they had.
    std::vector<std::string> RunCommands(int n) {
        // Clearing first limits the result to this call. At the image end nothing is parsed or
        // traced, so the list can be shorter than n.
        g_Trace.clear();
        for (int i = 0; i < n; ++i) {
            RunScriptCommand(0);
        }
        return g_Trace;
    }
};

TEST_F(ScriptFlow, SetScriptPosLoopsUntilTheConditionJumpsAway) {
    // SetScriptPos(1) lands right behind the first marker, so the second one closes a loop around
    // AddCount and GetCount. The condition fails while counter 0 is 1 or 2 and goes on behind the
    // second '#'; at 3 it takes the first branch, and LoadScript(1) leaves the loop.
    LoadSources("@script 0\n"
                "%SetScriptPos(1);\n"
                "%AddCount(0,1);\n"
                "%GetCount(0,3);\n"
                "#%LoadScript(1);\n"
                "#%SetScriptPos(1);\n"
                "@script 1\n"
                "%SetFlag(9);\n",
                "@script 0\n");
    // Flag 9 is reached after 11 commands; the bound of 40 ends the test if a jump goes wrong.
    for (int i = 0; i < 40 && g_GameFlags[9] == 0; ++i) {
        RunScriptCommand(0);
    }
    EXPECT_EQ(g_Counters[0], 3);
    EXPECT_EQ(g_GameFlags[9], 1);
    EXPECT_EQ(g_ScriptNumber, 1);
    // LoadScript set the counter back to 0, and SetFlag(9) is the one command counted since.
    EXPECT_EQ(g_CommandCounter, 1);
}

TEST_F(ScriptFlow, SetScriptPosCountsTheMarkersAndTheCommands) {
    LoadSources("@script 0\n%A();%SetScriptPos(1);%B();%SetScriptPos(2);%C();%SetScriptPos(2);\n",
                "@script 0\n");
    // The first two jumps land right behind themselves; the third goes back from behind C to the
    // spot behind the second marker.
    EXPECT_EQ(RunCommands(6), (std::vector<std::string>{"A", "SetScriptPos", "B", "SetScriptPos",
                                                        "C", "SetScriptPos"}));
    EXPECT_EQ(g_CommandCounter, 4); // after the second marker, before C
    EXPECT_EQ(RunCommands(1), (std::vector<std::string>{"C"}));

    ScriptCommand cmd{};
    // Position 0 needs no marker: it means the start of the script, with the command counter back
    // at 0.
    cmd.ints[0] = 0;
    EXPECT_EQ(Cmd_SetScriptPos(cmd), CMD_CONTINUE);
    EXPECT_EQ(g_CommandCounter, 0);
    EXPECT_EQ(RunCommands(1), (std::vector<std::string>{"A"}));

    cmd.ints[0] = 5; // more markers than the script holds: the walk ends at the image end
    Cmd_SetScriptPos(cmd);
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageEnd);
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD);
}

TEST_F(ScriptFlow, SkipScriptPassesCommandsAndCountsThem) {
    LoadSources("@script 0\n%SkipScript(2);%SetFlag(1);%SetFlag(2);%SetFlag(3);\n", "@script 0\n");
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD);
    // SkipScript itself counts as 1 and the two commands it passes as 2 more, so the counter still
    // gives the position in the script.
    EXPECT_EQ(g_CommandCounter, 3);
    RunScriptCommand(0);
    EXPECT_EQ(g_GameFlags[1] + g_GameFlags[2], 0);
    EXPECT_EQ(g_GameFlags[3], 1);
    EXPECT_EQ(g_CommandCounter, 4);
}

TEST_F(ScriptFlow, LoadScriptAcrossImagesMarksTheMessageRead) {
    LoadSources("@script 0\n%LoadAdvScript(2);\n@script 1\n%SetFlag(7);\n",
                "@script 0\n@script 1\n%LoadSysScript(1);\n@script 2\n%LoadScript(1);\n");
    // Values other than 0, so that the resets made by the jump can be seen.
    g_CommandCounter = 5;
    g_MessageIndex = 4;
    g_MessageHistory[3].text[0] = 'x';
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD);
    EXPECT_EQ(g_MessageHistory[3].text[0], 0) << "a new story starts with an empty history";
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SCENARIO);
    EXPECT_EQ(g_ScriptNumber, 2);
    EXPECT_EQ(g_CommandCounter, 0);
    EXPECT_EQ(g_MessageIndex, 0);

    // The jump marks message 3 of script 2, the script being left, as read. That has to happen
    // before the script number and the message index change.
    g_MessageIndex = 3;
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD); // LoadScript(1) in the scenario image
    EXPECT_EQ(g_ReadFlags[2][3], 1);
    EXPECT_EQ(g_ScriptNumber, 1);
    EXPECT_EQ(g_MessageIndex, 0);

    g_MessageIndex = 6;
    EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE); // LoadSysScript(1)
    EXPECT_EQ(g_ReadFlags[1][6], 1);
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SYSTEM);
    EXPECT_EQ(g_GameMode, MODE_LOADING);
    // MODE_LOADING does not hold the interpreter back, so the first command of system script 1
    // runs here.
    RunScriptCommand(0);
    EXPECT_EQ(g_GameFlags[7], 1);
}

TEST_F(ScriptFlow, JumpsBeyondTheIndexDoNothing) {
    LoadSources("@script 0\n%LoadScript(9);%LoadAdvScript(9);%LoadSysScript(9);%CallScript(9,1);"
                "%SetFlag(1);\n",
                "@script 0\n");
    // A known number to compare with: a refused jump must leave it alone.
    g_ScriptNumber = 0;
    for (int i = 0; i < 4; ++i) {
        RunScriptCommand(0);
    }
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SYSTEM);
    EXPECT_EQ(g_ScriptNumber, 0);
    // Refused jumps still count as commands, and the pointer moves on past them to SetFlag(1).
    EXPECT_EQ(g_CommandCounter, 4);
    EXPECT_EQ(g_CallFrame.inCall, 0);
    RunScriptCommand(0);
    EXPECT_EQ(g_GameFlags[1], 1);
}

// The system script calls into scenario script 5, whose flags 10 to 13 sit before, between and
// after the call points and CP_End. Which of them are set tells where the call entered and how far
// it ran.
class ScriptCall : public ScriptFlow {
  protected:
    void SetUp() override {
        ScriptFlow::SetUp();
        LoadSources("@script 0\n%SetFlag(1);%CallScript(5,3);%SetFlag(2);\n",
                    "@script 5\n%SetFlag(10);%CP_Start(2);%SetFlag(11);%CP_Start(3);%SetFlag(12);"
                    "%CP_End();%SetFlag(13);\n");
        // The caller's message index, which the return from the call has to bring back.
        g_MessageIndex = 2;
    }
};

TEST_F(ScriptCall, CallScriptAndCpEndInReplay) {
    g_GameMode = MODE_REPLAY;
    RunScriptCommand(0);
    EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE); // CallScript(5,3)
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SCENARIO);
    EXPECT_EQ(g_ScriptNumber, 5);
    // The called script counts from 0 even though the call enters it in the middle, behind
    // CP_Start(3).
    EXPECT_EQ(g_CommandCounter, 0);
    EXPECT_EQ(g_MessageIndex, 0);
    EXPECT_EQ(g_CallFrame.inCall, 1);
    // SetFlag(1) and CallScript(5,3) were counted before the jump, so the caller resumes with a
    // counter of 2.
    EXPECT_EQ(g_CallFrame.callerCounter, 2);
    EXPECT_EQ(RunCommands(2), (std::vector<std::string>{"SetFlag", "CP_End"}));
    EXPECT_EQ(g_GameFlags[12], 1);
    EXPECT_EQ(g_GameFlags[10] + g_GameFlags[11], 0);
    // Back after the caller's CallScript with its position.
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SYSTEM);
    EXPECT_EQ(g_ScriptNumber, 0);
    EXPECT_EQ(g_CommandCounter, 2);
    EXPECT_EQ(g_MessageIndex, 2);
    EXPECT_EQ(g_CallFrame.inCall, 0);
    EXPECT_EQ(g_CallReturnPointer, nullptr);
    RunScriptCommand(0);
    EXPECT_EQ(g_GameFlags[2], 1);
}

TEST_F(ScriptCall, CpEndOutsideReplayOrAfterReleaseDoesNothing) {
    // The call enters at CP_Start(3) in this mode too, but CP_End does not return, so SetFlag(13)
    // behind it gets its turn.
    RunCommands(2); // in MODE_MESSAGE
    RunCommands(2); // SetFlag(12), CP_End: nothing
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SCENARIO);
    RunScriptCommand(0);
    EXPECT_EQ(g_GameFlags[13], 1);

    ResetScriptState();
    // Hooked up again after the reset. The images from SetUp are still loaded, so selecting one
    // and going to script 0 is enough to start over.
    g_CommandTraceHook = Record;
    SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
    GoToScript(0);
    g_GameMode = MODE_REPLAY;
    RunCommands(2);
    ScriptCommand none{};
    // Releasing drops the pending call. CP_End then finds no caller even in replay mode, and the
    // scenario image stays current.
    EXPECT_EQ(Cmd_ReleaseScript(none), CMD_YIELD);
    RunCommands(2);
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SCENARIO);
}

TEST_F(ScriptCall, ALabelWithoutCallPointPlaysTheSceneFromItsStart) {
    ScriptCommand cmd{};
    cmd.ints[0] = 5;
    // Script 5 has no CP_Start(77), so the call enters at its first command, SetFlag(10).
    cmd.ints[1] = 77;
    EXPECT_EQ(Cmd_CallScript(cmd), CMD_CONTINUE);
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SCENARIO);
    EXPECT_EQ(RunCommands(1), (std::vector<std::string>{"SetFlag"}));
    EXPECT_EQ(g_GameFlags[10], 1);
}

TEST_F(ScriptFlow, ReadScriptRunsCommandsAtOnce) {
    LoadSources("@script 0\n%ReadScript(3);%SetFlag(1);%SetBackGround(1,2);%SetFlag(2);"
                "%SetFlag(3);%ReadScript(0);%ReadScript(-2);%ReadScript(1000000000);\n",
                "@script 0\n");
    // Cleared first, so the 1 found below was set during this run.
    g_ResumeScript = 0;
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD);
    EXPECT_EQ(g_GameFlags[1] + g_GameFlags[2], 2);
    EXPECT_EQ(g_GameFlags[3], 0);
    EXPECT_EQ(g_ResumeScript.load(), 1);
    // ReadScript(3) counts as 1 and the three commands run inside it as 3.
    EXPECT_EQ(g_CommandCounter, 4);
    RunCommands(4); // SetFlag(3), two that run nothing, and one that stops at the image end
    EXPECT_EQ(g_CommandCounter, 8);
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageEnd);
}

TEST_F(ScriptFlow, NestedReadScriptIsBounded) {
    std::string text = "@script 0\n";
    // Each ReadScript(1) runs the next one inside itself. Without a depth limit the 500 commands
    // would nest 500 calls deep.
    for (int i = 0; i < 500; ++i) {
        text += "%ReadScript(1);";
    }
    LoadSources(text + "\n", "@script 0\n");
    RunScriptCommand(0);
    // The outermost command plus one for each nested level that is allowed.
    EXPECT_EQ(g_CommandCounter, READ_SCRIPT_MAX_DEPTH + 1);
}

} // namespace

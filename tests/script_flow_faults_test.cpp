// Faults of the script flow seen end to end: Ctrl in the message modes, the return from a scene
// called out of the scenario, the command count of a long skip, and a script file that opens
// but cannot be read.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "support/script_fixture.h"
#include "support/trace_lines.h"
#include "tests/play_fixture.h"
#include "tools/play/player.h"

namespace {

// Writes a game whose two script images are the given kit sources.
void WriteScene(const TempDir& dir, const char* system, const char* scenario) {
    ASSERT_TRUE(WriteFixtureGame(dir, true, false, false));
    std::string error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data02.odn", system, &error)) << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn", scenario, &error)) << error;
}

// The trace lines of the commands named `name`.
std::vector<std::string> CommandLines(const std::string& trace, const std::string& name) {
    std::vector<std::string> lines;
    for (const std::string& line : TraceLines(trace)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos &&
            line.compare(space + 1, name.size() + 1, name + " ") == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

const char* CTRL_SYSTEM = "@script 0\n%LoadAdvScript(1);\n";

// Two pages and the end of the game; the first command chooses the message mode.
std::string CtrlScenario(int32_t mode) {
    return "@script 1\n"
           "%SetMode(" +
           std::to_string(mode) +
           ");\n"
           "%SetMessage(255,255,255,0,0,\"はなみの\");\n"
           "%MoveAll(1);\n"
           "%SetMessage(255,255,255,0,0,\"にわ\");\n"
           "%MoveAll(1);\n"
           "%SetFlag(8);\n"
           "%Game_END(1);\n";
}

TEST(ScriptFlowFaults, HeldCtrlInAMessageModeMovesTheStoryOn) {
    for (int32_t mode : {MODE_MESSAGE, MODE_REPLAY}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        WriteScene(dir, CTRL_SYSTEM, CtrlScenario(mode).c_str());
        PlayOptions options = FixtureOptions(dir, 60);
        std::string error;
        ASSERT_TRUE(ParsePlayInputs("2 ctrl down\n", &options.inputs, &error)) << error;
        std::string trace;
        PlayResult result;
        PlayGame(options, &trace, &result);
        EXPECT_TRUE(result.quit) << trace;
        EXPECT_EQ(CommandLines(trace, "SetMessage").size(), 2u) << trace;
        // Both pages were shown at once and paged through by the held key.
        const std::vector<std::string> end = CommandLines(trace, "SetFlag");
        ASSERT_EQ(end.size(), 1u) << trace;
        EXPECT_NE(end[0].find(" message=2 "), std::string::npos) << end[0];
    }
}

// A scene called from the scenario returns into the scenario, after its caller's "CallScript".
TEST(ScriptFlowFaults, AScenarioCallReturnsToItsCallerInItsOwnImage) {
    TempDir dir;
    WriteScene(dir, "@script 0\n%LoadAdvScript(2);\n",
               "@script 1\n%SetFlag(9);%CP_Start(7);%AddCount(2,5);%CP_End();\n"
               "@script 2\n%SetMode(1);%CallScript(1,7);%SetFlag(20);%Game_END(1);\n");
    std::string trace;
    PlayResult result;
    PlayGame(FixtureOptions(dir, 20), &trace, &result);
    EXPECT_TRUE(result.quit) << trace;
    const std::vector<std::string> after = CommandLines(trace, "SetFlag");
    ASSERT_EQ(after.size(), 1u) << trace;
    EXPECT_NE(after[0].find(" SetFlag counter=3 image=1 script=2 message=0 mode=1 "),
              std::string::npos)
        << trace;
    EXPECT_EQ(CommandLines(trace, "LoadAdvScript").size(), 1u) << "the system script ran again";
}

// The command count wraps at 32 bits like the variable commands, instead of overflowing.
TEST(ScriptFlowFaults, TheCommandCountWrapsPastItsLargestValue) {
    struct Case {
        const char* source;
        int32_t counterBefore;
        int32_t commands;
        int32_t counterAfter;
    };
    const Case cases[] = {
        // Two commands parsed, and INT32_MAX passed over.
        {"@script 0\n%SetFlag(1);%SkipScript(2147483647);\n", 0, 2, INT32_MIN + 1},
        {"@script 0\n%SetFlag(1);\n", INT32_MAX, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ResetScriptState();
        LoadSources(c.source, "@script 0\n");
        g_CommandCounter = c.counterBefore;
        for (int32_t i = 0; i < c.commands; ++i) {
            RunScriptCommand(0);
        }
        EXPECT_EQ(g_CommandCounter, c.counterAfter);
        FreeScriptImages();
    }
    ResetScriptState();
}

// A script file that opens but cannot be read is the archive-open failure, like a missing one.
TEST(ScriptFlowFaults, AScriptFileThatCannotBeReadEndsTheStartUp) {
    for (const char* name : {"data02.odn", "data03.odn"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        ASSERT_TRUE(WriteFixtureGame(dir));
        std::filesystem::remove(dir / name);
        std::filesystem::create_directory(dir / name);
        std::string trace;
        PlayResult result;
        EXPECT_EQ(PlayGame(FixtureOptions(dir, 10), &trace, &result), 1);
        const std::vector<RecordedMessageBox>& boxes = MessageBoxRecorded();
        ASSERT_EQ(boxes.size(), 1u) << trace;
        EXPECT_EQ(boxes[0].caption, "ファイルが存在しません。");
        EXPECT_EQ(boxes[0].text, "エラーコード[0x08579502]");
        EXPECT_EQ(result.framesRun, 0);
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "the engine never started";
    }
}

} // namespace

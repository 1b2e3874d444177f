// The command parser, the command table and the image primitives.
#include <set>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "script/dispatch.h"
#include "script/parser.h"
#include "support/script_fixture.h"
#include "support/temp_dir.h"

namespace {

// One command and what it must parse to. Slots beyond the listed integers and strings have to come
// out as 0 and empty.
struct ParseCase {
    std::string text; // bytes of one command
    // nullptr stands for kLongName cut to 63 characters.
    const char* name;
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
};

// Longer than the 63 characters a name keeps; the string below is longer than the 199 bytes a
// string argument keeps.
const std::string kLongName(70, 'N');
const std::string kLongString(250, 's');

// A minus ends the number before it, or stores a 0 if there is none, and makes the next number
// negative. The sign holds only if a comma follows that number: (3-5,7) gives 3, -5, 7, but (3-5)
// gives 3, 5. Scripts write a trailing comma, as in (3-5,), to keep a negative last argument.
// Characters that are no digits, such as the x in x2, are passed over.
std::vector<ParseCase> ParseCases() {
    return {
        {"%SetFlag(12);", "SetFlag", {12}, {}},
        {"%A(3,5);", "A", {3, 5}, {}},
        {"%A(3-5,7);", "A", {3, -5, 7}, {}},
        {"%A(3-5);", "A", {3, 5}, {}},
        {"%A(3-5,);", "A", {3, -5}, {}},
        {"%A(-5);", "A", {0, 5}, {}},
        {"%A(1,-5,2);", "A", {1, 0, -5, 2}, {}},
        {"%A(\"abc\",4);", "A", {4}, {"abc"}},
        {"%A(4,\"abc\");", "A", {4}, {"abc"}},
        {"%A(\"a\",7);", "A", {7}, {"a"}},
        {"%A(\"x\",\"y\");", "A", {}, {"x", "y"}},
        {"%A( 1 , x2 ) ;", "A", {1, 2}, {}},
        {"text before %A(\"a;b\");", "A", {}, {"a;b"}},
        // The byte after a closing quote is not examined, even a ';'.
        {"%A(\"q\";9);", "A", {9}, {"q"}},
        // Limits: the name, the integers, the strings and each string are cut.
        {"%" + kLongName + "(1);", nullptr, {1}, {}},
        {"%A(1,2,3,4,5,6,7,8,9,10,11,12);", "A", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
        {"%A(\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\");",
         "A",
         {},
         {"1", "2", "3", "4", "5", "6"}},
        {"%A(\"" + kLongString + "\");", "A", {}, {kLongString.substr(0, 199)}},
        // An overlong number wraps instead of overflowing.
        {"%A(4294967297);", "A", {1}, {}},
    };
}

TEST(ScriptParser, ArgumentsExamplesAndLimits) {
    for (const ParseCase& c : ParseCases()) {
        SCOPED_TRACE(c.text);
        // Owns the bytes that begin, end and p point into, so it has to live as long as they are
        // used.
        std::string bytes = c.text;
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(bytes.data());
        const uint8_t* end = begin + bytes.size();
        const uint8_t* p = begin;
        ScriptCommand cmd;
        ASSERT_TRUE(ParseCommandAt(&p, end, &cmd));
        // The parser stops on the semicolon, not behind it.
        EXPECT_EQ(*p, ';');
        EXPECT_EQ(std::string(cmd.name), c.name ? std::string(c.name) : kLongName.substr(0, 63));
        // All slots are checked, not just the listed ones, so a surplus value or a leftover shows
        // up.
        for (int i = 0; i < SCRIPT_INT_ARGS; ++i) {
            int32_t want = i < static_cast<int>(c.ints.size()) ? c.ints[i] : 0;
            EXPECT_EQ(cmd.ints[i], want) << "integer " << i;
        }
        for (int i = 0; i < SCRIPT_STRING_ARGS; ++i) {
            std::string want = i < static_cast<int>(c.strings.size()) ? c.strings[i] : "";
            EXPECT_EQ(std::string(cmd.strings[i]), want) << "string " << i;
        }
    }
}

TEST(ScriptParser, IncompleteCommandsEndAtTheRangeEnd) {
    // Each text lacks something a command needs: the '%', the bracket, the closing quote or the
    // final semicolon.
    for (const char* text : {"%A(1,2", "%A", "no command", "%A(\"open;", "", "%A(\"x\""}) {
        SCOPED_TRACE(text);
        std::string bytes = text;
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(bytes.data());
        const uint8_t* end = begin + bytes.size();
        const uint8_t* p = begin;
        ScriptCommand cmd;
        EXPECT_FALSE(ParseCommandAt(&p, end, &cmd));
        // With the pointer at the end, a further call finds nothing and cannot read the broken
        // command again.
        EXPECT_EQ(p, end);
    }
}

class ScriptInterpreter : public ScriptTest {};

TEST_F(ScriptInterpreter, RunsCountsAndLeavesThePointerOnTheSemicolon) {
    LoadScripts({"%SetFlag(12);%NoSuchCommand(1);%CP_Start(3);"});
    EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE);
    EXPECT_EQ(g_GameFlags[12], 1);
    EXPECT_EQ(g_CommandCounter, 1);
    // The search for the next '%' starts from here, so the finished command is not found a second
    // time.
    EXPECT_EQ(*g_ScriptPointer, ';');
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD); // unknown names are counted and yield
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD); // a call point is no command
    EXPECT_EQ(g_CommandCounter, 3);
}

TEST_F(ScriptInterpreter, ScreenModesParseNothing) {
    LoadScripts({"%SetFlag(1);"});
    const uint8_t* before = g_ScriptPointer;
    // In these modes the call returns before it looks at the script. The pointer and the counter
    // stay put, and the script can go on later from the same command.
    for (int mode : {MODE_OPTIONS, MODE_SAVE, MODE_LOAD}) {
        g_GameMode = mode;
        EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE);
    }
    EXPECT_EQ(g_ScriptPointer, before);
    EXPECT_EQ(g_CommandCounter, 0);
    EXPECT_EQ(g_GameFlags[1], 0);
}

TEST_F(ScriptInterpreter, MalformedTailStopsAtTheImageEnd) {
    // The scenario image lies right behind in memory; nothing may run into it.
    for (const char* tail : {"%SetFlag(2", "%SetFlag", "%SetFlag(\"x,3);"}) {
        SCOPED_TRACE(tail);
        // Flags and the command counter carry over between rounds, and the checks below need them
        // to start at 0.
        ResetScriptState();
        LoadScripts({std::string("%SetFlag(1);") + tail}, {"%SetFlag(5);"});
        EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE);
        // Repeated calls show that the end is a resting place: each one yields and moves nothing.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(RunScriptCommand(0), CMD_YIELD);
            EXPECT_EQ(g_ScriptPointer, g_ScriptImageEnd);
        }
        // Only SetFlag(1) counts; a command that is never completed does not.
        EXPECT_EQ(g_CommandCounter, 1);
        // Flags 2 and 3 belong to the broken tails, flag 5 to the scenario image behind them.
        EXPECT_EQ(g_GameFlags[2], 0);
        EXPECT_EQ(g_GameFlags[3], 0);
        EXPECT_EQ(g_GameFlags[5], 0);
    }
}

TEST_F(ScriptInterpreter, TraceHookSeesEachParsedCommandBeforeItRuns) {
    // Static, because the hook below is a lambda without captures. They outlive the test body, so
    // both are cleared before use.
    static std::vector<std::string> seen;
    static std::vector<int> flagAtTrace;
    seen.clear();
    flagAtTrace.clear();
    g_CommandTraceHook = [](const ScriptCommand& cmd) {
        seen.push_back(cmd.name);
        // Flag 7 tells when the hook runs: it is still 0 while SetFlag(7) is traced and 1 by the
        // time the next command is.
        flagAtTrace.push_back(g_GameFlags[7]);
    };
    LoadScripts({"%SetFlag(7);%Other();"});
    RunScriptCommand(0);
    RunScriptCommand(0);
    RunScriptCommand(0); // image end: nothing parsed, nothing traced
    EXPECT_EQ(seen, (std::vector<std::string>{"SetFlag", "Other"}));
    EXPECT_EQ(flagAtTrace, (std::vector<int>{0, 1}));
}

TEST(ScriptDispatch, TableHoldsEveryNameOnceAndFindsItExactly) {
    std::set<std::string> names;
    for (const CommandEntry& entry : g_CommandTable) {
        // insert reports false in second when the name is already in the set, which catches a name
        // listed twice.
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(FindCommandHandler(entry.name), entry.handler) << entry.name;
        ASSERT_NE(entry.handler, nullptr) << entry.name;
    }
    // Scripts name their commands in exactly these spellings, so the table has to keep them.
    // Correcting one would leave its command unfound.
    for (const char* name : {"Anime_Srart", "StartPatrsEffect", "SetBGRandam",
                             "MovieScript_Randmize", "SetCharactor", "SetSelect++", "SubCount+",
                             "GetLOmake+", "GetOmake+", "SetSelectEx+", "CP_End", "Game_END"}) {
        EXPECT_NE(FindCommandHandler(name), nullptr) << name;
    }
    // Near misses: a call point, other letter case, a trailing space, a corrected spelling and one
    // plus sign too few. The lookup compares whole names and finds none of them.
    for (const char* name : {"CP_Start", "MovieScript_EndPlay", "setflag", "SetFlag ",
                             "Anime_Start", "SetSelect+", "", "ZZZ"}) {
        EXPECT_EQ(FindCommandHandler(name), nullptr) << name;
    }
}

class ScriptImagePrimitives : public ScriptTest {};

TEST_F(ScriptImagePrimitives, GoToScriptAndBeyondTheIndex) {
    // The empty script in the middle keeps its place in the index, so "%B();" is script 2 and the
    // count is 3.
    LoadScripts({"%A();", "", "%B();"});
    ASSERT_TRUE(GoToScript(2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_ScriptPointer), 5), "%B();");
    const uint8_t* before = g_ScriptPointer;
    // One past the last script and a negative number are both refused before the pointer changes.
    EXPECT_FALSE(GoToScript(3));
    EXPECT_FALSE(GoToScript(-1));
    EXPECT_EQ(g_ScriptPointer, before);
    EXPECT_EQ(ScriptCountOf(g_SystemScriptImage), 3);
}

TEST_F(ScriptImagePrimitives, UpperCaseIndexDigitReadsWrong) {
    // 11 bytes of filler and a command of 5 make 16 bytes of text, with the '%' at offset 11, or b
    // in hex.
    std::string image = KitScriptImageFromScripts({std::string(0xB, 'x') + "%A();"});
    // Entry 0 holds offset 0; an offset "0000000B" in upper case is no digit and misreads.
    image.replace(8, 8, "0000000B");
    LoadScriptImagesFromMemory(image, image);
    const uint8_t* start = nullptr;
    // 'B' is below '0' + 49 and reads as 18: past the 16 bytes of text.
    EXPECT_FALSE(FindScriptStart(SCRIPT_IMAGE_SYSTEM, 0, &start));
    // In lower case the same digit reads as 11 and leads to the '%' behind the filler.
    image.replace(8, 8, "0000000b");
    LoadScriptImagesFromMemory(image, image);
    ASSERT_TRUE(FindScriptStart(SCRIPT_IMAGE_SYSTEM, 0, &start));
    EXPECT_EQ(*start, '%');
}

TEST_F(ScriptImagePrimitives, SkipsCountAndStopAtTheImageEnd) {
    LoadScripts({"%A();x#y%B();#%C();"});
    const uint8_t* start = g_ScriptPointer;
    SkipCommands(0);
    SkipCommands(-3);
    EXPECT_EQ(g_ScriptPointer, start);
    // The pointer ends one byte behind the last '%' it counted, here the one of A.
    SkipCommands(1); // the '%' under the pointer counts
    EXPECT_EQ(g_ScriptPointer, start + 1);
    // The first '#' is the one in the plain text x#y, the second stands before C. The scan takes
    // any '#', not just those in front of a command.
    SkipPastCharacter('#', 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_ScriptPointer), 5), "%C();");
    // One '%' is left, so the skip runs out of image, reports false and parks the pointer at the
    // end.
    EXPECT_FALSE(SkipCommands(5));
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageEnd);
    EXPECT_FALSE(SkipPastCharacter('#', 1));
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageEnd);
}

TEST_F(ScriptImagePrimitives, RestoreWithoutCallerLeavesThePointer) {
    LoadScripts({"%A();%B();"});
    // Moves away from the start, so a restore that wrongly went there would be noticed.
    SkipCommands(2);
    const uint8_t* before = g_ScriptPointer;
    EXPECT_FALSE(RestoreCallerPosition());
    EXPECT_EQ(g_ScriptPointer, before);
    // Set by hand in place of a call. A restore uses the pointer up, which is why the second one
    // below fails.
    g_CallReturnPointer = g_ScriptImageBase + 3;
    EXPECT_TRUE(RestoreCallerPosition());
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageBase + 3);
    EXPECT_FALSE(RestoreCallerPosition()); // a second time: nothing to return to
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageBase + 3);
}

TEST_F(ScriptImagePrimitives, LoadsScrambledFilesAndReportsAMissingOne) {
    TempDir dir;
    // The game folder is a global setting. It is kept here and put back at the end, so later tests
    // do not look in the temporary folder.
    std::string folder = PathsGameFolder();
    std::string image;
    std::string error;
    ASSERT_TRUE(KitBuildScriptImage("@script 0\n%SetFlag(4);\n", &image, &error)) << error;
    dir.Write("DATA02.ODN", image);
    PathsSetGameFolder(dir.path());
    // Records message boxes, so the report can be read back and counted.
    MessageBoxRecord(true);
    MessageBoxClearRecorded();
    EXPECT_FALSE(LoadScriptImages()); // data03.odn is missing
    ASSERT_EQ(MessageBoxRecorded().size(), 1u);
    EXPECT_EQ(MessageBoxRecorded()[0].caption, "ファイルが存在しません。");
    EXPECT_EQ(MessageBoxRecorded()[0].text, "エラーコード[0x08579502]");
    // A missing image also asks the program to quit.
    EXPECT_EQ(g_QuitRequest.load(), 1);
    // The system image still loaded and is current.
    EXPECT_EQ(GetScriptImage(), SCRIPT_IMAGE_SYSTEM);
    ASSERT_TRUE(GoToScript(0));
    EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE);
    EXPECT_EQ(g_GameFlags[4], 1);

    // One file name is in upper case and the other in lower case, and both are found.
    dir.Write("data03.odn", image);
    MessageBoxClearRecorded();
    g_QuitRequest = 0;
    EXPECT_TRUE(LoadScriptImages());
    EXPECT_TRUE(MessageBoxRecorded().empty());
    MessageBoxRecord(false);
    PathsSetGameFolder(folder);
}

} // namespace

// Flags, counters, long counters, the bonus table and the conditions that branch on them.
#include <string>
#include <vector>

#include "platform/random.h"
#include "script/dispatch.h"
#include "script/variable_commands.h"
#include "support/script_fixture.h"

namespace {

// A command given by name with its integer arguments; string arguments are not needed here.
struct Op {
    const char* name;
    std::vector<int32_t> ints;
};

// Runs a command through the dispatcher without any script text, so the name lookup is exercised
// too. Arguments not given stay 0.
int32_t RunOp(const Op& op) {
    ScriptCommand cmd{};
    std::snprintf(cmd.name, sizeof cmd.name, "%s", op.name);
    // Stops at the size of the argument array, so a longer list is cut instead of written past its
    // end.
    for (size_t i = 0; i < op.ints.size() && i < SCRIPT_INT_ARGS; ++i) {
        cmd.ints[i] = op.ints[i];
    }
    return DispatchCommand(cmd);
}

enum Table { COUNTER, LONG };

// A run of commands and the one table entry to look at afterwards. CMD_CONTINUE is the default
// result, and the SubCount+ cases override it.
struct VariableCase {
    const char* what;
    std::vector<Op> ops; // the last one is checked for its result
    Table table;
    int index;
    int32_t want;
    int32_t result = CMD_CONTINUE;
};

class ScriptVariables : public ScriptTest {};

// SubCount and its relatives take a target, two sources and an operation: 1 subtracts, 2
// multiplies, 3 and 7 divide. Counters clamp the result to 0 to 255, so 20 * 20 = 400 gives 255,
// while long counters keep 5 - 9 = -4. Variables that were not set are 0, which is where the zero
// divisors come from.
TEST_F(ScriptVariables, CountersSaturateAverageAndDivideSafely) {
    // AddCount clamps at the top but wraps at the bottom: 5 - 10 = -5 becomes 251. SetCount just
    // drops the high bits, so 300 becomes 44. GetAverage gives a percentage: 50 of 200 is 25, and
    // 1 of 200 is 0.5, which is raised to 1 so that a small share does not look like none.
    // GetOmake+ takes row, target, first and last entry: entries 3 and 5 lie within 3 to 5 and 6
    // does not, so it counts 2.
    const std::vector<VariableCase> cases = {
        {"AddCount saturates", {{"SetCount", {1, 250}}, {"AddCount", {1, 10}}}, COUNTER, 1, 255},
        {"SumCount stops at 0", {{"SetCount", {1, 3}}, {"SumCount", {1, 5}}}, COUNTER, 1, 0},
        {"SetCount keeps 8 bits", {{"SetCount", {1, 300}}}, COUNTER, 1, 44},
        {"AddCount below 0 wraps", {{"SetCount", {1, 5}}, {"AddCount", {1, -10}}}, COUNTER, 1, 251},
        {"SubCount op 1 clamps to 0",
         {{"SetCount", {2, 10}}, {"SetCount", {3, 20}}, {"SubCount", {1, 2, 3, 1}}},
         COUNTER,
         1,
         0},
        {"SubCount op 2 clamps to 255",
         {{"SetCount", {2, 20}}, {"SetCount", {3, 20}}, {"SubCount", {1, 2, 3, 2}}},
         COUNTER,
         1,
         255},
        {"SubCount divides",
         {{"SetCount", {2, 20}}, {"SetCount", {3, 3}}, {"SubCount", {1, 2, 3, 7}}},
         COUNTER,
         1,
         6},
        {"SubCount by zero keeps the target",
         {{"SetCount", {1, 77}}, {"SetCount", {2, 20}}, {"SubCount", {1, 2, 3, 3}}},
         COUNTER,
         1,
         77},
        {"SubLCount by zero keeps the target",
         {{"SetLCount", {1, 77}}, {"SetLCount", {2, 5}}, {"SubLCount", {1, 2, 3, 3}}},
         LONG,
         1,
         77},
        {"SubLCount subtracts",
         {{"SetLCount", {2, 5}}, {"SetLCount", {3, 9}}, {"SubLCount", {1, 2, 3, 1}}},
         LONG,
         1,
         -4},
        {"SubLCount INT_MIN / -1 wraps",
         {{"SetLCount", {2, INT32_MIN}}, {"SetLCount", {3, -1}}, {"SubLCount", {1, 2, 3, 3}}},
         LONG,
         1,
         INT32_MIN},
        {"SubCount+ mixes the tables and yields",
         {{"SetLCount", {2, 1000}}, {"SetCount", {5, 7}}, {"SubCount+", {1, 2, 5, 2}}},
         LONG,
         1,
         7000,
         CMD_YIELD},
        {"SubCount+ by zero keeps the target and yields",
         {{"SetLCount", {1, 9}}, {"SubCount+", {1, 2, 5, 3}}},
         LONG,
         1,
         9,
         CMD_YIELD},
        {"GetAverage rounds a small share up to 1",
         {{"SetCount", {2, 1}}, {"SetCount", {3, 200}}, {"GetAverage", {1, 2, 3}}},
         COUNTER,
         1,
         1},
        {"GetAverage",
         {{"SetCount", {2, 50}}, {"SetCount", {3, 200}}, {"GetAverage", {1, 2, 3}}},
         COUNTER,
         1,
         25},
        {"GetAverage of 0 is 0",
         {{"SetCount", {3, 200}}, {"GetAverage", {1, 2, 3}}},
         COUNTER,
         1,
         0},
        {"GetAverage by zero keeps the target",
         {{"SetCount", {1, 9}}, {"SetCount", {2, 5}}, {"GetAverage", {1, 2, 3}}},
         COUNTER,
         1,
         9},
        {"GetLAverage shows 0.1 % as 1",
         {{"SetLCount", {2, 1}}, {"SetLCount", {3, 1000}}, {"GetLAverage", {1, 2, 3}}},
         LONG,
         1,
         1},
        {"GetLAverage by zero keeps the target",
         {{"SetLCount", {1, 4}}, {"SetLCount", {2, 1}}, {"GetLAverage", {1, 2, 3}}},
         LONG,
         1,
         4},
        {"GetOmake+ counts a row's entries inclusive",
         {{"SetOmake", {2, 3}},
          {"SetOmake", {2, 5}},
          {"SetOmake", {2, 6}},
          {"GetOmake+", {2, 1, 3, 5}}},
         COUNTER,
         1,
         2},
        {"GetLOmake+ counts",
         {{"SetOmake", {0, 1023}}, {"GetLOmake+", {0, 4, 0, 1023}}},
         LONG,
         4,
         1},
        {"GetOmake+ past the row does nothing",
         {{"SetCount", {1, 9}}, {"GetOmake+", {2, 1, 0, 1024}}},
         COUNTER,
         1,
         9},
        {"AddLCount wraps",
         {{"SetLCount", {1, INT32_MAX}}, {"AddLCount", {1, 1}}},
         LONG,
         1,
         INT32_MIN},
        {"SumLCount", {{"SetLCount", {1, 3}}, {"SumLCount", {1, 5}}}, LONG, 1, -2},
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from cleared tables, since many of them rely on variables they do not
        // set.
        ResetScriptState();
        int32_t result = 0;
        for (const Op& op : c.ops) {
            // Overwritten by each command, so the result of the last one is left to compare.
            result = RunOp(op);
        }
        EXPECT_EQ(result, c.result);
        int32_t got = c.table == COUNTER ? g_Counters[c.index] : g_LongCounters[c.index];
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(ScriptVariables, IndicesOutsideTheTablesDoNothing) {
    // The limits met here are 100 for flags and counters, 10 for long counters, and row 3 and
    // entry 1024 for the bonus table. A bad source index counts as much as a bad target:
    // SubCount(0,100,1,0) has a valid target and still must not write.
    const std::vector<Op> ops = {
        {"SetFlag", {100}},           {"SetFlag", {-1}},
        {"EraseFlag", {1000}},        {"SetOmake", {3, 0}},
        {"SetOmake", {0, 1024}},      {"EraseOmake", {-1, 0}},
        {"SetCount", {100, 5}},       {"AddCount", {-5, 5}},
        {"SumCount", {200, 1}},       {"RandCount", {100, 0, 9}},
        {"SubCount", {0, 100, 1, 0}}, {"SetLCount", {10, 5}},
        {"AddLCount", {-1, 5}},       {"RandLCount", {10, 0, 9}},
        {"SubLCount", {0, 1, 10, 0}}, {"GetLAverage", {0, 10, 1}},
        {"GetAverage", {0, 1, 100}},  {"SubCount+", {0, 1, 100, 0}},
        {"GetOmake+", {3, 0, 0, 5}},  {"GetLOmake+", {0, 10, 0, 5}},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        // SubCount+ yields even when it refuses its indices.
        EXPECT_EQ(RunOp(op), std::string(op.name) == "SubCount+" ? CMD_YIELD : CMD_CONTINUE);
    }
    // The tables are searched from end to end, so a write that landed on some other index would be
    // found as well.
    for (int i = 0; i < GAME_FLAG_COUNT; ++i) {
        EXPECT_EQ(g_GameFlags[i], 0);
    }
    for (int i = 0; i < COUNTER_COUNT; ++i) {
        EXPECT_EQ(g_Counters[i], 0);
    }
    for (int i = 0; i < LONG_COUNTER_COUNT; ++i) {
        EXPECT_EQ(g_LongCounters[i], 0);
    }
}

TEST_F(ScriptVariables, RandomDrawsFollowTheSeededGenerator) {
    // Seed 1 draws 41, 18467, 6334, 26500.
    SRand(1);
    RunOp({"RandCount", {1, 10, 100}}); // 41 * 100 / 32767 + 10 = 10.1
    // The fraction is cut off: 10.1 is stored as 10, and 66.4 below as 66.
    EXPECT_EQ(g_Counters[1], 10);
    RunOp({"RandCount", {1, 10, 100}}); // 18467 -> 66.4
    EXPECT_EQ(g_Counters[1], 66);
    RunOp({"RandLCount", {2, 0, 1000}}); // 6334 -> 193.3
    EXPECT_EQ(g_LongCounters[2], 193);
    RunOp({"RandLCount", {2, 0, 1000}}); // 26500 -> 808.7: only its low 8 bits stay
    // 808 is 3 * 256 + 40, so 40 is stored.
    EXPECT_EQ(g_LongCounters[2], 808 & 0xFF);
    SRand(1);
    // The range goes up to 1000, but the stored value must stay within 8 bits on every draw.
    for (int i = 0; i < 200; ++i) {
        RunOp({"RandLCount", {3, 0, 1000}});
        EXPECT_GE(g_LongCounters[3], 0);
        EXPECT_LE(g_LongCounters[3], 255);
    }
    // A range of 0 leaves nothing to add, so the base comes back whatever was drawn.
    EXPECT_EQ(ScriptRandomValue(5, 0), 5);
    EXPECT_EQ(ScriptRandomValue(0, INT32_MAX) >= 0, true); // no overflow on a wild range
}

// One condition, the commands that prepare the variables, and whether the true branch must run.
struct ConditionCase {
    const char* condition; // the command text, branches follow
    std::vector<Op> setup;
    bool want;
};

TEST_F(ScriptVariables, ConditionsTakeTheirBranch) {
    // GetFlag wants all its flags set and CheckFlag any one, so with no flags the first is true
    // and the second false. A 0 ends the flag list: in GetFlag(3,0,5) flag 5 is not looked at. A
    // negative entry ends the list of GetOmake. GetMultiFlag takes three pairs: (1,3) tests flag
    // 3, (2,7) tests entry 7 of bonus row 1, and (10,5) compares counter 10 with 5. A pair that
    // starts with 0 is passed over, which is why the row is given one higher.
    const std::vector<ConditionCase> cases = {
        {"%GetFlag(3,0,5);", {{"SetFlag", {3}}}, true},
        {"%GetFlag(3,0,5);", {{"SetFlag", {5}}}, false},
        {"%GetFlag();", {}, true},
        {"%CheckFlag();", {}, false},
        {"%CheckFlag(1,2);", {{"SetFlag", {2}}}, true},
        {"%GetFlag(1,2);", {{"SetFlag", {1}}}, false},
        {"%GetFlag(150);", {}, false},
        {"%GetOmake(1,0);", {{"SetOmake", {1, 0}}}, true},
        {"%GetOmake(1,0);", {{"SetOmake", {0, 0}}}, false},
        {"%GetOmake(1-3,);", {}, true},
        {"%GetOmake(1,4,5);", {{"SetOmake", {1, 4}}}, false},
        {"%GetOmake(1,4,5);", {{"SetOmake", {1, 4}}, {"SetOmake", {1, 5}}}, true},
        {"%GetCount(10,5);", {{"SetCount", {10, 5}}}, true},
        {"%GetCount(10,5);", {{"SetCount", {10, 4}}}, false},
        {"%CheckCount(10,5);", {{"SetCount", {10, 6}}}, false},
        {"%CheckCount(10,5);", {{"SetCount", {10, 5}}}, true},
        {"%ComCount(10,11);", {{"SetCount", {10, 5}}, {"SetCount", {11, 5}}}, true},
        {"%ComCount(10,11);", {{"SetCount", {11, 5}}}, false},
        {"%CheckLCount(2-7,);", {{"SetLCount", {2, -7}}}, true},
        {"%CheckLCount(2,7);", {{"SetLCount", {2, -7}}}, false},
        {"%GetMultiFlag(1,3,2,7,10,5);",
         {{"SetFlag", {3}}, {"SetOmake", {1, 7}}, {"SetCount", {10, 5}}},
         true},
        {"%GetMultiFlag(1,3,2,7,10,5);", {{"SetFlag", {3}}, {"SetCount", {10, 5}}}, false},
        {"%GetMultiFlag(0,3,0,7,0,5);", {}, true},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.condition);
        ResetScriptState();
        for (const Op& op : c.setup) {
            RunOp(op);
        }
        // The true branch sits between the two marks; both continue with the text after.
        LoadScripts({std::string(c.condition) + "\n#%SetCount(0,1);\n#%SetCount(1,1);"});
        // A true condition continues behind the first '#', a false one behind the second. Either
        // way the command itself returns CMD_CONTINUE.
        EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE);
        // Both parts are needed: a yield alone could come from a command in the middle of the
        // script.
        while (RunScriptCommand(0) != CMD_YIELD || g_ScriptPointer != g_ScriptImageEnd) {
        }
        // Counter 0 is written by the true branch alone, counter 1 by the text both ways share. No
        // setup touches either of them.
        EXPECT_EQ(g_Counters[0], c.want ? 1 : 0);
        EXPECT_EQ(g_Counters[1], 1);
        FreeScriptImages();
    }
}

TEST_F(ScriptVariables, BranchMarkScanStopsAtTheImageEnd) {
    // The scenario script begins with a '#'. A scan that ran on past the system image would take
    // it for the missing second mark and set flag 3.
    LoadScripts({"%GetFlag(1);#%SetFlag(2);"}, {"#%SetFlag(3);"});
    EXPECT_EQ(RunScriptCommand(0), CMD_CONTINUE); // false: one '#' only, so the script ends
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageEnd);
    EXPECT_EQ(RunScriptCommand(0), CMD_YIELD);
    EXPECT_EQ(g_GameFlags[2], 0);
    EXPECT_EQ(g_GameFlags[3], 0);
}

} // namespace

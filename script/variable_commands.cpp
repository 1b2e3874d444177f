// The script variables and the commands on them. An index outside its table makes a command
// do nothing; a condition reads such an entry as 0. A zero divisor leaves the target as it
// was.
#include "script/variable_commands.h"

#include <cmath>
#include <cstdint>

#include "platform/random.h"

uint8_t g_GameFlags[GAME_FLAG_COUNT];
// One byte per counter, so the commands below must fit their results into 0 to 255, some by
// clamping and some by keeping the low byte.
uint8_t g_Counters[COUNTER_COUNT];
int32_t g_LongCounters[LONG_COUNTER_COUNT];
uint8_t g_BonusTable[BONUS_ROWS][BONUS_ENTRIES];

namespace {

bool InRange(int32_t i, int count) {
    return i >= 0 && i < count;
}
bool BonusInRange(int32_t row, int32_t e) {
    return InRange(row, BONUS_ROWS) && InRange(e, BONUS_ENTRIES);
}
uint8_t Flag(int32_t f) {
    return InRange(f, GAME_FLAG_COUNT) ? g_GameFlags[f] : 0;
}
uint8_t Counter(int32_t c) {
    return InRange(c, COUNTER_COUNT) ? g_Counters[c] : 0;
}
uint8_t Bonus(int32_t row, int32_t e) {
    return BonusInRange(row, e) ? g_BonusTable[row][e] : 0;
}
// Keeps the low byte instead of clamping: 300 gives 44 and -1 gives 255.
uint8_t Low8(int32_t v) {
    return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu);
}

// 32-bit arithmetic that wraps like the machine's, without undefined overflow.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t WrapDiv(int32_t a, int32_t b) {
    // INT32_MIN / -1 is the one quotient that does not fit in 32 bits. Callers must rule out b ==
    // 0 first, as ApplyOperator and Percentage do.
    return (a == INT32_MIN && b == -1) ? INT32_MIN : a / b;
}

// The operator of "SubCount", "SubLCount" and "SubCount+": 0 add, 1 subtract, 2 multiply,
// other divide. False for a division by zero.
bool ApplyOperator(int32_t left, int32_t right, int32_t op, int32_t* result) {
    switch (op) {
    case 0:
        *result = WrapAdd(left, right);
        return true;
    case 1:
        *result = WrapSub(left, right);
        return true;
    case 2:
        *result = WrapMul(left, right);
        return true;
    // Negative operators land here too. On a zero divisor *result is not written, so the caller
    // has to test the return value before storing.
    default:
        if (right == 0) {
            return false;
        }
        *result = WrapDiv(left, right);
        return true;
    }
}

// Percentage of a in b, at least 1 when a is above 0. False when b is 0.
bool Percentage(int32_t a, int32_t b, int32_t* q) {
    // The product is taken before the division to keep the fraction: 1 of 3 gives 100 / 3 = 33.
    // For 1 of 300 the quotient is 0 and is raised to 1. The product wraps once a exceeds
    // 21474836.
    if (b == 0) {
        return false;
    }
    *q = WrapDiv(WrapMul(a, 100), b);
    if (a > 0 && *q == 0) {
        *q = 1;
    }
    return true;
}

// Nonzero entries first..last of a bonus row; false when the range leaves the table.
bool CountBonus(int32_t row, int32_t first, int32_t last, int32_t* count) {
    // Both ends are checked here, so the loop can index without a test. A `first` above `last` is
    // accepted and counts 0.
    if (!InRange(row, BONUS_ROWS) || !InRange(first, BONUS_ENTRIES) ||
        !InRange(last, BONUS_ENTRIES)) {
        return false;
    }
    *count = 0;
    // Both ends are included: 5 to 7 looks at three entries.
    for (int32_t e = first; e <= last; ++e) {
        *count += g_BonusTable[row][e] != 0 ? 1 : 0;
    }
    return true;
}

// The list of a flag condition: the arguments from `from` up to the first that is 0 or less.
template <typename Test> void ForEachListed(const ScriptCommand& cmd, int from, Test test) {
    // Since 0 ends the list, index 0 cannot be named in it; Cmd_GetOmake has a case of its own for
    // that entry.
    for (int i = from; i < SCRIPT_INT_ARGS && cmd.ints[i] > 0; ++i) {
        test(cmd.ints[i]);
    }
}

// The branch step of every condition: past the first '#' when true, the second when false.
CommandResult Branch(bool condition) {
    // Counts from g_ScriptPointer. With "#12#34" ahead, true leaves the pointer on "1" and false
    // on "3". When too few '#' follow, the pointer goes to the image's end and the result is still
    // CMD_CONTINUE.
    SkipPastCharacter('#', condition ? 1 : 2);
    return CMD_CONTINUE;
}

} // namespace

// Outside the unnamed namespace and declared ahead of this point, as ApplyOperator above already
// calls it.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t ScriptRandomValue(int32_t base, int32_t range) {
    int r = Rand();
    // The draw is scaled by range / 32767 and added to base. With base 5 and range 10, a draw of 0
    // gives 5, 16383 gives about 9.9998, cut to 9, and 32767 gives 15.
    float value = static_cast<float>(static_cast<double>(r) * range / 32767.0 + base);
    // Truncated toward zero; a value beyond 32 bits (a wild range) saturates.
    if (!(value > -2147483648.0f)) {
        return INT32_MIN;
    }
    // INT32_MAX has no exact float value, so the test is against 2147483648 with >=.
    if (value >= 2147483648.0f) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

CommandResult Cmd_SetFlag(const ScriptCommand& cmd) {
    // Stores exactly 1, the value Cmd_GetFlag and Cmd_CheckFlag compare with. RunFlagPass calls
    // this handler as well, so it should change nothing but the flag.
    if (InRange(cmd.ints[0], GAME_FLAG_COUNT)) {
        g_GameFlags[cmd.ints[0]] = 1;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseFlag(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], GAME_FLAG_COUNT)) {
        g_GameFlags[cmd.ints[0]] = 0;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SetOmake(const ScriptCommand& cmd) {
    // The first argument is the row and the second the entry; both must be in range before the
    // table is touched.
    if (BonusInRange(cmd.ints[0], cmd.ints[1])) {
        g_BonusTable[cmd.ints[0]][cmd.ints[1]] = 1;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseOmake(const ScriptCommand& cmd) {
    if (BonusInRange(cmd.ints[0], cmd.ints[1])) {
        g_BonusTable[cmd.ints[0]][cmd.ints[1]] = 0;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SetCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], COUNTER_COUNT)) {
        // Keeps the low byte, unlike Cmd_AddCount, which saturates: setting 300 stores 44.
        g_Counters[cmd.ints[0]] = Low8(cmd.ints[1]);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_AddCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], COUNTER_COUNT)) {
        int32_t sum = WrapAdd(g_Counters[cmd.ints[0]], cmd.ints[1]);
        // Saturates at the top: 250 plus 10 stores 255.
        g_Counters[cmd.ints[0]] = sum > 255 ? 255 : Low8(sum);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SumCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], COUNTER_COUNT)) {
        // Subtracts, whatever the name suggests, and stops at 0: 5 less 9 stores 0.
        int32_t difference = WrapSub(g_Counters[cmd.ints[0]], cmd.ints[1]);
        g_Counters[cmd.ints[0]] = difference < 0 ? 0 : Low8(difference);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_RandCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], COUNTER_COUNT)) {
        g_Counters[cmd.ints[0]] = Low8(ScriptRandomValue(cmd.ints[1], cmd.ints[2]));
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SubCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], COUNTER_COUNT) && InRange(cmd.ints[1], COUNTER_COUNT) &&
        InRange(cmd.ints[2], COUNTER_COUNT)) {
        int32_t result = 0;
        // Arguments: target, left counter, right counter, operator. The work is done in 32 bits
        // and clamped afterwards, so 200 * 2 stores 255 and 3 - 5 stores 0.
        if (ApplyOperator(g_Counters[cmd.ints[1]], g_Counters[cmd.ints[2]], cmd.ints[3], &result)) {
            g_Counters[cmd.ints[0]] =
                static_cast<uint8_t>(result < 0 ? 0 : (result > 255 ? 255 : result));
        }
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SetLCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], LONG_COUNTER_COUNT)) {
        g_LongCounters[cmd.ints[0]] = cmd.ints[1];
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_AddLCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], LONG_COUNTER_COUNT)) {
        // Long counters wrap at 32 bits and are not clamped.
        g_LongCounters[cmd.ints[0]] = WrapAdd(g_LongCounters[cmd.ints[0]], cmd.ints[1]);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SumLCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], LONG_COUNTER_COUNT)) {
        // A subtraction again, but here the result may go below 0: 5 less 9 stores -4.
        g_LongCounters[cmd.ints[0]] = WrapSub(g_LongCounters[cmd.ints[0]], cmd.ints[1]);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_RandLCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], LONG_COUNTER_COUNT)) {
        // The draw is cut to its low byte here too, so the long counter ends up between 0 and 255.
        g_LongCounters[cmd.ints[0]] = Low8(ScriptRandomValue(cmd.ints[1], cmd.ints[2]));
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SubLCount(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], LONG_COUNTER_COUNT) && InRange(cmd.ints[1], LONG_COUNTER_COUNT) &&
        InRange(cmd.ints[2], LONG_COUNTER_COUNT)) {
        int32_t result = 0;
        // Same argument order as Cmd_SubCount, but the result is stored unclamped and may be
        // negative.
        if (ApplyOperator(g_LongCounters[cmd.ints[1]], g_LongCounters[cmd.ints[2]], cmd.ints[3],
                          &result)) {
            g_LongCounters[cmd.ints[0]] = result;
        }
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_GetLAverage(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], LONG_COUNTER_COUNT) && InRange(cmd.ints[1], LONG_COUNTER_COUNT) &&
        InRange(cmd.ints[2], LONG_COUNTER_COUNT)) {
        int32_t q = 0;
        // The second argument names the part and the third the whole: 30 and 40 store 75.
        if (Percentage(g_LongCounters[cmd.ints[1]], g_LongCounters[cmd.ints[2]], &q)) {
            g_LongCounters[cmd.ints[0]] = q;
        }
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_GetLOmakePlus(const ScriptCommand& cmd) {
    int32_t count = 0;
    // Arguments: bonus row, target counter, first entry, last entry. The target is written only
    // when the whole range lies in the table.
    if (InRange(cmd.ints[1], LONG_COUNTER_COUNT) &&
        CountBonus(cmd.ints[0], cmd.ints[2], cmd.ints[3], &count)) {
        g_LongCounters[cmd.ints[1]] = count;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SubCountPlus(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], LONG_COUNTER_COUNT) && InRange(cmd.ints[1], LONG_COUNTER_COUNT) &&
        InRange(cmd.ints[2], COUNTER_COUNT)) {
        int32_t result = 0;
        // Mixes the tables: the left operand and the target are long counters, the right operand
        // is a byte counter.
        if (ApplyOperator(g_LongCounters[cmd.ints[1]], g_Counters[cmd.ints[2]], cmd.ints[3],
                          &result)) {
            g_LongCounters[cmd.ints[0]] = result;
        }
    }
    // Ends the frame's commands, where the other handlers here return CMD_CONTINUE, and does so
    // even when nothing was stored.
    return CMD_YIELD;
}

CommandResult Cmd_GetAverage(const ScriptCommand& cmd) {
    if (InRange(cmd.ints[0], COUNTER_COUNT) && InRange(cmd.ints[1], COUNTER_COUNT) &&
        InRange(cmd.ints[2], COUNTER_COUNT)) {
        int32_t q = 0;
        if (Percentage(g_Counters[cmd.ints[1]], g_Counters[cmd.ints[2]], &q)) {
            // A percentage above 255 keeps its low byte: 3 of 1 gives 300 and stores 44.
            g_Counters[cmd.ints[0]] = Low8(q);
        }
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_GetOmakePlus(const ScriptCommand& cmd) {
    int32_t count = 0;
    if (InRange(cmd.ints[1], COUNTER_COUNT) &&
        CountBonus(cmd.ints[0], cmd.ints[2], cmd.ints[3], &count)) {
        // A row has 1024 entries, so a count may exceed a byte; 256 set entries store 0.
        g_Counters[cmd.ints[1]] = Low8(count);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_GetFlag(const ScriptCommand& cmd) {
    // Starts true, so an empty list takes the true branch. One listed flag that is not 1, or is
    // outside the table, makes the result false.
    bool all = true;
    ForEachListed(cmd, 0, [&](int32_t f) { all = all && Flag(f) == 1; });
    return Branch(all);
}

CommandResult Cmd_CheckFlag(const ScriptCommand& cmd) {
    // Starts false, so an empty list takes the false branch, the opposite of Cmd_GetFlag.
    bool any = false;
    ForEachListed(cmd, 0, [&](int32_t f) { any = any || Flag(f) == 1; });
    return Branch(any);
}

CommandResult Cmd_GetOmake(const ScriptCommand& cmd) {
    int32_t row = cmd.ints[0];
    // A 0 would end the list before it began, so it is read as a test of entry 0 alone.
    if (cmd.ints[1] == 0) {
        return Branch(Bonus(row, 0) == 1);
    }
    bool all = true;
    ForEachListed(cmd, 1, [&](int32_t e) { all = all && Bonus(row, e) == 1; });
    return Branch(all);
}

CommandResult Cmd_GetCount(const ScriptCommand& cmd) {
    // Compared as integers, not bytes: a threshold above 255 cannot be met, and one of 0 or less
    // is met by any counter.
    return Branch(Counter(cmd.ints[0]) >= cmd.ints[1]);
}

CommandResult Cmd_CheckCount(const ScriptCommand& cmd) {
    return Branch(Counter(cmd.ints[0]) == cmd.ints[1]);
}

CommandResult Cmd_ComCount(const ScriptCommand& cmd) {
    // Equal counters take the true branch.
    return Branch(Counter(cmd.ints[0]) >= Counter(cmd.ints[1]));
}

CommandResult Cmd_CheckLCount(const ScriptCommand& cmd) {
    int32_t value = InRange(cmd.ints[0], LONG_COUNTER_COUNT) ? g_LongCounters[cmd.ints[0]] : 0;
    return Branch(value == cmd.ints[1]);
}

CommandResult Cmd_GetMultiFlag(const ScriptCommand& cmd) {
    // Three separate tests, each counted as passed when its selector is 0. The flag has its own
    // switch in argument 0, so flag 0 can be tested.
    bool flag = cmd.ints[0] == 0 || Flag(cmd.ints[1]) != 0;
    // The row is given one higher, as 0 switches the test off: 1 to 3 mean rows 0 to 2.
    bool bonus = cmd.ints[2] == 0 || Bonus(WrapSub(cmd.ints[2], 1), cmd.ints[3]) != 0;
    // The counter's index is its own switch, so counter 0 cannot be tested here.
    bool counter = cmd.ints[4] == 0 || Counter(cmd.ints[4]) == cmd.ints[5];
    return Branch(flag && bonus && counter);
}

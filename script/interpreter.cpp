// The script interpreter: one command parsed and run per call.
#include "platform/clock.h"
#include "script/dispatch.h"
#include "script/flow_commands.h"
#include "script/parser.h"
#include "script/script.h"
#include "script/variable_commands.h"
#include "shell/game_state.h"

int32_t g_CommandCounter = 0;
CommandTraceHook g_CommandTraceHook = nullptr;
int32_t g_FrameCommandBudget = FRAME_COMMAND_BUDGET;

namespace {

constexpr int32_t NO_FRAME = -1;
int32_t s_BudgetLeft = NO_FRAME; // commands the frame may still parse
bool s_TimeGuard = false;        // the real clock measures the frame
uint32_t s_FrameStart = 0;

} // namespace

void BeginFrameBudget() {
    s_BudgetLeft = g_FrameCommandBudget > 0 ? g_FrameCommandBudget : FRAME_COMMAND_BUDGET;
    s_TimeGuard = !ClockIsManual();
    s_FrameStart = TimeGetTime();
}

void EndFrameBudget() {
    s_BudgetLeft = NO_FRAME;
}

void ChargeFrameBudget() {
    if (s_BudgetLeft > 0) {
        --s_BudgetLeft;
    }
}

bool FrameBudgetSpent() {
    if (s_BudgetLeft == NO_FRAME) {
        return false;
    }
    if (s_BudgetLeft > 0 && s_TimeGuard && TimeGetTime() - s_FrameStart >= FRAME_TIME_BUDGET_MS) {
        s_BudgetLeft = 0;
    }
    return s_BudgetLeft == 0;
}

int32_t RunScriptCommand(int32_t) {
    if (g_GameMode == MODE_OPTIONS || g_GameMode == MODE_SAVE || g_GameMode == MODE_LOAD) {
        return CMD_CONTINUE;
    }
    // A "ReadScript" that the last frame's budget cut short goes on first.
    if (ReadScriptPending()) {
        return ContinueReadScript();
    }
    // A fixed local record: the parse never allocates.
    ScriptCommand cmd;
    if (!ParseCommandAt(&g_ScriptPointer, g_ScriptImageEnd, &cmd)) {
        // No complete command before the end of the image: the script stops here.
        return CMD_YIELD;
    }
    ChargeFrameBudget();
    g_CommandCounter = WrapAdd(g_CommandCounter, 1);
    if (g_CommandTraceHook != nullptr) {
        g_CommandTraceHook(cmd);
    }
    return DispatchCommand(cmd);
}

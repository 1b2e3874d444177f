#include "script/flow_commands.h"

#include <cstring>

#include "script/parser.h"
#include "script/variable_commands.h"
#include "shell/game_state.h"
#include "text/message_records.h"

int32_t g_ScriptNumber = 0;
int32_t g_MessageIndex = 0;
CallFrame g_CallFrame;

namespace {

// Nesting level of the "ReadScript" run in progress (0: none).
int g_ReadScriptDepth = 0;

// A run cut short by the budget: levels 1 to s_PendingLevels each still have s_LevelLeft[level]
// commands to run, from the position where the script stopped.
int32_t s_LevelLeft[READ_SCRIPT_MAX_DEPTH + 1];
int s_PendingLevels = 0;
const uint8_t* s_PendingPointer = nullptr;
uint8_t s_PendingImage = SCRIPT_IMAGE_SYSTEM;

// Runs up to `count` commands at nesting level `level`; a "ReadScript" among them runs one level
// deeper. False when the frame's budget ran out first, here or in a nested level: the rest of
// this level is kept for the next frame.
bool RunReadScriptLevel(int level, int32_t count) {
    g_ReadScriptDepth = level;
    int32_t left = count;
    bool finished = true;
    // At the image end every further call would do nothing, so the run stops there.
    while (left > 0 && g_ScriptPointer != g_ScriptImageEnd) {
        if (FrameBudgetSpent()) {
            finished = false;
            break;
        }
        RunScriptCommand(0);
        --left;
        if (s_PendingLevels != 0) {
            finished = false; // a nested level was cut short
            break;
        }
    }
    g_ReadScriptDepth = level - 1;
    if (!finished) {
        s_LevelLeft[level] = left;
        if (s_PendingLevels == 0) {
            s_PendingLevels = level;
            s_PendingPointer = g_ScriptPointer;
            s_PendingImage = g_CurrentImage;
        }
    }
    return finished;
}

// The message on screen counts as read when a jump leaves it in the message mode.
void MarkCurrentMessageRead() {
    if (g_CurrentImage == SCRIPT_IMAGE_SCENARIO && g_GameMode == MODE_MESSAGE &&
        g_ScriptNumber >= 0 && g_ScriptNumber < READ_FLAG_SCRIPTS && g_MessageIndex >= 0 &&
        g_MessageIndex < READ_FLAG_MESSAGES) {
        g_ReadFlags[g_ScriptNumber][g_MessageIndex] = 1;
    }
}

void EnterScript(int32_t script, const uint8_t* start) {
    g_CommandCounter = 0;
    g_MessageIndex = 0;
    g_ScriptNumber = script;
    g_ScriptPointer = start;
}

// The next command's name from p: the pointer after it is on its '(' (or the image end).
const uint8_t* NextCommandName(const uint8_t* p, char* name) {
    const void* found = std::memchr(p, '%', static_cast<size_t>(g_ScriptImageEnd - p));
    if (found == nullptr) {
        return g_ScriptImageEnd;
    }
    return ReadCommandName(static_cast<const uint8_t*>(found) + 1, g_ScriptImageEnd, name);
}

} // namespace

bool FindCallPoint(int32_t label) {
    const uint8_t* p = g_ScriptPointer;
    if (p == nullptr) {
        return false;
    }
    ScriptCommand cmd;
    while (p < g_ScriptImageEnd) {
        ClearScriptCommand(&cmd);
        p = NextCommandName(p, cmd.name);
        if (p == g_ScriptImageEnd) {
            return false;
        }
        // Integers only: quotes are ordinary bytes in this search.
        p = ReadCommandArguments(p, g_ScriptImageEnd, &cmd, false);
        if (p == g_ScriptImageEnd) {
            return false;
        }
        if (std::strcmp(cmd.name, "CP_Start") == 0 && cmd.ints[0] == label) {
            g_ScriptPointer = p;
            return true;
        }
    }
    return false;
}

CommandResult Cmd_LoadScript(const ScriptCommand& cmd) {
    const uint8_t* start = nullptr;
    if (!FindScriptStart(g_CurrentImage, cmd.ints[0], &start)) {
        return CMD_YIELD;
    }
    MarkCurrentMessageRead();
    EnterScript(cmd.ints[0], start);
    return CMD_YIELD;
}

CommandResult Cmd_SkipScript(const ScriptCommand& cmd) {
    SkipPastCharacter('%', cmd.ints[0]);
    g_CommandCounter = WrapAdd(g_CommandCounter, cmd.ints[0]);
    return CMD_YIELD;
}

CommandResult Cmd_SetScriptPos(const ScriptCommand& cmd) {
    const uint8_t* start = nullptr;
    if (!FindScriptStart(g_CurrentImage, g_ScriptNumber, &start)) {
        return CMD_CONTINUE;
    }
    g_CommandCounter = 0;
    g_ScriptPointer = start;
    int32_t wanted = cmd.ints[0];
    if (wanted <= 0) {
        return CMD_CONTINUE;
    }
    // Walk command by command, counting each; stop on the '(' of the n-th "SetScriptPos".
    // Without that many markers the walk ends at the image end and the script stops there.
    char name[SCRIPT_NAME_SIZE];
    const uint8_t* p = start;
    int32_t seen = 0;
    while (p < g_ScriptImageEnd) {
        p = NextCommandName(p, name);
        if (p == g_ScriptImageEnd) {
            break;
        }
        ++g_CommandCounter;
        if (std::strcmp(name, "SetScriptPos") == 0 && ++seen == wanted) {
            break;
        }
    }
    g_ScriptPointer = p;
    return CMD_CONTINUE;
}

CommandResult Cmd_CallScript(const ScriptCommand& cmd) {
    const uint8_t* start = nullptr;
    if (!FindScriptStart(SCRIPT_IMAGE_SCENARIO, cmd.ints[0], &start)) {
        return CMD_CONTINUE;
    }
    g_CallReturnPointer = g_ScriptPointer;
    g_CallFrame = {1, g_ScriptNumber, g_CommandCounter, g_MessageIndex, cmd.ints[0]};
    g_MessageIndex = 0;
    SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
    g_ScriptPointer = start;
    // A label that is not found leaves the scene to play from the start of its script.
    FindCallPoint(cmd.ints[1]);
    g_ScriptNumber = cmd.ints[0];
    g_CommandCounter = 0;
    return CMD_CONTINUE;
}

CommandResult Cmd_ReleaseScript(const ScriptCommand&) {
    g_CallFrame.inCall = 0;
    return CMD_YIELD;
}

CommandResult Cmd_LoadAdvScript(const ScriptCommand& cmd) {
    const uint8_t* start = nullptr;
    if (!FindScriptStart(SCRIPT_IMAGE_SCENARIO, cmd.ints[0], &start)) {
        return CMD_YIELD;
    }
    ClearMessageHistory();
    SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
    EnterScript(cmd.ints[0], start);
    return CMD_YIELD;
}

CommandResult Cmd_LoadSysScript(const ScriptCommand& cmd) {
    const uint8_t* start = nullptr;
    if (!FindScriptStart(SCRIPT_IMAGE_SYSTEM, cmd.ints[0], &start)) {
        return CMD_CONTINUE;
    }
    MarkCurrentMessageRead();
    SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
    {
        // The render thread chooses its draw routine by the mode.
        StateLockGuard lock(g_StateLock);
        g_GameMode = MODE_LOADING;
    }
    EnterScript(cmd.ints[0], start);
    return CMD_CONTINUE;
}

CommandResult Cmd_ReadScript(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    if (g_ReadScriptDepth < READ_SCRIPT_MAX_DEPTH) {
        RunReadScriptLevel(g_ReadScriptDepth + 1, cmd.ints[0]);
    }
    // Also when cut short: the next frame must step the script to go on.
    g_ResumeScript.store(1, std::memory_order_relaxed);
    return CMD_YIELD;
}

bool ReadScriptPending() {
    if (s_PendingLevels == 0) {
        return false;
    }
    if (g_ScriptPointer != s_PendingPointer || g_CurrentImage != s_PendingImage) {
        DropReadScriptRun();
        return false;
    }
    return true;
}

void DropReadScriptRun() {
    s_PendingLevels = 0;
}

int32_t ContinueReadScript() {
    StateLockGuard lock(g_StateLock);
    int level = s_PendingLevels;
    s_PendingLevels = 0;
    // A level cut short again keeps itself and the levels around it waiting.
    while (level >= 1 && RunReadScriptLevel(level, s_LevelLeft[level])) {
        --level;
    }
    g_ResumeScript.store(1, std::memory_order_relaxed);
    return CMD_YIELD;
}

CommandResult Cmd_CP_End(const ScriptCommand&) {
    if (g_GameMode != MODE_REPLAY || g_CallFrame.inCall != 1) {
        return CMD_YIELD;
    }
    // Back into the caller's image, the system one for a scene called from a menu.
    if (!RestoreCallerPosition()) {
        SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
    }
    g_CallFrame.inCall = 0;
    g_ScriptNumber = g_CallFrame.callerScript;
    g_CommandCounter = g_CallFrame.callerCounter;
    g_MessageIndex = g_CallFrame.callerMessage;
    return CMD_YIELD;
}

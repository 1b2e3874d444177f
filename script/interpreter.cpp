// The script interpreter: one command parsed and run per call.
#include "script/dispatch.h"
#include "script/parser.h"
#include "script/script.h"
#include "shell/game_state.h"

int32_t g_CommandCounter = 0;
CommandTraceHook g_CommandTraceHook = nullptr;

int32_t RunScriptCommand(int32_t) {
    if (g_GameMode == MODE_OPTIONS || g_GameMode == MODE_SAVE || g_GameMode == MODE_LOAD) {
        return CMD_CONTINUE;
    }
    // A fixed local record: the parse never allocates.
    ScriptCommand cmd;
    if (!ParseCommandAt(&g_ScriptPointer, g_ScriptImageEnd, &cmd)) {
        // No complete command before the end of the image: the script stops here.
        return CMD_YIELD;
    }
    ++g_CommandCounter;
    if (g_CommandTraceHook != nullptr) {
        g_CommandTraceHook(cmd);
    }
    return DispatchCommand(cmd);
}

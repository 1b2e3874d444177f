// Movie-script and ambient-line commands. The subsystems they drive are not built yet: each command
// is consumed and returns the result it gives when its subsystem has nothing to do.
#include "movie/movie_script_commands.h"

CommandResult Cmd_InitializeLine(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_InitializeLineEnd(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetScriptState(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_RandScriptState(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_MovieScript_SetSound(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_LineStart(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_MovieScript_StopLine(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_MovieScript_StopALL(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_MovieScript_Randmize(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_MovieScript_SetWait(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_MovieScript_Wait(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_MovieScript_SelectPlay(const ScriptCommand&) {
    return CMD_YIELD;
}

// No loop runs, so it ends.
CommandResult Cmd_MovieScript_EndLoop(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_MovieScript_SetReturnFrame(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_StartTempMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SaveFakePoint(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ReleaseFakePoint(const ScriptCommand&) {
    return CMD_YIELD;
}

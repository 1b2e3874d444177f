// Sound commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "sound/sound_commands.h"
#include "shell/game_state.h"

// No music plays, so the entry is never the current one.
CommandResult Cmd_SetBGM(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_StopBGM(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetSE(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StopSE(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetRandSE(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetCV(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetCVEx(const ScriptCommand&) {
    return g_SkipMode != 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_SetCVRandam(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_StopCV(const ScriptCommand&) {
    return CMD_YIELD;
}

// A condition on the mode-flag toggle of the window bar. The toggle does not exist yet, so
// the flag reads as clear and the second branch runs.
CommandResult Cmd_GetModeFlag(const ScriptCommand&) {
    SkipPastCharacter('#', 2);
    return CMD_YIELD;
}

// Parts, effect and animation commands. The subsystems they drive are not built yet: each command
// is consumed and returns the result it gives when its subsystem has nothing to do.
#include "render/parts_commands.h"

CommandResult Cmd_SetObjParts(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetObjPartsLst(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_EraseObjParts(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_MoveObjParts(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetEffect(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetWait(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_LoadAnimeFile(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_LoadAnimeBuffer(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StartAnime(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_StopAnime(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_Anime_Setup(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_Anime_Srart(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_Anime_Wait(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StartPatrsEffect(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_StartObjectAnime(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_EraseRoll(const ScriptCommand&) {
    return CMD_CONTINUE;
}

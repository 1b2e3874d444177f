// Character commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "render/character_commands.h"

CommandResult Cmd_SetCharactor(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseCharactor(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseCharaAll(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_ChangeCharactor(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// The name is not found: no name list yet.
CommandResult Cmd_SetCharactorLst(const ScriptCommand&) {
    return CMD_YIELD;
}

// The name is not found: no name list yet.
CommandResult Cmd_ChangeCharactorLst(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetCharEffect(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseCharEffect(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetCharactorEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetCharaPartsEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ChangeCharactorEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ChangeCharaPartsEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ShowCharactor(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_ShowCharactorALL(const ScriptCommand& cmd) {
    return cmd.ints[1] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_ShowCharactorChange(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_ShowCharactorParts(const ScriptCommand&) {
    return CMD_YIELD;
}

// The layer is empty.
CommandResult Cmd_EraseCharactorEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseCharaAllEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetBuffer(const ScriptCommand&) {
    return CMD_CONTINUE;
}

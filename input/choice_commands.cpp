// Choice commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "input/choice_commands.h"

CommandResult Cmd_SetSelect(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetFreeParts(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseFreeParts(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetSelectPlusPlus(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetSelectEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSelectExM(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSelectCst(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSelectSingle(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSelectTM(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSelectExPlus(const ScriptCommand&) {
    return CMD_YIELD;
}

// Message and name commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "text/message_commands.h"

CommandResult Cmd_SetNameWindow(const ScriptCommand& cmd) {
    return cmd.ints[1] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_EraseNameWindow(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_LoadNameTemplate(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetMessage(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_AddMessage(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetFontPosition(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetNamePosition(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_EraseMessage(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_LogReset(const ScriptCommand&) {
    return CMD_YIELD;
}

// Message-window commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "text/window_commands.h"

CommandResult Cmd_SetWindow(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_HideMessageWindow(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_ShowMessageWindow(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_SetWindowParts(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetWindowColor(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetWindowOption(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetWindowEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// No custom window.
CommandResult Cmd_ChangeWindow(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseWindowOption(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// The window is hidden.
CommandResult Cmd_EraseWindow(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// The window is hidden.
CommandResult Cmd_EraseMessageWindow(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Menu, setup and system commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "shell/system_commands.h"
#include "shell/game_state.h"

CommandResult Cmd_SetTitle(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetMenu(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ResetMenu(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetRandMenu(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetOptionSetup(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSaveSysSetup(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_CloseSaveMenu(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_OpenSaveMenu(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetNameSystem(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetInitialize(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_OpenFile(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetURL(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_OpenExplore(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetMenubar(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseMenubar(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetChartMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetOptionSetting(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetCharaMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetFullLogMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_AutoSave(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_System_Skip(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_System_Lock(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_System_UnLock(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_WriteLogFile(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSpriteEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_CreateFreeSpace(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSystemSE(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetupRChart(const ScriptCommand&) {
    return CMD_ADVANCE_PAGE;
}

CommandResult Cmd_SetSysFontColor(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Ends the game at once when asked to; the question box comes with the confirmation box.
CommandResult Cmd_Game_END(const ScriptCommand& cmd) {
    if (g_QuitRequest.load(std::memory_order_relaxed) == 0 && cmd.ints[0] != 0) {
        g_QuitRequest.store(1, std::memory_order_relaxed);
    }
    return CMD_CONTINUE;
}

// Mode, window-fade text and page commands. The subsystems they drive are not built yet: each
// command is consumed and returns the result it gives when its subsystem has nothing to do.
#include "shell/mode_commands.h"
#include "shell/game_state.h"

CommandResult Cmd_SetButton(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseButton(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Switches the game mode. The records and waits of the modes' screens come with the screens.
CommandResult Cmd_SetMode(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    g_GameMode = cmd.ints[0];
    if (cmd.ints[0] == MODE_REPLAY || cmd.ints[0] == MODE_MESSAGE_PLAIN) {
        g_SkipMode = 0;
        return CMD_YIELD;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SetModeEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetCstMenuMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetQldDialog(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetTelopMode(const ScriptCommand& cmd) {
    return cmd.ints[2] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_EndTelopMode(const ScriptCommand& cmd) {
    return cmd.ints[1] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_SetTelopMessage(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseTelopMessage(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_ViewMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_View(const ScriptCommand&) {
    return CMD_YIELD;
}

// The end of a page. The click wait itself comes with the click handlers; until then the
// script runs on, and only the result that the frame driver reads is given.
CommandResult Cmd_MoveAll(const ScriptCommand&) {
    if (g_SkipMode == 0) {
        return CMD_ADVANCE_PAGE;
    }
    if (g_GameMode > MODE_REPLAY) {
        return CMD_YIELD;
    }
    if (g_GameMode == MODE_REPLAY) {
        return CMD_ADVANCE_PAGE;
    }
    bool read = g_CurrentImage == SCRIPT_IMAGE_SCENARIO && g_ScriptNumber >= 0 &&
                g_ScriptNumber < READ_FLAG_SCRIPTS && g_MessageIndex >= 0 &&
                g_MessageIndex < READ_FLAG_MESSAGES &&
                g_ReadFlags[g_ScriptNumber][g_MessageIndex] != 0;
    return (read || g_SkipReadOnly != 1) ? CMD_ADVANCE_PAGE : CMD_STOP_SKIP;
}

CommandResult Cmd_Reset(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_Release(const ScriptCommand&) {
    return CMD_CONTINUE;
}

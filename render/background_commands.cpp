// Background commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "render/background_commands.h"

CommandResult Cmd_SetBackGround(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseBackGround(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_ChangeBackGround(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Done at once: nothing is drawn yet.
CommandResult Cmd_EffectBackGround(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetBGRandam(const ScriptCommand& cmd) {
    return cmd.ints[4] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_EffectBGRandam(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ScreenBackGround(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ScreenMaskBackGround(const ScriptCommand&) {
    return CMD_YIELD;
}

// Refused: no slideshow yet.
CommandResult Cmd_ScreenMaskBackGroundEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_ScreenBackGroundRnd(const ScriptCommand&) {
    return CMD_YIELD;
}

// Refused: no slideshow yet.
CommandResult Cmd_ScreenMaskBackGroundRnd(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StopScreen(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_EraseScreen(const ScriptCommand&) {
    return CMD_YIELD;
}

// Done at once: nothing is drawn yet.
CommandResult Cmd_ScrollBackGround(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_FadeOUT(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_FadeIN(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Done at once: nothing is drawn yet.
CommandResult Cmd_EffectFadeOut(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Done at once: nothing is drawn yet.
CommandResult Cmd_EffectFadeIn(const ScriptCommand&) {
    return CMD_CONTINUE;
}

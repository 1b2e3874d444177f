/*
 * Declares handlers that each take one script command and return a CommandResult: the choice
 * commands open a way of answering, and the two free-parts commands show or remove a sprite.
 */
#pragma once
// Choice commands of the script.
#include "script/script.h"

CommandResult Cmd_SetSelect(const ScriptCommand& cmd);         // "SetSelect"
CommandResult Cmd_SetFreeParts(const ScriptCommand& cmd);      // "SetFreeParts"
CommandResult Cmd_EraseFreeParts(const ScriptCommand& cmd);    // "EraseFreeParts"
// Returns CMD_CONTINUE even when a choice opened, where Cmd_SetSelect returns CMD_YIELD.
CommandResult Cmd_SetSelectPlusPlus(const ScriptCommand& cmd); // "SetSelect++"
CommandResult Cmd_SetSelectEx(const ScriptCommand& cmd);       // "SetSelectEx"
CommandResult Cmd_SetSelectExM(const ScriptCommand& cmd);      // "SetSelectExM"
CommandResult Cmd_SetSelectCst(const ScriptCommand& cmd);      // "SetSelectCst"
CommandResult Cmd_SetSelectSingle(const ScriptCommand& cmd);   // "SetSelectSingle"
CommandResult Cmd_SetSelectTM(const ScriptCommand& cmd);       // "SetSelectTM"
CommandResult Cmd_SetSelectExPlus(const ScriptCommand& cmd);   // "SetSelectEx+"

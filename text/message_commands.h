#pragma once
// Message and name commands of the script.
#include "script/script.h"

CommandResult Cmd_SetNameWindow(const ScriptCommand& cmd);    // "SetNameWindow"
CommandResult Cmd_EraseNameWindow(const ScriptCommand& cmd);  // "EraseNameWindow"
CommandResult Cmd_LoadNameTemplate(const ScriptCommand& cmd); // "LoadNameTemplate"
CommandResult Cmd_SetMessage(const ScriptCommand& cmd);       // "SetMessage"
CommandResult Cmd_AddMessage(const ScriptCommand& cmd);       // "AddMessage"
CommandResult Cmd_SetFontPosition(const ScriptCommand& cmd);  // "SetFontPosition"
CommandResult Cmd_SetNamePosition(const ScriptCommand& cmd);  // "SetNamePosition"
CommandResult Cmd_EraseMessage(const ScriptCommand& cmd);     // "EraseMessage"
CommandResult Cmd_LogReset(const ScriptCommand& cmd);         // "LogReset"

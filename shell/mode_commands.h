#pragma once
// Mode, window-fade text and page commands of the script.
#include "script/script.h"

CommandResult Cmd_SetButton(const ScriptCommand& cmd);         // "SetButton"
CommandResult Cmd_EraseButton(const ScriptCommand& cmd);       // "EraseButton"
CommandResult Cmd_SetMode(const ScriptCommand& cmd);           // "SetMode"
CommandResult Cmd_SetModeEx(const ScriptCommand& cmd);         // "SetModeEx"
CommandResult Cmd_SetCstMenuMode(const ScriptCommand& cmd);    // "SetCstMenuMode"
CommandResult Cmd_SetQldDialog(const ScriptCommand& cmd);      // "SetQldDialog"
CommandResult Cmd_SetTelopMode(const ScriptCommand& cmd);      // "SetTelopMode"
CommandResult Cmd_EndTelopMode(const ScriptCommand& cmd);      // "EndTelopMode"
CommandResult Cmd_SetTelopMessage(const ScriptCommand& cmd);   // "SetTelopMessage"
CommandResult Cmd_EraseTelopMessage(const ScriptCommand& cmd); // "EraseTelopMessage"
CommandResult Cmd_ViewMode(const ScriptCommand& cmd);          // "ViewMode"
CommandResult Cmd_View(const ScriptCommand& cmd);              // "View"
CommandResult Cmd_MoveAll(const ScriptCommand& cmd);           // "MoveAll"
CommandResult Cmd_Reset(const ScriptCommand& cmd);             // "Reset"
CommandResult Cmd_Release(const ScriptCommand& cmd);           // "Release"

#pragma once
// Sound commands of the script.
#include "script/script.h"

CommandResult Cmd_SetBGM(const ScriptCommand& cmd);      // "SetBGM"
CommandResult Cmd_StopBGM(const ScriptCommand& cmd);     // "StopBGM"
CommandResult Cmd_SetSE(const ScriptCommand& cmd);       // "SetSE"
CommandResult Cmd_StopSE(const ScriptCommand& cmd);      // "StopSE"
CommandResult Cmd_SetRandSE(const ScriptCommand& cmd);   // "SetRandSE"
CommandResult Cmd_SetCV(const ScriptCommand& cmd);       // "SetCV"
CommandResult Cmd_SetCVEx(const ScriptCommand& cmd);     // "SetCVEx"
CommandResult Cmd_SetCVRandam(const ScriptCommand& cmd); // "SetCVRandam"
CommandResult Cmd_StopCV(const ScriptCommand& cmd);      // "StopCV"
CommandResult Cmd_GetModeFlag(const ScriptCommand& cmd); // "GetModeFlag"

#pragma once
// Commands on the script variables: flags, counters, long counters, the bonus table, and
// the conditions that branch on them.
#include "script/script.h"

CommandResult Cmd_SetFlag(const ScriptCommand& cmd);       // "SetFlag"
CommandResult Cmd_EraseFlag(const ScriptCommand& cmd);     // "EraseFlag"
CommandResult Cmd_SetOmake(const ScriptCommand& cmd);      // "SetOmake"
CommandResult Cmd_EraseOmake(const ScriptCommand& cmd);    // "EraseOmake"
CommandResult Cmd_SetCount(const ScriptCommand& cmd);      // "SetCount"
CommandResult Cmd_AddCount(const ScriptCommand& cmd);      // "AddCount"
CommandResult Cmd_SumCount(const ScriptCommand& cmd);      // "SumCount"
CommandResult Cmd_RandCount(const ScriptCommand& cmd);     // "RandCount"
CommandResult Cmd_SubCount(const ScriptCommand& cmd);      // "SubCount"
CommandResult Cmd_SetLCount(const ScriptCommand& cmd);     // "SetLCount"
CommandResult Cmd_AddLCount(const ScriptCommand& cmd);     // "AddLCount"
CommandResult Cmd_SumLCount(const ScriptCommand& cmd);     // "SumLCount"
CommandResult Cmd_RandLCount(const ScriptCommand& cmd);    // "RandLCount"
CommandResult Cmd_CheckLCount(const ScriptCommand& cmd);   // "CheckLCount"
CommandResult Cmd_SubLCount(const ScriptCommand& cmd);     // "SubLCount"
CommandResult Cmd_GetLAverage(const ScriptCommand& cmd);   // "GetLAverage"
CommandResult Cmd_GetLOmakePlus(const ScriptCommand& cmd); // "GetLOmake+"
CommandResult Cmd_SubCountPlus(const ScriptCommand& cmd);  // "SubCount+"
CommandResult Cmd_GetAverage(const ScriptCommand& cmd);    // "GetAverage"
CommandResult Cmd_GetOmakePlus(const ScriptCommand& cmd);  // "GetOmake+"
CommandResult Cmd_GetFlag(const ScriptCommand& cmd);       // "GetFlag"
CommandResult Cmd_CheckFlag(const ScriptCommand& cmd);     // "CheckFlag"
CommandResult Cmd_GetOmake(const ScriptCommand& cmd);      // "GetOmake"
CommandResult Cmd_GetCount(const ScriptCommand& cmd);      // "GetCount"
CommandResult Cmd_CheckCount(const ScriptCommand& cmd);    // "CheckCount"
CommandResult Cmd_ComCount(const ScriptCommand& cmd);      // "ComCount"
CommandResult Cmd_GetMultiFlag(const ScriptCommand& cmd);  // "GetMultiFlag"

// The random value of "RandCount" and "RandLCount": base + r x range / 32767 for a draw r.
int32_t ScriptRandomValue(int32_t base, int32_t range);

// a + b in 32 bits that wrap like the machine's, without undefined overflow.
int32_t WrapAdd(int32_t a, int32_t b);

#pragma once
// Sound commands of the script.
#include <cstdint>

#include "script/script.h"

// The random effect list that "SetRandSE" fills (saved with a game).
constexpr int RANDOM_SE_ENTRIES = 10;
constexpr int RANDOM_SE_MAX_COUNT = 8;
struct RandomSeList {
    int32_t entries[RANDOM_SE_ENTRIES];
    int32_t interval;
    int32_t count;
    int32_t frameCounter;
    int32_t enabled; // always 0
};
static_assert(sizeof(RandomSeList) == 56, "the random effect list is 14 int32 words");
extern RandomSeList g_RandomSeList;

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

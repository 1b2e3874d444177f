/*
 * Declares script handlers that take a ScriptCommand and return a CommandResult, with no call
 * order between them. They leave g_MovieLoopState, g_SelectPlay and g_FakeSavePoint untouched, so
 * readers of those see no change after a command runs. Most return CMD_YIELD; the sound, line
 * start and loop end commands return CMD_CONTINUE.
 */
#pragma once
// Movie-script and ambient-line commands of the script.
#include "script/script.h"

CommandResult Cmd_InitializeLine(const ScriptCommand& cmd);         // "InitializeLine"
CommandResult Cmd_InitializeLineEnd(const ScriptCommand& cmd);      // "InitializeLineEnd"
CommandResult Cmd_SetScriptState(const ScriptCommand& cmd);         // "SetScriptState"
CommandResult Cmd_RandScriptState(const ScriptCommand& cmd);        // "RandScriptState"
CommandResult Cmd_MovieScript_SetSound(const ScriptCommand& cmd);   // "MovieScript_SetSound"
CommandResult Cmd_LineStart(const ScriptCommand& cmd);              // "LineStart"
CommandResult Cmd_MovieScript_StopLine(const ScriptCommand& cmd);   // "MovieScript_StopLine"
CommandResult Cmd_MovieScript_StopALL(const ScriptCommand& cmd);    // "MovieScript_StopALL"
CommandResult Cmd_MovieScript_Randmize(const ScriptCommand& cmd);   // "MovieScript_Randmize"
CommandResult Cmd_MovieScript_SetWait(const ScriptCommand& cmd);    // "MovieScript_SetWait"
CommandResult Cmd_MovieScript_Wait(const ScriptCommand& cmd);       // "MovieScript_Wait"
CommandResult Cmd_MovieScript_SelectPlay(const ScriptCommand& cmd); // "MovieScript_SelectPlay"
// Returns CMD_CONTINUE, unlike the select-play and return-frame commands around it.
CommandResult Cmd_MovieScript_EndLoop(const ScriptCommand& cmd);    // "MovieScript_EndLoop"
CommandResult
Cmd_MovieScript_SetReturnFrame(const ScriptCommand& cmd);     // "MovieScript_SetReturnFrame"
CommandResult Cmd_StartTempMovie(const ScriptCommand& cmd);   // "StartTempMovie"
// Records no position: g_FakeSavePoint keeps its value here and in the release command.
CommandResult Cmd_SaveFakePoint(const ScriptCommand& cmd);    // "SaveFakePoint"
CommandResult Cmd_ReleaseFakePoint(const ScriptCommand& cmd); // "ReleaseFakePoint"

/*
 * Declares handlers with one shared signature: each takes a ScriptCommand by const reference and
 * answers with a CommandResult that tells the script runner how to go on. The handlers hold no
 * state between calls, so none depends on another having run first. What sets them apart is the
 * result, either CMD_YIELD or CMD_CONTINUE, which a script's timing can depend on.
 */
#pragma once
// Movie and frame-sequence commands of the script.
#include "script/script.h"

CommandResult Cmd_LoadJpegMovie(const ScriptCommand& cmd);   // "LoadJpegMovie"
CommandResult Cmd_CreateJpegData(const ScriptCommand& cmd);  // "CreateJpegData"
CommandResult Cmd_LoadJpegMovieEx(const ScriptCommand& cmd); // "LoadJpegMovieEx"
CommandResult Cmd_EndTempMovie(const ScriptCommand& cmd);    // "EndTempMovie"
CommandResult Cmd_ReleaseJpegData(const ScriptCommand& cmd); // "ReleaseJpegData"
CommandResult Cmd_LoadMovie(const ScriptCommand& cmd);       // "LoadMovie"
CommandResult Cmd_StartMovie(const ScriptCommand& cmd);      // "StartMovie"
CommandResult Cmd_LoadMovieEx(const ScriptCommand& cmd);     // "LoadMovieEx"
CommandResult Cmd_StartMovieEx(const ScriptCommand& cmd);    // "StartMovieEx"
CommandResult Cmd_StopMovie(const ScriptCommand& cmd);       // "StopMovie"
CommandResult Cmd_AltRock(const ScriptCommand& cmd);         // "AltRock"
CommandResult Cmd_EndMovie(const ScriptCommand& cmd);        // "EndMovie"
CommandResult
Cmd_SetBackGroundFromTempMovie(const ScriptCommand& cmd); // "SetBackGroundFromTempMovie"
CommandResult
Cmd_SetBackGroundFromTempMovieEx(const ScriptCommand& cmd); // "SetBackGroundFromTempMovieEx"
CommandResult Cmd_MoveAllEx(const ScriptCommand& cmd);      // "MoveAllEx"
// The one command after Cmd_EndMovie that returns CMD_CONTINUE; its neighbours return CMD_YIELD.
CommandResult Cmd_MoveAllB(const ScriptCommand& cmd);       // "MoveAllB"
CommandResult Cmd_WaitEndFrame(const ScriptCommand& cmd);   // "WaitEndFrame"
CommandResult Cmd_SetBackGroundRandMovie(const ScriptCommand& cmd); // "SetBackGroundRandMovie"
CommandResult Cmd_CheckRandMovie(const ScriptCommand& cmd);         // "CheckRandMovie"
// Succeeds whether or not a movie was started, as do the resume and release commands below.
CommandResult Cmd_StopTempMovie(const ScriptCommand& cmd);          // "StopTempMovie"
CommandResult Cmd_ResumeTempMovie(const ScriptCommand& cmd);        // "ResumeTempMovie"
CommandResult Cmd_ReleaseTempMovie(const ScriptCommand& cmd);       // "ReleaseTempMovie"

#pragma once
// Commands that move the script position: jumps, skips, numbered positions, calls of a
// labelled scene and immediate execution of further commands.
#include "script/script.h"

CommandResult Cmd_LoadScript(const ScriptCommand& cmd);    // "LoadScript"
CommandResult Cmd_SkipScript(const ScriptCommand& cmd);    // "SkipScript"
CommandResult Cmd_SetScriptPos(const ScriptCommand& cmd);  // "SetScriptPos"
CommandResult Cmd_CallScript(const ScriptCommand& cmd);    // "CallScript"
CommandResult Cmd_ReleaseScript(const ScriptCommand& cmd); // "ReleaseScript"
CommandResult Cmd_LoadAdvScript(const ScriptCommand& cmd); // "LoadAdvScript"
CommandResult Cmd_LoadSysScript(const ScriptCommand& cmd); // "LoadSysScript"
CommandResult Cmd_ReadScript(const ScriptCommand& cmd);    // "ReadScript"
CommandResult Cmd_CP_End(const ScriptCommand& cmd);        // "CP_End"

// Moves g_ScriptPointer onto the ';' of the first "CP_Start" at or after it whose first
// integer argument is the label. False (pointer unchanged) when none follows in the image.
bool FindCallPoint(int32_t label);

// Deepest nesting of "ReadScript" inside "ReadScript"; deeper ones run nothing.
constexpr int READ_SCRIPT_MAX_DEPTH = 64;

// A "ReadScript" run (with all its nested ones) that the frame's budget cut short waits for the
// next frame. It is dropped when the script has moved in between (a load, a jump by a screen).
bool ReadScriptPending();
// Runs the rest of the waiting run, the innermost level first, within this frame's budget.
// Returns what "ReadScript" returns.
int32_t ContinueReadScript();
// Forgets a waiting run (another image is selected, or the images are loaded anew).
void DropReadScriptRun();

#pragma once
// Message-window commands of the script.
#include "script/script.h"

// Lays out the window bar of `type` (1, 2, 4, 8, 10, 11, 20; others hide it) with the extras
// each type brings: the mode-flag button, the side menu, the chart button numbered
// `chartNumber`. "SetWindow", "ShowMessageWindow" and a loaded game share it.
void LayOutWindowBar(int32_t type, int32_t chartNumber);

CommandResult Cmd_SetWindow(const ScriptCommand& cmd);          // "SetWindow"
CommandResult Cmd_HideMessageWindow(const ScriptCommand& cmd);  // "HideMessageWindow"
CommandResult Cmd_ShowMessageWindow(const ScriptCommand& cmd);  // "ShowMessageWindow"
CommandResult Cmd_SetWindowParts(const ScriptCommand& cmd);     // "SetWindowParts"
CommandResult Cmd_SetWindowColor(const ScriptCommand& cmd);     // "SetWindowColor"
CommandResult Cmd_SetWindowOption(const ScriptCommand& cmd);    // "SetWindowOption"
CommandResult Cmd_SetWindowEx(const ScriptCommand& cmd);        // "SetWindowEx"
CommandResult Cmd_ChangeWindow(const ScriptCommand& cmd);       // "ChangeWindow"
CommandResult Cmd_EraseWindowOption(const ScriptCommand& cmd);  // "EraseWindowOption"
CommandResult Cmd_EraseWindow(const ScriptCommand& cmd);        // "EraseWindow"
CommandResult Cmd_EraseMessageWindow(const ScriptCommand& cmd); // "EraseMessageWindow"

#pragma once
// The table of command names and their handlers.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "script/script.h"

using CommandHandler = CommandResult (*)(const ScriptCommand& cmd);

struct CommandEntry {
    const char* name; // exact bytes of the script's command name
    CommandHandler handler;
};

constexpr int SCRIPT_COMMAND_COUNT = 213;

// Every command, in the order of its subsystem's list.
extern const CommandEntry g_CommandTable[SCRIPT_COMMAND_COUNT];

// The handler of a name, or null for a name that is no command.
CommandHandler FindCommandHandler(std::string_view name);

// Runs a parsed command: the result of its handler, CMD_YIELD for an unknown name.
int32_t DispatchCommand(const ScriptCommand& cmd);

// Test seam: runs one command by name with the given arguments (no parse, no counting).
int32_t RunCommandForTest(const char* name, std::initializer_list<int32_t> ints = {},
                          std::initializer_list<const char*> strings = {});

#pragma once
// Subcommands of hanami-kit. Each cli/*.cpp file registers its own with a static
// KitCommandRegistrar, so adding a format to the kit touches only its own file.
#include <string>
#include <vector>

// args: the words after the subcommand's name. Returns the process exit code.
using KitCommandFn = int (*)(const std::vector<std::string>& args);

struct KitCommand {
    const char* name;  // e.g. "script build"
    const char* usage; // e.g. "SRC.txt OUT.odn"
    const char* help;  // one line
    KitCommandFn run;
};

std::vector<KitCommand>& KitCommands();

struct KitCommandRegistrar {
    explicit KitCommandRegistrar(const KitCommand& command) { KitCommands().push_back(command); }
};

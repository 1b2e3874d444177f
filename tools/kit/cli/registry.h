#pragma once
// Subcommands of hanami-kit. Each cli/*.cpp file registers its own with a static
// KitCommandRegistrar, so adding a format to the kit touches only its own file.
#include <cstdio>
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

// A subcommand's failure: the message on stderr, exit code 1.
inline int KitFail(const std::string& error) {
    std::fprintf(stderr, "hanami-kit: %s\n", error.c_str());
    return 1;
}

// A subcommand called with the wrong words: its usage on stderr, exit code 2.
inline int KitUsage(const char* text) {
    std::fprintf(stderr, "usage: hanami-kit %s\n", text);
    return 2;
}

// hanami-kit: writes and reads the engine's data formats from plain sources.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/kit/cli/registry.h"

// The list is a local static, built on the first call. Registrars in other source files run in no
// fixed order, so a plain global might not exist yet when they push.
std::vector<KitCommand>& KitCommands() {
    static std::vector<KitCommand> commands;
    return commands;
}

namespace {

// Number of words in a command name ("script build" has two).
size_t WordCount(const char* name) {
    size_t words = 1;
    for (const char* p = name; *p; ++p) {
        words += (*p == ' ');
    }
    return words;
}

void PrintUsage() {
    std::fprintf(stderr, "usage: hanami-kit COMMAND ARGS...\n\ncommands:\n");
    // Sorted in a copy, as registration order can vary and the shared list should stay untouched.
    std::vector<KitCommand> sorted = KitCommands();
    std::sort(sorted.begin(), sorted.end(), [](const KitCommand& a, const KitCommand& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    for (const KitCommand& c : sorted) {
        std::fprintf(stderr, "  %s %s\n      %s\n", c.name, c.usage, c.help);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words[0] == "-h" || words[0] == "--help" || words[0] == "help") {
        PrintUsage();
        // Help that was asked for is a success; a call without words is a usage error.
        return words.empty() ? 2 : 0;
    }
    // The longest registered name that matches the leading words wins.
    const KitCommand* best = nullptr;
    size_t bestWords = 0;
    for (const KitCommand& c : KitCommands()) {
        size_t n = WordCount(c.name);
        // The first test keeps words[i] in range; the second skips names no longer than the best
        // match so far.
        if (n > words.size() || n <= bestWords) {
            continue;
        }
        std::string joined = words[0];
        for (size_t i = 1; i < n; ++i) {
            joined += " " + words[i];
        }
        if (joined == c.name) {
            best = &c;
            bestWords = n;
        }
    }
    if (!best) {
        std::fprintf(stderr, "hanami-kit: unknown command \"%s\"\n\n", words[0].c_str());
        PrintUsage();
        return 2;
    }
    // Drops the words of the name: "archive list a x.odn" leaves "a" and "x.odn".
    std::vector<std::string> args(words.begin() + static_cast<long>(bestWords), words.end());
    return best->run(args);
}

// hanami-kit build-demo: the demo game folder from demo/.
#include <cstdio>

#include "tools/kit/cli/registry.h"
#include "tools/kit/demo.h"

namespace {

// Leaves the work to KitBuildDemo and turns its result into the exit code: 2 for a wrong word
// count, 1 for a failed build with its message on stderr, 0 otherwise.
int BuildDemo(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hanami-kit build-demo DEMO_SOURCES OUT_GAME_FOLDER\n");
        return 2;
    }
    std::string error;
    if (!KitBuildDemo(args[0], args[1], &error)) {
        std::fprintf(stderr, "hanami-kit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

KitCommandRegistrar g_BuildDemo({"build-demo", "DEMO_SOURCES OUT_GAME_FOLDER",
                                 "build the demo game folder from its sources", BuildDemo});

} // namespace

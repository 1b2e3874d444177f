// hanami-kit settings start: a game folder's first settings file, when it has none.
#include "tools/kit/cli/registry.h"
#include "tools/kit/settings_start.h"

namespace {

int StartSettings(const std::vector<std::string>& args) {
    if (args.empty()) {
        return KitUsage("settings start GAME_FOLDER [\"NAME = VALUES\"...]");
    }
    bool written = false;
    std::string error;
    // The arguments after the folder become the list of lines. The check above makes begin() + 1
    // valid, and with a folder alone the list is empty.
    if (!KitStartSettings(args[0], {args.begin() + 1, args.end()}, &written, &error)) {
        return KitFail(error);
    }
    // Both outcomes return 0: finding settings already there is not an error, and only the printed
    // word tells them apart.
    std::printf("%s\n", written ? "written" : "kept: the folder has settings already");
    return 0;
}

KitCommandRegistrar g_StartSettings(
    {"settings start", "GAME_FOLDER [\"NAME = VALUES\"...]",
     "write GAME_FOLDER/data/System.odn from the lines (other fields a first run's) if none exists",
     StartSettings});

} // namespace

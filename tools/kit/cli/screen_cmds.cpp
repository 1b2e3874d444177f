// hanami-kit subcommands for the screen-description file "data06.odn".
#include <cstdio>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/screen_file.h"

namespace {

int BuildScreens(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return KitUsage("screens build SOURCE.txt OUT.odn");
    }
    std::string text;
    std::string error;
    if (!KitReadFile(args[0], &text, &error) || !KitWriteScreenFile(args[1], text, &error)) {
        return KitFail(error);
    }
    return 0;
}

int DumpScreens(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return KitUsage("screens dump FILE.odn");
    }
    std::string bytes;
    std::string text;
    std::string error;
    if (!KitReadFile(args[0], &bytes, &error) || !KitDumpScreenFile(bytes, &text, &error)) {
        return KitFail(error);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

KitCommandRegistrar g_BuildScreens({"screens build", "SOURCE.txt OUT.odn",
                                    "write the screen-description file from its source text",
                                    BuildScreens});
KitCommandRegistrar g_DumpScreens({"screens dump", "FILE.odn",
                                   "print the sections of a screen-description file", DumpScreens});

} // namespace

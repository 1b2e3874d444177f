// hanami-kit resources: the engine's own cursor and icon written out as PNG for a look.
#include <cstdio>

#include "tools/kit/cli/registry.h"
#include "tools/kit/resource_pictures.h"

namespace {

int WriteResources(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: hanami-kit resources OUT_FOLDER\n");
        return 2;
    }
    std::string error;
    if (!KitWriteResourcePictures(args[0], &error)) {
        std::fprintf(stderr, "hanami-kit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

KitCommandRegistrar g_Resources({"resources", "OUT_FOLDER",
                                 "write the engine's cursor and icon as cursor.png and icon.png",
                                 WriteResources});

} // namespace

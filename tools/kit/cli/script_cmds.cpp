// hanami-kit subcommands for script images.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/kit/cli/registry.h"
#include "tools/kit/script_image.h"

namespace {

int BuildScript(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hanami-kit script build SOURCE.txt OUT.odn\n");
        // Exit code 2 marks a wrong call, 1 a failure while doing the work.
        return 2;
    }
    // Binary mode hands the source to the image writer byte for byte; text mode on Windows would
    // turn CR LF into LF.
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "hanami-kit: cannot open %s\n", args[0].c_str());
        return 1;
    }
    std::stringstream text;
    // An empty file puts the fail bit on this stream, but str() still returns an empty string, so
    // it is the image writer that judges an empty source.
    text << in.rdbuf();
    std::string error;
    // Parsing and writing are one call, so the message below names the source path for a failure
    // in either.
    if (!KitWriteScriptImageFile(args[1], text.str(), &error)) {
        std::fprintf(stderr, "hanami-kit: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int DumpScript(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: hanami-kit script dump IMAGE.odn\n");
        return 2;
    }
    std::string text;
    std::string error;
    if (!KitReadScriptImageFile(args[0], &text, &error)) {
        std::fprintf(stderr, "hanami-kit: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    // The length is passed on, so the text is printed whole even if it holds a zero byte.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

KitCommandRegistrar g_BuildScript({"script build", "SOURCE.txt OUT.odn",
                                   "write a script image from \"@script N\" source text",
                                   BuildScript});
KitCommandRegistrar g_DumpScript({"script dump", "IMAGE.odn", "print a script image as source text",
                                  DumpScript});

} // namespace

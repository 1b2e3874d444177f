// hanami-kit subcommands for name lists.
#include <cstdio>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/name_list.h"

namespace {

// The conversion and both files are left to KitWriteNameListFile; a failure message is prefixed
// with the source path. Exit codes are 2 for wrong words and 1 for a failure.
int WriteList(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hanami-kit list write SRC.txt OUT.lst\n");
        return 2;
    }
    std::string error;
    if (!KitWriteNameListFile(args[0], args[1], &error)) {
        std::fprintf(stderr, "hanami-kit: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

// Reads the whole list and converts it before printing. Text goes to stdout and errors to stderr,
// so the output can be redirected.
int PrintList(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: hanami-kit list print LIST.lst\n");
        return 2;
    }
    std::string bytes;
    std::string error;
    if (!KitReadFile(args[0], &bytes, &error)) {
        std::fprintf(stderr, "hanami-kit: %s\n", error.c_str());
        return 1;
    }
    const std::string text = KitNameListToUtf8(bytes);
    // Written by length, so a zero byte in the text would not cut the output short.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

KitCommandRegistrar g_WriteList({"list write", "SRC.txt OUT.lst",
                                 "write a name list from UTF-8 lines (CP932, LF ends)", WriteList});
KitCommandRegistrar g_PrintList({"list print", "LIST.lst",
                                 "print a name list as numbered UTF-8 lines", PrintList});

} // namespace

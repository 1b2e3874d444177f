// hanami-kit subcommands for "System.ini".
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/codec.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/system_ini.h"

namespace {

int WriteIni(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hanami-kit ini write SOURCE.txt OUT/System.ini\n");
        return 2;
    }
    // Opened in text mode, so on Windows CR LF reaches the parser as LF.
    std::ifstream in(args[0]);
    if (!in) {
        std::fprintf(stderr, "hanami-kit: cannot open %s\n", args[0].c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    KitSystemIni ini;
    std::string error;
    // The source is parsed in full before System.ini is written, so a bad line leaves an existing
    // file alone. The message names the source for both kinds of failure.
    if (!KitParseSystemIniSource(text.str(), &ini, &error) ||
        !KitWriteSystemIni(args[1], ini, &error)) {
        std::fprintf(stderr, "hanami-kit: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int ShowIni(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: hanami-kit ini show System.ini\n");
        return 2;
    }
    KitSystemIni ini;
    std::string error;
    if (!KitReadSystemIni(args[0], &ini, &error)) {
        std::fprintf(stderr, "hanami-kit: %s\n", error.c_str());
        return 1;
    }
    // The strings are held in code page 932, as in the game's own file, and are turned into UTF-8
    // only for printing.
    std::printf("string1 = %s\n", Cp932ToUtf8(ini.string1).c_str());
    std::printf("title = %s\n", Cp932ToUtf8(ini.string2).c_str());
    // Only 0 prints as 640; every other value prints as 800.
    std::printf("screen = %s\n", ini.screen == 0 ? "640" : "800");
    std::printf("digit = %c\n", ini.digit);
    // The three groups are numbered from 0, so the lines read group0, group1 and group2.
    for (int i = 0; i < 3; ++i) {
        std::printf("group%d = %s\n", i, Cp932ToUtf8(ini.groups[i]).c_str());
    }
    return 0;
}

KitCommandRegistrar g_WriteIni({"ini write", "SOURCE.txt OUT/System.ini",
                                "write System.ini from key = value lines", WriteIni});
KitCommandRegistrar g_ShowIni({"ini show", "System.ini", "print the fields of System.ini",
                               ShowIni});

} // namespace

// hanami-kit subcommands for the screen-description file "data06.odn".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "input/window_buttons.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "screens/screen_text.h"
#include "screens/window_layout.h"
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
    // The output is opened only if the source could be read; either failure leaves its text in the
    // same error string.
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
    // Written by length, so a zero byte in the dump would not cut the output short as it would
    // with fputs.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// The names of the window's layout records, by record.
const char* const LAYOUT_RECORD_NAMES[WINDOW_BUTTON_COUNT] = {
    "window", "window sub", "SAVE",       "LOAD",      "QSAVE",  "QLOAD",  "OPTION",    "ERASE",
    "EXIT",   "VOICE",      "AUTO",       "SKIP",      "LOG",    "chart",  "wait icon", "text",
    "name",   "side menu",  "side parts", "side lock", "part 0", "part 1", "part 2",    "part 3",
    "part 4", "part 5",     "part 6",     "part 7",    "",       "",       "",          ""};

// The records the engine's reader makes of a layout section, one a line.
int PrintLayout(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return KitUsage("screens layout FOLDER/data06.odn SECTION");
    }
    const std::filesystem::path file(args[0]);
    // LoadWindowLayout takes only a section number, not a path. The file has to be found through
    // the game folder set below, so just the folder part of the argument can be passed on and the
    // name must already match.
    if (file.filename() != SCREEN_FILE_NAME) {
        return KitFail(std::string("the screen file must be named ") + SCREEN_FILE_NAME);
    }
    MessageBoxRecord(true);
    // A bare file name has an empty parent path, which stands for the current folder. This must
    // come before the load, which has no other way to learn the folder.
    PathsSetGameFolder(file.parent_path().empty() ? "." : file.parent_path().string());
    // Text that does not start with a number counts as section 0.
    const int32_t section = static_cast<int32_t>(std::strtol(args[1].c_str(), nullptr, 10));
    if (!LoadWindowLayout(section)) {
        return KitFail("cannot read " + args[0]);
    }
    // The button table and the side-menu table share one index, so record r is described by
    // g_WindowButtons[r] and g_SideMenuMembers[r] together.
    for (int r = 0; r < WINDOW_BUTTON_COUNT; ++r) {
        const WindowButton& b = g_WindowButtons[r];
        // A record is left out only when all four values are zero. One that has a size but is
        // disabled, or that is just a side-menu member, is still printed.
        if (b.enabled == 0 && b.w == 0 && b.h == 0 && g_SideMenuMembers[r] == 0) {
            continue;
        }
        // The printed number is the table index, so skipped records show as gaps in the numbering.
        // Records 28 to 31 have empty names and would print as "record 28 : x=...".
        std::printf("record %d %s: x=%d y=%d w=%d h=%d source=%d,%d lit=%d,%d enabled=%d "
                    "extra=%d,%d,%d%s\n",
                    r, LAYOUT_RECORD_NAMES[r], b.x, b.y, b.w, b.h, b.sourceX, b.sourceY, b.hoverX,
                    b.hoverY, b.enabled, b.extra0, b.extra1, b.extra2,
                    g_SideMenuMembers[r] != 0 ? " side-menu member" : "");
    }
    return 0;
}

// These objects are constructed during static initialisation and have internal linkage, so no
// other file refers to them by name.
KitCommandRegistrar g_BuildScreens({"screens build", "SOURCE.txt OUT.odn",
                                    "write the screen-description file from its source text",
                                    BuildScreens});
KitCommandRegistrar g_DumpScreens({"screens dump", "FILE.odn",
                                   "print the sections of a screen-description file", DumpScreens});
KitCommandRegistrar g_PrintLayout({"screens layout", "FOLDER/data06.odn SECTION",
                                   "print the window records a layout section makes", PrintLayout});

} // namespace

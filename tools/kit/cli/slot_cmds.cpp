// hanami-kit subcommands for the save slots of a game folder.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/save_slots.h"

namespace {

int ListSlots(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return KitUsage("save slots GAME_DIR");
    }
    std::fputs(KitListSlots(args[0]).c_str(), stdout);
    return 0;
}

// "save slot GAME_DIR SLOT TITLE [THUMB.png]": a slot file stamped 2000-01-01 12:00:00.
int WriteSlot(const std::vector<std::string>& args) {
    if (args.size() != 3 && args.size() != 4) {
        return KitUsage("save slot GAME_DIR SLOT TITLE [THUMB.png]");
    }
    std::string error;
    // The drawn thumbnail is the fallback. It is made first and replaced only when a PNG is named;
    // a PNG that cannot be read ends the command instead of falling back.
    KitPicture thumbnail = KitSlotThumbnail({90, 120, 200}, {20, 30, 60});
    if (args.size() == 4 && !KitReadPng(args[3], &thumbnail, &error)) {
        return KitFail(args[3] + ": " + error);
    }
    // The third value is the day of the week, not the day: 1 January 2000 was a Saturday, 6 when
    // Sunday is 0. Year, month, weekday, day, then the time from the hour down. The fixed time
    // makes the stamp the same on every run.
    const KitSlotTime time = {2000, 1, 6, 1, 12, 0, 0, 0};
    // Text that does not start with a number counts as slot 0.
    const int32_t slot = std::atoi(args[1].c_str());
    if (!KitWriteSlotFile(args[0], slot, KitSlotSave(args[2], time, thumbnail), &error)) {
        return KitFail(error);
    }
    return 0;
}

KitCommandRegistrar g_SaveSlots({"save slots", "GAME_DIR",
                                 "lists the 14 save slots of a game folder (time and title)",
                                 ListSlots});
KitCommandRegistrar g_SaveSlot({"save slot", "GAME_DIR SLOT TITLE [THUMB.png]",
                                "writes a filled save slot with a title and a thumbnail",
                                WriteSlot});

} // namespace

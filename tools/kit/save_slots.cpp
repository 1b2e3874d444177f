// Filled save slots for tests and the demo, and the listing of a folder's slots.
#include "tools/kit/save_slots.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codec.h"

namespace {

constexpr int32_t SLOT_COUNT = 14;
constexpr int32_t THUMB_W = 256;
constexpr int32_t THUMB_H = 192;
constexpr size_t TITLE_BYTES = 50;
// Leaves at least three zero bytes at the end of the 50-byte field, so a reader that stops at the
// first zero, as KitListSlots does, finds the end of the longest title.
constexpr size_t TITLE_KEPT = 47;
constexpr size_t TITLE_HEAD = 30;
constexpr size_t TITLE_BYTE_48 = 48;

// The precision pads the number to two digits: slot 3 becomes data/save03.odn.
std::string SlotPath(const std::string& gameDir, int32_t slot) {
    char name[32];
    std::snprintf(name, sizeof name, "data/save%.2d.odn", static_cast<int>(slot));
    return gameDir + "/" + name;
}

} // namespace

// The save format holds the title in three places: the full field, its first 30 bytes and its byte
// 48. All are filled from the same bytes here so that they agree. Fields not set here stay 0.
KitSave KitSlotSave(const std::string& titleUtf8, const KitSlotTime& time,
                    const KitPicture& thumbnail) {
    KitSave save = KitEmptySave(true);
    std::string title = Utf8ToCp932(titleUtf8);
    // Measured after the conversion, because the field's limit is in CP932 bytes and not in
    // characters.
    if (title.size() > TITLE_KEPT) {
        title.resize(TITLE_KEPT);
    }
    for (size_t i = 0; i < TITLE_BYTES; ++i) {
        // Without the cast, bytes above 127 would turn negative where char is signed and differ
        // from the 0 to 255 that KitDecodeSave gives.
        const int64_t byte = i < title.size() ? static_cast<uint8_t>(title[i]) : 0;
        KitSetSaveValue(&save, "g_SaveTitle", i, byte);
        if (i < TITLE_HEAD) {
            KitSetSaveValue(&save, "g_SaveTitle_0_29", i, byte);
        }
        if (i == TITLE_BYTE_48) {
            KitSetSaveValue(&save, "g_SaveTitle_48", 0, byte);
        }
    }
    for (size_t i = 0; i < time.size(); ++i) {
        KitSetSaveValue(&save, "local_time", i, time[i]);
    }
    // A picture of another size is ignored and the black one stays, so that KitEncodeSave does not
    // refuse the save.
    if (thumbnail.width == THUMB_W && thumbnail.height == THUMB_H) {
        save.thumbnail = thumbnail;
    }
    return save;
}

KitPicture KitSlotThumbnail(const std::array<uint8_t, 3>& top,
                            const std::array<uint8_t, 3>& bottom) {
    return KitMakePicture(THUMB_W, THUMB_H, [&](int32_t, int32_t y, uint8_t* rgba) {
        for (int c = 0; c < 3; ++c) {
            // The two weights add up to 191, so row 0 is exactly the top colour and row 191
            // exactly the bottom one. From 0 to 255, row 100 gives 25,500 / 191 = 133, rounded
            // down.
            rgba[c] =
                static_cast<uint8_t>((top[c] * (THUMB_H - 1 - y) + bottom[c] * y) / (THUMB_H - 1));
        }
        rgba[3] = 255;
    });
}

bool KitWriteSlotFile(const std::string& gameDir, int32_t slot, const KitSave& save,
                      std::string* error) {
    if (slot < 0 || slot >= SLOT_COUNT || !save.slotFile) {
        *error = "a slot file is slot 0 to 13 of a slot save";
        return false;
    }
    std::string bytes;
    // Encoding comes before the file is opened, so a save that cannot be encoded does not truncate
    // an existing slot file.
    if (!KitEncodeSave(save, &bytes, error)) {
        return false;
    }
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, opening the file fails and
    // the check after the write reports it.
    std::filesystem::create_directories(gameDir + "/data", ec);
    const std::string path = SlotPath(gameDir, slot);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string KitListSlots(const std::string& gameDir) {
    std::ostringstream text;
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        text << "slot " << slot << ": ";
        std::ifstream in(SlotPath(gameDir, slot), std::ios::binary);
        if (!in) {
            text << "-\n";
            continue;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        KitSave save;
        std::string error;
        // A file of quick-save length decodes, but it has no time to list and counts as broken
        // here.
        if (!KitDecodeSave(bytes, &save, &error) || !save.slotFile) {
            text << "broken\n";
            continue;
        }
        // Values 2 and 7 of the eight are left out of the stamp.
        const std::vector<int64_t>& t = save.fields["local_time"];
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(t[0]),
                      static_cast<int>(t[1]), static_cast<int>(t[3]), static_cast<int>(t[4]),
                      static_cast<int>(t[5]), static_cast<int>(t[6]));
        std::string title;
        // Gathers the bytes up to the first zero and converts them together, since a CP932
        // character can take two bytes.
        for (int64_t b : save.fields["g_SaveTitle"]) {
            if (b == 0) {
                break;
            }
            title += static_cast<char>(b);
        }
        text << stamp << " " << Cp932ToUtf8(title) << " (script "
             << save.fields["g_ScriptNumber"][0] << ", command " << save.fields["command_count"][0]
             << ")\n";
    }
    return text.str();
}

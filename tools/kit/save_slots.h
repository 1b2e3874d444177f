#pragma once
// Filled save slots for tests and the demo: slot files "data/saveNN.odn" with a title, a time
// and a thumbnail, written by the kit's save writer, and a listing of a game folder's slots.
#include <array>
#include <cstdint>
#include <string>

#include "tools/kit/save_file.h"

// The local time stamped into a slot: year, month, day of week, day, hour, minute, second,
// milliseconds.
using KitSlotTime = std::array<int32_t, 8>;

// A slot save at the start of the scenario's script 0 with `titleUtf8` (stored as CP932, at
// most 47 bytes), `time` and `thumbnail` (256 x 192; any other size leaves it black).
KitSave KitSlotSave(const std::string& titleUtf8, const KitSlotTime& time,
                    const KitPicture& thumbnail);
// The thumbnail of a slot: a vertical gradient from `top` to `bottom` (R, G, B).
KitPicture KitSlotThumbnail(const std::array<uint8_t, 3>& top,
                            const std::array<uint8_t, 3>& bottom);
// Writes `save` as "data/saveNN.odn" of `gameDir` for slot 0..13.
bool KitWriteSlotFile(const std::string& gameDir, int32_t slot, const KitSave& save,
                      std::string* error);
// One line a slot of `gameDir`: "slot N: -" for none, "slot N: broken" for a file that is not
// a slot file, else "slot N: YYYY-MM-DD HH:MM:SS TITLE (script S, command C)" (the title in
// UTF-8, the script number and command count the load winds to).
std::string KitListSlots(const std::string& gameDir);

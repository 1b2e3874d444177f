#pragma once
// Save files for the data kit: read into named fields and written back from them, by a field
// table of the kit's own (offset, size and encoding of each field), so that the engine's
// writer can be checked against it. The text form has one field a line: "name = v v v ...",
// the thumbnail as the name of a PNG file.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/kit/picture_codec.h"

constexpr uint32_t KIT_SAVE_SLOT_BYTES = 159454;
constexpr uint32_t KIT_SAVE_QUICK_BYTES = 11982;

// The decoded values of each field: bytes unmasked, two-byte counts as their value, records
// as signed 32-bit words, the time as eight 16-bit values. The thumbnail is apart.
struct KitSave {
    bool slotFile = true;
    std::map<std::string, std::vector<int64_t>> fields;
    KitPicture thumbnail; // 256 x 192 (slot files only)
};

// The names of the fields of a slot or quick file, in file order.
std::vector<std::string> KitSaveFieldNames(bool slotFile);
// Number of values field `name` holds (0 for an unknown name).
size_t KitSaveFieldValues(const std::string& name);

// A save with every field at 0 (and a black thumbnail).
KitSave KitEmptySave(bool slotFile);
// Sets one value of a field; false for an unknown name or index.
bool KitSetSaveValue(KitSave* save, const std::string& name, size_t index, int64_t value);

bool KitDecodeSave(const std::string& bytes, KitSave* save, std::string* error);
// False when a value does not fit its field (a two-byte count above 65,279).
bool KitEncodeSave(const KitSave& save, std::string* bytes, std::string* error);

// The text form; `thumbnailPng` is the name written on the thumbnail line.
std::string KitPrintSave(const KitSave& save, const std::string& thumbnailPng);
// Parses the text form; missing fields stay 0. The thumbnail line names a PNG file read
// relative to `folder`.
bool KitParseSave(const std::string& text, const std::string& folder, KitSave* save,
                  std::string* error);

// Save files for the data kit, by the kit's own table of fields.
#include "tools/kit/save_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "archive/formats.h"

namespace {

enum KitSaveEncoding {
    ENC_MASK_1, // bytes XORed with mask 1
    ENC_MASK_2, // bytes XORed with mask 2
    ENC_MASK_3, // bytes XORed with mask 3
    ENC_PLAIN,  // plain bytes
    ENC_B255,   // high = v / 255, low = v % 255
    ENC_WORDS,  // little-endian int32 words
    ENC_SPRITE, // words, the first six XORed with mask 3
    ENC_TIME,   // eight little-endian 16-bit values
    ENC_THUMB,  // 256 x 192 x 3 bytes, B, G, R, bottom row first
};

// One row of the layout. The size is in stored bytes, and ValueCount turns it into the number of
// decoded values for the row's encoding.
struct KitSaveField {
    const char* name;
    uint32_t offset; // in a slot file
    uint32_t size;
    KitSaveEncoding encoding;
};

// The bytes a quick file leaves out: 16 of local_time and 147,456 of the thumbnail. It is also the
// difference between the two file sizes, 159,454 - 11,982.
constexpr uint32_t QUICK_SHIFT = 147472;
// The first offset after the thumbnail, 10,974 + 147,456. Fields from here on sit QUICK_SHIFT
// lower in a quick file.
constexpr uint32_t STAMP_END = 158430;
constexpr int32_t THUMB_W = 256;
constexpr int32_t THUMB_H = 192;

// The rows are in file order and leave no gap: each offset is the previous offset plus the
// previous size, and the last row ends at 159,442 + 12 = 159,454, the slot file's length. A change
// to one size therefore moves every later offset, and with them STAMP_END, QUICK_SHIFT or the file
// sizes in the header.
constexpr KitSaveField FIELDS[] = {
    {"g_GameMode", 0, 1, ENC_MASK_1},
    {"g_GameFlags", 1, 100, ENC_MASK_1},
    {"g_Counters", 101, 100, ENC_MASK_2},
    {"g_ScriptNumber_low", 201, 1, ENC_MASK_1},
    {"command_count", 202, 2, ENC_B255},
    {"g_SaveTitle_48", 204, 1, ENC_MASK_1},
    {"g_SaveTitle_0_29", 205, 30, ENC_MASK_1},
    {"background", 235, 2, ENC_B255},
    {"system_picture", 237, 1, ENC_MASK_3},
    {"element_5", 238, 40, ENC_WORDS},
    {"element_3", 278, 40, ENC_WORDS},
    {"element_4", 318, 40, ENC_WORDS},
    {"element_13", 358, 40, ENC_WORDS},
    {"g_ButtonLabels", 398, 64, ENC_WORDS},
    {"AnimationSlot", 462, 5880, ENC_WORDS},
    {"MenuItem", 6342, 2304, ENC_WORDS},
    {"MenuObject", 8646, 2304, ENC_WORDS},
    {"g_CurrentBgm", 10950, 1, ENC_MASK_3},
    {"speaker_name", 10951, 1, ENC_MASK_3},
    {"g_MenuSection", 10952, 1, ENC_MASK_3},
    {"g_MessageIndex", 10953, 2, ENC_B255},
    {"voice_index", 10955, 1, ENC_MASK_3},
    {"voice_rewind", 10956, 1, ENC_PLAIN},
    {"window_bar", 10957, 1, ENC_MASK_1},
    {"local_time", 10958, 16, ENC_TIME},
    {"thumbnail", 10974, 147456, ENC_THUMB},
    {"g_SaveTitle", 158430, 50, ENC_MASK_1},
    {"g_ScriptNumber", 158480, 2, ENC_B255},
    {"g_MovieLoopState", 158482, 44, ENC_WORDS},
    {"RandomSequence", 158526, 100, ENC_PLAIN},
    {"parts_animation_counters", 158626, 48, ENC_WORDS},
    {"RandomSeList", 158674, 56, ENC_WORDS},
    {"element_23", 158730, 40, ENC_WORDS},
    {"g_WindowExState", 158770, 40, ENC_WORDS},
    {"g_TextRevealSlot", 158810, 40, ENC_WORDS},
    {"free_sprite", 158850, 40, ENC_SPRITE},
    {"window_layout_16", 158890, 48, ENC_WORDS},
    {"elements_40_45", 158938, 240, ENC_WORDS},
    {"chara_counters", 159178, 60, ENC_WORDS},
    {"CharaLayerTiming", 159238, 192, ENC_PLAIN},
    {"chara_phases", 159430, 12, ENC_WORDS},
    {"font_position", 159442, 12, ENC_WORDS},
};

// A quick file lacks just the time and the thumbnail, which are told by their encodings, so
// another row given one of these encodings would also drop out of quick files.
bool InFile(const KitSaveField& f, bool slotFile) {
    return slotFile || (f.encoding != ENC_TIME && f.encoding != ENC_THUMB);
}

// In a quick file g_SaveTitle moves from 158,430 to 10,958, the place where local_time starts in a
// slot file. Callers must rule out the time and the thumbnail with InFile first, because this
// returns an offset for them too.
uint32_t OffsetIn(const KitSaveField& f, bool slotFile) {
    return slotFile || f.offset < STAMP_END ? f.offset : f.offset - QUICK_SHIFT;
}

const KitSaveField* Find(const std::string& name) {
    for (const KitSaveField& f : FIELDS) {
        if (name == f.name) {
            return &f;
        }
    }
    return nullptr;
}

// The length of a field's vector in KitSave::fields. The thumbnail counts 0 because its pixels are
// kept in KitSave::thumbnail, and the byte encodings have one value a byte.
size_t ValueCount(const KitSaveField& f) {
    switch (f.encoding) {
    case ENC_B255:
        return 1;
    case ENC_WORDS:
    case ENC_SPRITE:
        return f.size / 4;
    case ENC_TIME:
        return 8;
    case ENC_THUMB:
        return 0;
    default:
        return f.size;
    }
}

// Encodings without a byte mask give 0, and XOR with 0 changes nothing, so plain bytes can share
// the code path of the masked ones.
uint8_t MaskOf(KitSaveEncoding e) {
    return e == ENC_MASK_1   ? SAVE_MASK_1
           : e == ENC_MASK_2 ? SAVE_MASK_2
           : e == ENC_MASK_3 ? SAVE_MASK_3
                             : 0;
}

} // namespace

std::vector<std::string> KitSaveFieldNames(bool slotFile) {
    std::vector<std::string> names;
    for (const KitSaveField& f : FIELDS) {
        if (InFile(f, slotFile)) {
            names.emplace_back(f.name);
        }
    }
    return names;
}

// The thumbnail also gives 0, so a result of 0 alone does not tell an unknown name from a known
// one.
size_t KitSaveFieldValues(const std::string& name) {
    const KitSaveField* f = Find(name);
    return f == nullptr ? 0 : ValueCount(*f);
}

// Gives each vector its full length. KitSetSaveValue, KitDecodeSave and KitParseSave rely on these
// lengths, as they write into the vectors by index and do not grow them.
KitSave KitEmptySave(bool slotFile) {
    KitSave save;
    save.slotFile = slotFile;
    for (const KitSaveField& f : FIELDS) {
        if (InFile(f, slotFile) && f.encoding != ENC_THUMB) {
            save.fields[f.name].assign(ValueCount(f), 0);
        }
    }
    if (slotFile) {
        save.thumbnail = KitMakePicture(THUMB_W, THUMB_H, [](int32_t, int32_t, uint8_t* rgba) {
            rgba[0] = rgba[1] = rgba[2] = 0;
            rgba[3] = 255;
        });
    }
    return save;
}

// The value itself is not checked here. KitEncodeSave later rejects a two-byte count that is out
// of range, and cuts other values down to the width of their field.
bool KitSetSaveValue(KitSave* save, const std::string& name, size_t index, int64_t value) {
    auto it = save->fields.find(name);
    if (it == save->fields.end() || index >= it->second.size()) {
        return false;
    }
    it->second[index] = value;
    return true;
}

// The length alone decides between slot and quick file, and it also guarantees that every table
// offset lies inside the bytes. The result is built apart and moved at the end, so a failure
// leaves *save as it was.
bool KitDecodeSave(const std::string& bytes, KitSave* save, std::string* error) {
    if (bytes.size() != KIT_SAVE_SLOT_BYTES && bytes.size() != KIT_SAVE_QUICK_BYTES) {
        *error = "a save file is " + std::to_string(KIT_SAVE_SLOT_BYTES) + " or " +
                 std::to_string(KIT_SAVE_QUICK_BYTES) + " bytes, not " +
                 std::to_string(bytes.size());
        return false;
    }
    const bool slotFile = bytes.size() == KIT_SAVE_SLOT_BYTES;
    KitSave out = KitEmptySave(slotFile);
    auto byteAt = [&](uint32_t at) { return static_cast<uint8_t>(bytes[at]); };
    for (const KitSaveField& f : FIELDS) {
        if (!InFile(f, slotFile)) {
            continue;
        }
        const uint32_t at = OffsetIn(f, slotFile);
        // For the thumbnail this adds an empty entry to the map. The encoder and the printer deal
        // with ENC_THUMB before they look a field up, so they do not read it.
        std::vector<int64_t>& values = out.fields[f.name];
        switch (f.encoding) {
        case ENC_B255:
            // The base is 255, not 256: bytes 3 and 235 give 3 * 255 + 235 = 1000.
            values[0] = byteAt(at) * 255 + byteAt(at + 1);
            break;
        case ENC_WORDS:
        case ENC_SPRITE:
            for (uint32_t i = 0; i < f.size / 4; ++i) {
                uint32_t u = 0;
                for (uint32_t k = 0; k < 4; ++k) {
                    u |= static_cast<uint32_t>(byteAt(at + 4 * i + k)) << (8 * k);
                }
                // The mask goes on the assembled word, after the four bytes are joined.
                // KitEncodeSave mirrors this by masking before it splits the word.
                if (f.encoding == ENC_SPRITE && i < 6) {
                    u ^= SAVE_MASK_3;
                }
                // Going through int32_t brings the sign back: four bytes of 0xFF become -1, not
                // 4,294,967,295.
                values[i] = static_cast<int32_t>(u);
            }
            break;
        case ENC_TIME:
            for (uint32_t i = 0; i < 8; ++i) {
                // These values stay unsigned, 0 to 65,535, unlike the 32-bit words.
                values[i] = byteAt(at + 2 * i) | (byteAt(at + 2 * i + 1) << 8);
            }
            break;
        case ENC_THUMB:
            out.thumbnail = KitPictureFromLayers(
                reinterpret_cast<const uint8_t*>(bytes.data()) + at, nullptr, THUMB_W, THUMB_H);
            break;
        default:
            for (uint32_t i = 0; i < f.size; ++i) {
                values[i] = byteAt(at + i) ^ MaskOf(f.encoding);
            }
            break;
        }
    }
    *save = std::move(out);
    return true;
}

// Inverse of KitDecodeSave. Fields missing from the map are written as value 0, which still passes
// through the field's mask, and *bytes is set only when every field has been encoded.
bool KitEncodeSave(const KitSave& save, std::string* bytes, std::string* error) {
    std::string out(save.slotFile ? KIT_SAVE_SLOT_BYTES : KIT_SAVE_QUICK_BYTES, '\0');
    // Keeps the low eight bits, so callers can pass a shifted word without masking it first.
    auto put = [&](uint32_t at, uint32_t v) { out[at] = static_cast<char>(v & 0xFF); };
    for (const KitSaveField& f : FIELDS) {
        if (!InFile(f, save.slotFile)) {
            continue;
        }
        const uint32_t at = OffsetIn(f, save.slotFile);
        if (f.encoding == ENC_THUMB) {
            // Another size would give a different number of layer bytes, and the replace below
            // would then overwrite the fields after the thumbnail or run past the end of the
            // string.
            if (save.thumbnail.width != THUMB_W || save.thumbnail.height != THUMB_H) {
                *error = "the thumbnail is 256 x 192";
                return false;
            }
            const std::vector<uint8_t> layer = KitLayerBytes(save.thumbnail);
            out.replace(at, layer.size(), reinterpret_cast<const char*>(layer.data()),
                        layer.size());
            continue;
        }
        const auto it = save.fields.find(f.name);
        // A working copy of exactly the field's length: a short vector is padded with zeros and
        // surplus values are dropped, so the loops below can index it without further checks.
        std::vector<int64_t> values(ValueCount(f), 0);
        if (it != save.fields.end()) {
            std::copy_n(it->second.begin(), std::min(values.size(), it->second.size()),
                        values.begin());
        }
        switch (f.encoding) {
        case ENC_B255:
            // The largest count is 255 * 255 + 254 = 65,279, stored as 255 and 254. One more would
            // need a high byte of 256, which put would cut to 0.
            if (values[0] < 0 || values[0] > 255 * 255 + 254) {
                *error = std::string(f.name) + ": " + std::to_string(values[0]) +
                         " does not fit two bytes";
                return false;
            }
            put(at, static_cast<uint32_t>(values[0] / 255));
            put(at + 1, static_cast<uint32_t>(values[0] % 255));
            break;
        case ENC_WORDS:
        case ENC_SPRITE:
            for (uint32_t i = 0; i < f.size / 4; ++i) {
                // The conversion wraps modulo 2^32, so -1 becomes four bytes of 0xFF. A value
                // outside 32 bits loses its upper part without an error.
                uint32_t u = static_cast<uint32_t>(values[i]);
                if (f.encoding == ENC_SPRITE && i < 6) {
                    u ^= SAVE_MASK_3;
                }
                for (uint32_t k = 0; k < 4; ++k) {
                    put(at + 4 * i + k, u >> (8 * k));
                }
            }
            break;
        case ENC_TIME:
            for (uint32_t i = 0; i < 8; ++i) {
                // Low byte first, then the high byte; bits above the sixteenth are dropped.
                put(at + 2 * i, static_cast<uint32_t>(values[i]));
                put(at + 2 * i + 1, static_cast<uint32_t>(values[i]) >> 8);
            }
            break;
        default:
            for (uint32_t i = 0; i < f.size; ++i) {
                put(at + i, static_cast<uint32_t>(values[i]) ^ MaskOf(f.encoding));
            }
            break;
        }
    }
    *bytes = std::move(out);
    return true;
}

namespace {

// Comment lines after the animation slots and the parts-animation counters that read them
// out: each slot's header and its frames up to the last index (duration in ms / raw frame),
// and each definition's counters. The reader skips them.
void PrintDigest(const std::string& name, const std::vector<int64_t>& w, std::ostringstream& text) {
    // Six header words and 32 frames of nine words make 294 words a slot. Five slots are 1,470
    // words, the 5,880 bytes of the AnimationSlot field.
    constexpr size_t SLOT_WORDS = 6 + 32 * 9;
    // The exact length is required because the slots are read through raw pointers. A vector of
    // another length simply gets no digest.
    if (name == "AnimationSlot" && w.size() == 5 * SLOT_WORDS) {
        for (size_t s = 0; s < 5; ++s) {
            const int64_t* a = w.data() + s * SLOT_WORDS;
            char head[160];
            // The mode passes through uint32_t so that a negative word prints as eight hex digits
            // instead of sixteen.
            std::snprintf(head, sizeof head,
                          "# anime slot=%zu frame=%lld step=%lld section=%lld mode=0x%llx "
                          "pause=%lld last=%lld frames=",
                          s, static_cast<long long>(a[0]), static_cast<long long>(a[1]),
                          static_cast<long long>(a[2]),
                          static_cast<unsigned long long>(static_cast<uint32_t>(a[3])),
                          static_cast<long long>(a[4]), static_cast<long long>(a[5]));
            text << head;
            // The index comes from the save and can be any 32-bit number. Clamping keeps the reads
            // within the slot's 32 frames: -1 lists frame 0 alone and 500 lists all 32.
            const int64_t last = std::clamp<int64_t>(a[5], 0, 31);
            for (int64_t k = 0; k <= last; ++k) {
                const int64_t* f = a + 6 + k * 9;
                text << (k == 0 ? "" : ",") << f[6] << "/" << f[8];
            }
            text << "\n";
        }
    } else if (name == "parts_animation_counters" && w.size() == 12) {
        // Twelve words, read as three groups of four.
        for (size_t d = 0; d < 3; ++d) {
            text << "# parts definition=" << d << " tick=" << w[d * 4] << " count=" << w[d * 4 + 1]
                 << " ticks=" << w[d * 4 + 2] << " extra=" << w[d * 4 + 3] << "\n";
        }
    }
}

} // namespace

// Writes the form that KitParseSave reads back. The PNG itself is not written here, only its name,
// so the caller has to save the thumbnail under that name.
std::string KitPrintSave(const KitSave& save, const std::string& thumbnailPng) {
    std::ostringstream text;
    text << "kind = " << (save.slotFile ? "slot" : "quick") << "\n";
    for (const KitSaveField& f : FIELDS) {
        if (!InFile(f, save.slotFile)) {
            continue;
        }
        text << f.name << " =";
        if (f.encoding == ENC_THUMB) {
            text << " " << thumbnailPng << "\n";
            continue;
        }
        const auto it = save.fields.find(f.name);
        if (it != save.fields.end()) {
            for (int64_t v : it->second) {
                text << " " << v;
            }
            text << "\n";
            PrintDigest(f.name, it->second, text);
        } else {
            text << "\n";
        }
    }
    return text.str();
}

// Works in two passes. The first collects the text of each field by name; the second converts it
// once the kind is known, so the kind line may stand anywhere. Without one the text is taken as a
// slot save. *save changes only on success.
bool KitParseSave(const std::string& text, const std::string& folder, KitSave* save,
                  std::string* error) {
    std::istringstream lines(text);
    std::string line;
    bool slotFile = true;
    std::map<std::string, std::string> values;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        const size_t first = line.find_first_not_of(" \t\r");
        // This test has to come before the one for '=': digest lines contain that sign too, and "#
        // anime slot=0" would otherwise be refused as a field named "#".
        if (first == std::string::npos || line[first] == '#') {
            continue; // a blank line, or a comment such as the printer's digests
        }
        // Reading the name as a word strips the spaces around it.
        std::istringstream nameWords(line.substr(0, eq == std::string::npos ? line.size() : eq));
        std::string name;
        nameWords >> name;
        if (eq == std::string::npos || name.empty()) {
            *error = "not a field line: " + line;
            return false;
        }
        const std::string rest = line.substr(eq + 1);
        if (name == "kind") {
            std::istringstream w(rest);
            std::string kind;
            w >> kind;
            if (kind != "slot" && kind != "quick") {
                *error = "kind is slot or quick";
                return false;
            }
            slotFile = kind == "slot";
        } else if (Find(name) == nullptr) {
            *error = "no field " + name;
            return false;
        } else {
            // When a field is given twice, the later line replaces the earlier one.
            values[name] = rest;
        }
    }
    KitSave out = KitEmptySave(slotFile);
    for (const auto& [name, rest] : values) {
        // Find cannot give null here, since the first pass refused unknown names.
        const KitSaveField& f = *Find(name);
        if (!InFile(f, slotFile)) {
            *error = name + " is not in a quick save";
            return false;
        }
        std::istringstream w(rest);
        if (f.encoding == ENC_THUMB) {
            std::string png;
            w >> png;
            // An empty name keeps the black picture from KitEmptySave. The PNG's size is not
            // tested here; KitEncodeSave refuses anything but 256 x 192.
            if (!png.empty() &&
                !KitReadPng(folder.empty() ? png : folder + "/" + png, &out.thumbnail, error)) {
                return false;
            }
            continue;
        }
        std::vector<int64_t>& v = out.fields[name];
        size_t i = 0;
        // Fewer numbers than the field holds leave the rest at 0, while one too many is an error.
        for (int64_t value = 0; w >> value; ++i) {
            if (i >= v.size()) {
                *error = name + " holds " + std::to_string(v.size()) + " values";
                return false;
            }
            v[i] = value;
        }
        // The loop ends both at the end of the line and at text that is no number. For "1 2 x" it
        // stops before the x without reaching the end, which is how the two cases are told apart.
        if (!w.eof()) {
            *error = name + ": not a number";
            return false;
        }
    }
    *save = std::move(out);
    return true;
}

/*
 * Converts the settings file and the flag file between their scrambled bytes and an editable "NAME
 * = VALUES" text. The FIELDS table drives all work on settings: defaults, scrambling, printing and
 * parsing walk the same rows. Settings are printed and parsed in plain form, so a caller runs
 * KitScrambleSettings after reading and before writing, while the flag functions apply the key
 * themselves. Parsing changes an object the caller has already filled, so lines left out of the
 * source keep their values.
 */
#include "tools/kit/settings_files.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// The scramble of a field: key byte 0, 1 or 2, or none.
constexpr int KEY_NONE = -1;

struct KitSettingsField {
    // The name is both what the printer writes and what the parser compares, so changing it
    // changes the source form. The offset is a byte position in the file, and key picks the byte
    // of KitSettingsKey that the field is XORed with.
    const char* name;
    size_t offset;
    size_t count;
    int key;
    uint8_t initial[4]; // a first run's values (the voice fields: see below)
};

// The settings file's fields in their order. Voice fields hold 29 bytes: voices 0 to 20 take
// the first initial value, 21 to 28 the second.
constexpr KitSettingsField FIELDS[] = {
    {"BGM volume", 0, 1, 0, {10}},
    {"effect volume", 1, 1, 0, {12}},
    {"voice volumes", 2, 29, 0, {10, 0}},
    {"BGM on", 31, 1, 0, {1}},
    {"effects on", 32, 1, 0, {1}},
    {"voice on", 33, 29, 0, {1, 0}},
    {"g_AutoSpeed", 62, 1, 1, {1}},
    {"g_RevealReadText", 63, 1, 1, {1}},
    {"g_TextSpeed", 64, 1, 1, {2}},
    {"g_FontShadow", 65, 1, 1, {1}},
    {"g_FullScreen", 66, 1, 2, {0}},
    {"g_WideOption", 67, 1, 2, {0}},
    {"g_InstantEffects", 68, 1, 2, {0}},
    {"g_SkipReadOnly", 69, 1, 2, {0}},
    {"g_AutoWaitsForVoice", 70, 1, 2, {1}},
    {"g_SkipAll", 71, 1, KEY_NONE, {1}},
    {"g_MovieMenuOption", 72, 1, KEY_NONE, {0}},
    {"g_ModeFlag", 73, 1, KEY_NONE, {1}},
    {"g_QuickSaveExists", 74, 1, KEY_NONE, {0}},
    {"window colour", 75, 4, KEY_NONE, {0, 0, 0, 0}},
};
// This count also marks a field as a voice field in KitDefaultSettings. A field of any other count
// takes its defaults straight from initial, which has room for 4.
constexpr int VOICE_FIELD_SIZE = 29;
constexpr int VOICES_WITH_DEFAULTS = 21;

constexpr size_t FLAG_READ_BYTES = 65536;
constexpr int BONUS_GROUPS = 128;

bool Fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// An unsigned decimal number of at most `max`.
bool ParseNumber(const std::string& word, unsigned long max, unsigned long* value) {
    // Only digits get through, because strtoul would also take leading spaces and a sign and would
    // turn "-1" into a huge number.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtoul sets errno on overflow but does not reset it on success, so an old value would make
    // a good number fail.
    errno = 0;
    *value = std::strtoul(word.c_str(), nullptr, 10);
    return errno == 0 && *value <= max;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Calls line(number, name, value text) for each "NAME = VALUES" line; false at the first
// line without "=" or the first line that `line` refuses.
template <class Line>
bool ForEachSourceLine(const std::string& text, std::string* error, Line line) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // A '#' starts a comment anywhere in the line, and a line with nothing else is skipped but
        // still counted. The callback gets the name, the value text and a place for its reason;
        // the line number is put in front here. Lines accepted before a refused one are not
        // undone.
        const std::string content = Trim(raw.substr(0, raw.find('#')));
        if (content.empty()) {
            continue;
        }
        const size_t eq = content.find('=');
        if (eq == std::string::npos) {
            return Fail(error, "line " + std::to_string(number) + ": no \"=\"");
        }
        std::string message;
        if (!line(Trim(content.substr(0, eq)), Trim(content.substr(eq + 1)), &message)) {
            return Fail(error, "line " + std::to_string(number) + ": " + message);
        }
    }
    return true;
}

uint8_t KeyOf(const KitSettingsKey& key, int k) {
    // XOR with 0 leaves a byte as it is, so fields without a key need no special case in the
    // scramble loop.
    return k == KEY_NONE ? 0 : key.c[k];
}

// Entries as runs: "0-5 9 12-20".
std::string Runs(const uint8_t* entries, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (entries[i] == 0) {
            continue;
        }
        int last = i;
        while (last + 1 < count && entries[last + 1] != 0) {
            ++last;
        }
        out += (out.empty() ? "" : " ") + std::to_string(i);
        if (last > i) {
            out += "-" + std::to_string(last);
        }
        // Jumps to the end of the run, and the loop then moves past it. The entries 1, 1, 0, 1
        // give "0-1 3".
        i = last;
    }
    return out;
}

// Sets the entries named by runs "A" or "A-B" (below `count`).
bool SetRuns(const std::string& text, uint8_t* entries, int count, std::string* message) {
    for (const std::string& word : Words(text)) {
        const size_t dash = word.find('-');
        unsigned long first = 0;
        unsigned long last = 0;
        const unsigned long max = static_cast<unsigned long>(count - 1);
        // A word without a dash is parsed twice and becomes a run of one entry. "3-" and "-3" fail
        // on their empty half, and "5-3" fails because the end lies before the start. Runs only
        // set entries and do not clear any, and those of earlier words stay set when a later word
        // is refused.
        if (!ParseNumber(word.substr(0, dash), max, &first) ||
            !ParseNumber(dash == std::string::npos ? word.substr(0, dash) : word.substr(dash + 1),
                         max, &last) ||
            last < first) {
            *message = "\"" + word + "\" is not an entry or a run of entries below " +
                       std::to_string(count);
            return false;
        }
        for (unsigned long e = first; e <= last; ++e) {
            entries[e] = 1;
        }
    }
    return true;
}

} // namespace

KitSettingsKey KitSettingsKeyOf(const KitSystemIni& ini) {
    KitSettingsKey key;
    // A string2 shorter than four bytes leaves the remaining key bytes as a new KitSettingsKey has
    // them.
    for (size_t k = 0; k < 4 && k < ini.string2.size(); ++k) {
        key.c[k] = static_cast<uint8_t>(ini.string2[k]);
    }
    return key;
}

bool KitReadSettingsKey(const std::string& iniPath, KitSettingsKey* key, std::string* error) {
    KitSystemIni ini;
    if (!KitReadSystemIni(iniPath, &ini, error)) {
        return false;
    }
    *key = KitSettingsKeyOf(ini);
    return true;
}

std::string KitDefaultSettings() {
    std::string plain(KIT_SETTINGS_SIZE, '\0');
    for (const KitSettingsField& f : FIELDS) {
        for (size_t i = 0; i < f.count; ++i) {
            // A voice field spreads two values over its 29 bytes: the voice volumes start at
            // offset 2, so bytes 2 to 22 become 10 and bytes 23 to 30 become 0. Other fields take
            // one initial value for each byte.
            const uint8_t value = f.count == VOICE_FIELD_SIZE
                                      ? f.initial[i < VOICES_WITH_DEFAULTS ? 0 : 1]
                                      : f.initial[i];
            plain[f.offset + i] = static_cast<char>(value);
        }
    }
    return plain;
}

std::string KitScrambleSettings(const std::string& bytes, const KitSettingsKey& key) {
    std::string out = bytes;
    for (const KitSettingsField& f : FIELDS) {
        // The second bound lets a short file through, scrambled as far as it goes. Applying the
        // same key twice gives the input back, so this function serves both directions.
        for (size_t i = f.offset; i < f.offset + f.count && i < out.size(); ++i) {
            out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ KeyOf(key, f.key));
        }
    }
    return out;
}

std::string KitPrintSettings(const std::string& plain) {
    std::string out;
    if (plain.size() != KIT_SETTINGS_SIZE) {
        out += "# " + std::to_string(plain.size()) + " bytes, not " +
               std::to_string(KIT_SETTINGS_SIZE) + ": only the fields it holds whole\n";
    }
    for (const KitSettingsField& f : FIELDS) {
        if (f.offset + f.count > plain.size()) {
            // The table rises by offset, so no later field can fit either. With 33 bytes the
            // output ends after "effects on", which fills byte 32.
            break;
        }
        out += f.name;
        out += " =";
        for (size_t i = 0; i < f.count; ++i) {
            // Without the cast to an unsigned byte, values above 127 would print as negative
            // numbers where char is signed.
            out += " " + std::to_string(static_cast<uint8_t>(plain[f.offset + i]));
        }
        out += "\n";
    }
    return out;
}

bool KitParseSettingsSource(const std::string& text, std::string* plain, std::string* error) {
    // The full size is required up front so that each offset in the table is valid for the writes
    // below.
    if (plain->size() != KIT_SETTINGS_SIZE) {
        return Fail(error, "the settings hold " + std::to_string(KIT_SETTINGS_SIZE) + " bytes");
    }
    return ForEachSourceLine(
        text, error,
        [plain](const std::string& name, const std::string& values, std::string* message) {
            for (const KitSettingsField& f : FIELDS) {
                if (name != f.name) {
                    continue;
                }
                const std::vector<std::string> words = Words(values);
                if (words.size() != f.count) {
                    *message = name + " takes " + std::to_string(f.count) + " value(s)";
                    return false;
                }
                // Values are stored as they are read, so when a word is refused the words before
                // it have already changed their bytes. After a failure the caller should drop the
                // settings.
                for (size_t i = 0; i < f.count; ++i) {
                    unsigned long v = 0;
                    if (!ParseNumber(words[i], 255, &v)) {
                        *message = name + ": \"" + words[i] + "\" is not a byte (0 to 255)";
                        return false;
                    }
                    (*plain)[f.offset + i] = static_cast<char>(v);
                }
                return true;
            }
            *message = "unknown field \"" + name + "\"";
            return false;
        });
}

std::string KitBuildFlagFile(const KitFlags& flags, const KitSettingsKey& key) {
    std::string out(KIT_FLAG_FILE_SIZE, '\0');
    // Eight read entries share a byte, the lowest entry in the lowest bit: entry 10 goes to byte
    // 1, bit 2. All of these bytes use the same key byte.
    for (size_t j = 0; j < FLAG_READ_BYTES; ++j) {
        uint8_t bits = 0;
        for (int b = 0; b < 8; ++b) {
            bits |= static_cast<uint8_t>((flags.read[8 * j + b] != 0) << b);
        }
        out[j] = static_cast<char>(bits ^ key.c[0]);
    }
    for (int t = 0; t < BONUS_GROUPS; ++t) {
        for (int row = 0; row < KIT_BONUS_ROWS; ++row) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b) {
                bits |= static_cast<uint8_t>((flags.bonus[row * KIT_BONUS_ENTRIES + 8 * t + b] != 0)
                                             << b);
            }
            // The rows are interleaved, each group holding one byte of every row, and the key
            // rises by one with each group and wraps at 256. Entry 10 of row 1 is bit 2 of group
            // 1, so it goes to byte 65536 + 3 + 1 = 65540 with key c[3] + 1. The stride of 3 has
            // to match KIT_BONUS_ROWS.
            out[FLAG_READ_BYTES + 3 * t + row] = static_cast<char>(bits ^ ((key.c[3] + t) & 0xff));
        }
    }
    return out;
}

KitFlags KitParseFlagFile(const std::string& bytes, const KitSettingsKey& key) {
    KitFlags flags;
    for (size_t j = 0; j < FLAG_READ_BYTES && j < bytes.size(); ++j) {
        const uint8_t bits = static_cast<uint8_t>(bytes[j]) ^ key.c[0];
        // Stops after the highest set bit, so clear entries are not written. This relies on a new
        // KitFlags starting out clear.
        for (int b = 0; bits >> b != 0; ++b) {
            flags.read[8 * j + b] = (bits >> b) & 1;
        }
    }
    for (int t = 0; t < BONUS_GROUPS; ++t) {
        for (int row = 0; row < KIT_BONUS_ROWS; ++row) {
            const size_t at = FLAG_READ_BYTES + 3 * t + row;
            if (at >= bytes.size()) {
                // The position only rises through both loops, so the first byte past the end means
                // that no later one exists.
                return flags;
            }
            const uint8_t bits = static_cast<uint8_t>(bytes[at]) ^ ((key.c[3] + t) & 0xff);
            for (int b = 0; b < 8; ++b) {
                flags.bonus[row * KIT_BONUS_ENTRIES + 8 * t + b] = (bits >> b) & 1;
            }
        }
    }
    return flags;
}

std::string KitPrintFlags(const KitFlags& flags, size_t fileSize) {
    std::string out;
    if (fileSize != KIT_FLAG_FILE_SIZE) {
        out += "# " + std::to_string(fileSize) + " bytes, not " +
               std::to_string(KIT_FLAG_FILE_SIZE) + ": the entries past its end are clear\n";
    }
    for (int script = 0; script < KIT_FLAG_SCRIPTS; ++script) {
        // A script without set entries gets no line. As parsing only sets entries, the text
        // restores the flags in full only when read into clear ones.
        const std::string runs = Runs(&flags.read[script * KIT_FLAG_MESSAGES], KIT_FLAG_MESSAGES);
        if (!runs.empty()) {
            out += "g_ReadFlags " + std::to_string(script) + " = " + runs + "\n";
        }
    }
    for (int row = 0; row < KIT_BONUS_ROWS; ++row) {
        const std::string runs = Runs(&flags.bonus[row * KIT_BONUS_ENTRIES], KIT_BONUS_ENTRIES);
        if (!runs.empty()) {
            out += "g_BonusTable " + std::to_string(row) + " = " + runs + "\n";
        }
    }
    return out;
}

bool KitParseFlagsSource(const std::string& text, KitFlags* flags, std::string* error) {
    return ForEachSourceLine(
        text, error,
        [flags](const std::string& name, const std::string& values, std::string* message) {
            // The part before "=" holds two words, as in "g_ReadFlags 3 = 0-5 9", which sets
            // entries 0 to 5 and 9 of script 3. A wrong table name, a missing index and an index
            // out of range all end in the same message below.
            const std::vector<std::string> words = Words(name);
            unsigned long index = 0;
            if (words.size() == 2 && words[0] == "g_ReadFlags" &&
                ParseNumber(words[1], KIT_FLAG_SCRIPTS - 1, &index)) {
                // SetRuns gets the address of the row's first entry and counts on from there, so
                // the entries of a row must lie next to each other in KitFlags.
                return SetRuns(values, &flags->Read(static_cast<int>(index), 0), KIT_FLAG_MESSAGES,
                               message);
            }
            if (words.size() == 2 && words[0] == "g_BonusTable" &&
                ParseNumber(words[1], KIT_BONUS_ROWS - 1, &index)) {
                return SetRuns(values, &flags->Bonus(static_cast<int>(index), 0), KIT_BONUS_ENTRIES,
                               message);
            }
            *message = "\"" + name +
                       "\" is neither \"g_ReadFlags SCRIPT\" (0 to 511) nor "
                       "\"g_BonusTable ROW\" (0 to 2)";
            return false;
        });
}

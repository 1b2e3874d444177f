#pragma once
// The settings file "data\System.odn" and the flag file "data\Flag.odn": written from plain
// "name = value" lines and printed back as such, one field a line. Both are scrambled with
// the first four bytes of "System.ini"'s second string. The kit keeps its own field table, so
// a file the engine writes can be checked against one written here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/system_ini.h"

constexpr size_t KIT_SETTINGS_SIZE = 79;
constexpr int KIT_FLAG_SCRIPTS = 512;
constexpr int KIT_FLAG_MESSAGES = 1024;
constexpr int KIT_BONUS_ROWS = 3;
constexpr int KIT_BONUS_ENTRIES = 1024;
constexpr size_t KIT_FLAG_FILE_SIZE = 65536 + 384;

// The four scramble bytes: bytes 0 to 3 of string 2 (0 past its end).
struct KitSettingsKey {
    uint8_t c[4] = {};
};
KitSettingsKey KitSettingsKeyOf(const KitSystemIni& ini);
bool KitReadSettingsKey(const std::string& iniPath, KitSettingsKey* key, std::string* error);

// ---- Settings file: 79 plain bytes in memory ----

// A first run's settings (no window colour in force: 0, 0, 0, 0; voices 21 to 28 off at level 0).
std::string KitDefaultSettings();
// Scrambles plain bytes into the file, or a file back into plain bytes.
std::string KitScrambleSettings(const std::string& bytes, const KitSettingsKey& key);
// One line a field, "NAME = V ..." (values as stored, unscrambled), for each field the bytes
// hold whole; a file of another size than 79 bytes gets a first comment line saying so.
std::string KitPrintSettings(const std::string& plain);
// Sets the fields named in "NAME = V ..." lines ('#' starts a comment) in *plain, which holds
// 79 bytes. Unknown names, a wrong count of values and values over 255 are refused.
bool KitParseSettingsSource(const std::string& text, std::string* plain, std::string* error);

// ---- Flag file ----

struct KitFlags {
    std::vector<uint8_t> read = std::vector<uint8_t>(KIT_FLAG_SCRIPTS * KIT_FLAG_MESSAGES);
    std::vector<uint8_t> bonus = std::vector<uint8_t>(KIT_BONUS_ROWS * KIT_BONUS_ENTRIES);
    uint8_t& Read(int script, int message) { return read[script * KIT_FLAG_MESSAGES + message]; }
    uint8_t& Bonus(int row, int entry) { return bonus[row * KIT_BONUS_ENTRIES + entry]; }
};

std::string KitBuildFlagFile(const KitFlags& flags, const KitSettingsKey& key);
// Reads a flag file of any length: the entries past its end stay clear.
KitFlags KitParseFlagFile(const std::string& bytes, const KitSettingsKey& key);
// "g_ReadFlags SCRIPT = MESSAGES" and "g_BonusTable ROW = ENTRIES" lines for the scripts and
// rows with set entries, runs written as "A-B". `fileSize` other than the full size adds a
// first comment line.
std::string KitPrintFlags(const KitFlags& flags, size_t fileSize = KIT_FLAG_FILE_SIZE);
// Sets the entries the lines name (the print's form) in *flags.
bool KitParseFlagsSource(const std::string& text, KitFlags* flags, std::string* error);

#include "save/settings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/paths.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/system_ini.h"
#include "sound/sound.h"
#include "text/name_plate.h"

uint8_t g_WideOption = 0;
int32_t g_AutoSpeed = 0;
uint8_t g_RevealReadText = 0;
int32_t g_TextSpeed = 0;
uint8_t g_AutoWaitsForVoice = 0;
int32_t g_ModeFlag = 0;
uint8_t g_FontShadow = 0;
int32_t g_MovieMenuOption = 0;
uint8_t g_SkipAll = 0;
uint8_t g_QuickSaveExists = 0;

namespace {

// The scramble of a byte: character k of "System.ini"'s second string, or none.
constexpr int KEY_PLAIN = -1;

uint8_t KeyByte(int k) {
    return k == KEY_PLAIN ? 0 : static_cast<uint8_t>(GetConfigKeyChar(k));
}

// Offset of the window colour (red, green, blue, alpha) in the settings file.
constexpr size_t SETTINGS_COLOR_OFFSET = 75;

// A flag file that exists but could not be read at start-up: its progress is not in memory,
// so writing the file would lose it.
bool s_FlagFileHeld = false;

// Every field of the settings file in its order, for the writer and the reader alike: `Level`
// a sound level (0 to 20), `Switch` a byte read back as 0 or 1, `Byte` a byte taken as it is.
template <class Fields> void VisitSettingsFields(Fields& f) {
    SoundSettings& s = g_SoundSettings;
    f.Level(s.musicLevel);
    f.Level(s.effectLevel);
    for (int32_t& level : s.voiceLevel) {
        f.Level(level);
    }
    f.Switch(0, s.musicOn);
    f.Switch(0, s.effectsOn);
    for (uint8_t& on : s.voiceOn) {
        f.Switch(0, on);
    }
    f.Byte(1, g_AutoSpeed);
    f.Byte(1, g_RevealReadText);
    f.Byte(1, g_TextSpeed);
    f.Byte(1, g_FontShadow);
    f.Byte(2, g_FullScreen);
    f.Byte(2, g_WideOption);
    f.Byte(2, g_InstantEffects);
    f.Byte(2, g_SkipReadOnly);
    f.Byte(2, g_AutoWaitsForVoice);
    f.Switch(KEY_PLAIN, g_SkipAll);
    f.Switch(KEY_PLAIN, g_MovieMenuOption);
    f.Switch(KEY_PLAIN, g_ModeFlag);
    f.Byte(KEY_PLAIN, g_QuickSaveExists);
}

// Writes each value as its low byte, scrambled.
struct SettingsEncoder {
    uint8_t* out;
    size_t at = 0;

    void Put(int k, int32_t value) { out[at++] = static_cast<uint8_t>(value) ^ KeyByte(k); }
    void Level(int32_t& level) { Put(0, level); }
    template <class T> void Switch(int k, T& value) { Put(k, static_cast<int32_t>(value)); }
    template <class T> void Byte(int k, T& value) { Put(k, static_cast<int32_t>(value)); }
};

// Reads the fields that lie inside the file; a field past its end keeps its value.
struct SettingsDecoder {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;

    bool Take(int k, uint8_t* value) {
        const size_t offset = at++;
        if (offset >= size) {
            return false;
        }
        *value = bytes[offset] ^ KeyByte(k);
        return true;
    }
    void Level(int32_t& level) {
        uint8_t b = 0;
        if (Take(0, &b)) {
            level = std::min<int32_t>(b, SOUND_LEVEL_MAX);
        }
    }
    template <class T> void Switch(int k, T& value) {
        uint8_t b = 0;
        if (Take(k, &b)) {
            value = b != 0 ? 1 : 0;
        }
    }
    template <class T> void Byte(int k, T& value) {
        uint8_t b = 0;
        if (Take(k, &b)) {
            value = static_cast<T>(b);
        }
    }
};

void EncodeSettings(uint8_t* out) {
    SettingsEncoder encoder{out};
    VisitSettingsFields(encoder);
    int32_t color[4] = {};
    GetWindowColor(color);
    for (int32_t component : color) {
        encoder.Put(KEY_PLAIN, component);
    }
}

void DecodeSettings(const std::vector<uint8_t>& bytes) {
    SettingsDecoder decoder{bytes.data(), bytes.size()};
    VisitSettingsFields(decoder);
    if (bytes.size() <= SETTINGS_COLOR_OFFSET) {
        return;
    }
    // A colour cut short keeps the components in force for the bytes it lacks.
    int32_t color[4] = {};
    GetWindowColor(color);
    for (int32_t& component : color) {
        decoder.Byte(KEY_PLAIN, component);
    }
    ApplyWindowColor(color[0], color[1], color[2], color[3]);
}

// The first `count` bytes of the flag file, each with the eight entries it holds (bit b for
// entry b) and its scramble: the read flags (scrambled with character 0), then for each
// bonus group the three bonus rows (character 3 plus the group number).
template <class Bytes> void VisitFlagBytes(size_t count, Bytes&& visit) {
    uint8_t* read = &g_ReadFlags[0][0];
    const uint8_t readKey = KeyByte(0);
    const size_t readBytes = std::min<size_t>(count, FLAG_READ_BYTES);
    for (size_t j = 0; j < readBytes; ++j) {
        visit(j, read + 8 * j, readKey);
    }
    for (int32_t t = 0; t < FLAG_BONUS_GROUPS; ++t) {
        const uint8_t key = static_cast<uint8_t>(KeyByte(3) + t);
        for (int32_t row = 0; row < BONUS_ROWS; ++row) {
            const size_t at = static_cast<size_t>(FLAG_READ_BYTES + 3 * t + row);
            if (at >= count) {
                return;
            }
            visit(at, &g_BonusTable[row][8 * t], key);
        }
    }
}

void EncodeFlags(uint8_t* out) {
    VisitFlagBytes(FLAG_FILE_SIZE, [out](size_t at, const uint8_t* entries, uint8_t key) {
        uint64_t eight = 0; // most entries are clear: eight of them at once
        std::memcpy(&eight, entries, sizeof eight);
        uint8_t bits = 0;
        for (int b = 0; eight != 0 && b < 8; ++b) {
            bits |= static_cast<uint8_t>(entries[b] == 1 ? 1 << b : 0);
        }
        out[at] = bits ^ key;
    });
}

// Sets the entry of every set bit; a clear bit, or a byte past the file's end, leaves its
// entries as they are.
void DecodeFlags(const std::vector<uint8_t>& bytes) {
    VisitFlagBytes(bytes.size(), [&bytes](size_t at, uint8_t* entries, uint8_t key) {
        const uint8_t bits = bytes[at] ^ key;
        for (int b = 0; bits >> b != 0; ++b) {
            if (bits & (1 << b)) {
                entries[b] = 1;
            }
        }
    });
}

void ClearProgress() {
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    std::memset(g_BonusTable, 0, sizeof g_BonusTable);
}

enum class FileRead { MISSING, UNREADABLE, READ };

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads at most `limit` bytes of a data file.
FileRead ReadDataFileBytes(const char* name, size_t limit, std::vector<uint8_t>* bytes) {
    bytes->clear();
    uint32_t size = 0;
    if (!DataFileSize(name, &size)) {
        return FileRead::MISSING;
    }
    std::unique_ptr<std::FILE, FileCloser> file(OpenDataFile(name, "rb"));
    if (!file) {
        return FileRead::UNREADABLE;
    }
    bytes->resize(std::min<size_t>(size, limit));
    size_t done = 0;
    while (done < limit && IsNotAtEnd(file.get())) {
        if (done == bytes->size()) {
            bytes->resize(std::min<size_t>(limit, done + 4096)); // the file grew
        }
        const size_t n = std::fread(bytes->data() + done, 1, bytes->size() - done, file.get());
        if (n == 0) {
            break;
        }
        done += n;
    }
    bytes->resize(done);
    return std::ferror(file.get()) ? FileRead::UNREADABLE : FileRead::READ;
}

bool WriteOrReport(const char* name, const uint8_t* bytes, size_t size) {
    if (WriteDataFileAtomic(name, bytes, size)) {
        return true;
    }
    std::fprintf(stderr, "hanami: %s could not be written; the old file is kept\n", name);
    return false;
}

} // namespace

bool IsNotAtEnd(std::FILE* file) {
    return file != nullptr && !std::feof(file);
}

void SetDefaultSettings() {
    g_FullScreen = 0;
    g_WideOption = 0;
    g_AutoSpeed = 1;
    g_RevealReadText = 1;
    g_TextSpeed = 2;
    g_InstantEffects = 0;
    g_SkipReadOnly = 0;
    g_AutoWaitsForVoice = 1;
    g_ModeFlag = 1;
    SoundSettings& s = g_SoundSettings;
    s.musicOn = 1;
    s.effectsOn = 1;
    for (int v = 0; v <= 20; ++v) {
        s.voiceOn[v] = 1;
        s.voiceLevel[v] = 10;
    }
    s.musicLevel = 10;
    s.effectLevel = 12;
    s.fadeMode = 0;
    s.autoAdvanceDelay = 0;
    s.autoAdvanceTime = 0;
    g_FontShadow = 1;
    g_MovieMenuOption = 0;
    g_SkipAll = 1;
    g_QuickSaveExists = 0;
}

bool ReadSettingsFiles() {
    std::vector<uint8_t> bytes;
    bool ok = ReadDataFileBytes(SETTINGS_FILE_NAME, SETTINGS_FILE_SIZE, &bytes) == FileRead::READ &&
              bytes.size() >= static_cast<size_t>(SETTINGS_FILE_MIN_SIZE);
    StateLockGuard lock(g_StateLock);
    // The defaults first: a file of 66 to 78 bytes keeps them for the fields it lacks.
    SetDefaultSettings();
    if (ok) {
        DecodeSettings(bytes);
    }

    const FileRead flags = ReadDataFileBytes(FLAG_FILE_NAME, FLAG_FILE_SIZE, &bytes);
    s_FlagFileHeld = flags == FileRead::UNREADABLE;
    if (flags == FileRead::MISSING) {
        ClearProgress();
        return false;
    }
    DecodeFlags(bytes);
    if (s_FlagFileHeld) {
        std::fprintf(stderr, "hanami: %s could not be read; it will not be written over\n",
                     FLAG_FILE_NAME);
        return false;
    }
    return ok;
}

bool WriteSettingsFiles() {
    uint8_t settings[SETTINGS_FILE_SIZE];
    EncodeSettings(settings);
    if (!WriteOrReport(SETTINGS_FILE_NAME, settings, sizeof settings)) {
        return false;
    }
    if (s_FlagFileHeld) {
        std::fprintf(stderr, "hanami: %s was left as it is: it could not be read at start-up\n",
                     FLAG_FILE_NAME);
        return false;
    }
    std::vector<uint8_t> flags(FLAG_FILE_SIZE);
    EncodeFlags(flags.data());
    return WriteOrReport(FLAG_FILE_NAME, flags.data(), flags.size());
}

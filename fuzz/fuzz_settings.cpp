// The settings file and the flag file as the start-up reads them, from any bytes and any key:
// the options stay in their ranges, the progress read from a fresh start is exactly the
// kit's reading of the flag file (nothing past a short file's end), and what the engine
// writes back has the full sizes and reads back the same.
//
// Choices, from the end of the input: which files exist (bit 0 settings, bit 1 flags, bit 2
// write and read back), the four key bytes, the split between the two files (two bytes, high
// first), the flag file's layout (0 as given, 1 padded to its full size with the fill byte,
// 2 the fill byte for all the read flags and the given bytes after them) and the fill byte.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "save/settings.h"
#include "script/script.h"
#include "shell/system_ini.h"
#include "sound/sound.h"
#include "text/name_plate.h"
#include "tools/kit/settings_files.h"
#include "tools/kit/system_ini.h"

namespace {

void StartFresh() {
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    std::memset(g_BonusTable, 0, sizeof g_BonusTable);
    g_SoundSettings = SoundSettings{};
    ApplyWindowColor(0, 0, 0, 255);
}

// Everything the two files hold, as the engine holds it.
struct Held {
    std::vector<int32_t> values;

    static Held Now() {
        Held h;
        const SoundSettings& s = g_SoundSettings;
        h.values = {s.musicLevel,        s.effectLevel,     s.musicOn,         s.effectsOn,
                    g_AutoSpeed,         g_RevealReadText,  g_TextSpeed,       g_FontShadow,
                    g_FullScreen,        g_WideOption,      g_InstantEffects,  g_SkipReadOnly,
                    g_AutoWaitsForVoice, g_SkipAll,         g_MovieMenuOption, g_ModeFlag,
                    g_QuickSaveExists,   GetWindowColorR(), GetWindowColorG(), GetWindowColorB(),
                    GetWindowAlpha()};
        for (int v = 0; v < SOUND_VOICE_COUNT; ++v) {
            h.values.push_back(s.voiceLevel[v]);
            h.values.push_back(s.voiceOn[v]);
        }
        return h;
    }
};

bool IsSwitch(int32_t v) {
    return v == 0 || v == 1;
}

bool IsLevel(int32_t v) {
    return v >= 0 && v <= SOUND_LEVEL_MAX;
}

bool ProgressIs(const KitFlags& flags) {
    return std::memcmp(g_ReadFlags, flags.read.data(), sizeof g_ReadFlags) == 0 &&
           std::memcmp(g_BonusTable, flags.bonus.data(), sizeof g_BonusTable) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    FuzzResetRun();
    FuzzedDataProvider in(data, size);
    const uint8_t present = in.ConsumeIntegral<uint8_t>();
    KitSystemIni ini;
    for (int k = 0; k < 4; ++k) {
        ini.string2 += static_cast<char>(in.ConsumeIntegral<uint8_t>());
    }
    const size_t split =
        static_cast<size_t>(in.ConsumeIntegral<uint8_t>()) << 8 | in.ConsumeIntegral<uint8_t>();
    const uint8_t layout = in.ConsumeIntegral<uint8_t>() % 3;
    const char fill = static_cast<char>(in.ConsumeIntegral<uint8_t>());
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const std::string settings = rest.substr(0, split);
    std::string flags = rest.substr(settings.size());
    if (layout == 1 && flags.size() < KIT_FLAG_FILE_SIZE) {
        flags.resize(KIT_FLAG_FILE_SIZE, fill);
    } else if (layout == 2) {
        flags = std::string(FLAG_READ_BYTES, fill) + flags;
    }

    std::string error;
    FuzzCheck(KitWriteSystemIni(FuzzGameFolder() / "System.ini", ini, &error),
              "System.ini is written");
    FuzzCheck(ReadSystemIni(), "System.ini is read");
    FuzzCheck(CreateDataDirectory("data"), "the data folder exists");
    FuzzRemoveFile("data/System.odn");
    FuzzRemoveFile("data/Flag.odn");
    if (present & 1) {
        FuzzWriteFile("data/System.odn", settings);
    }
    if (present & 2) {
        FuzzWriteFile("data/Flag.odn", flags);
    }

    StartFresh();
    const bool ok = ReadSettingsFiles();
    const bool settingsOk =
        (present & 1) && settings.size() >= static_cast<size_t>(SETTINGS_FILE_MIN_SIZE);
    FuzzCheck(ok == (settingsOk && (present & 2)), "the reader says what it could read");
    const SoundSettings& s = g_SoundSettings;
    FuzzCheck(IsLevel(s.musicLevel) && IsLevel(s.effectLevel), "levels 0 to 20");
    FuzzCheck(IsSwitch(s.musicOn) && IsSwitch(s.effectsOn), "switches 0 or 1");
    for (int v = 0; v < SOUND_VOICE_COUNT; ++v) {
        FuzzCheck(IsLevel(s.voiceLevel[v]) && IsSwitch(s.voiceOn[v]), "voices in range");
    }
    FuzzCheck(IsSwitch(g_SkipAll) && IsSwitch(g_MovieMenuOption) && IsSwitch(g_ModeFlag),
              "switches 0 or 1");
    FuzzCheck(g_AutoSpeed >= 0 && g_AutoSpeed <= 255 && g_TextSpeed >= 0 && g_TextSpeed <= 255,
              "speeds are bytes");
    const KitSettingsKey key = KitSettingsKeyOf(ini);
    const KitFlags progress = (present & 2) ? KitParseFlagFile(flags, key) : KitFlags{};
    FuzzCheck(ProgressIs(progress), "the progress is the kit's reading of the flag file");

    if (present & 4) {
        const Held first = Held::Now();
        FuzzCheck(WriteSettingsFiles(), "both files are written");
        uint32_t bytes = 0;
        FuzzCheck(DataFileSize("data\\System.odn", &bytes) && bytes == SETTINGS_FILE_SIZE,
                  "a whole settings file");
        FuzzCheck(DataFileSize("data\\Flag.odn", &bytes) && bytes == FLAG_FILE_SIZE,
                  "a whole flag file");
        StartFresh();
        FuzzCheck(ReadSettingsFiles(), "the written files read");
        FuzzCheck(Held::Now().values == first.values, "the options read back the same");
        FuzzCheck(ProgressIs(progress), "the progress reads back the same");
    }
    return 0;
}

// The settings file and the flag file: what a file of each length gives, what the writer
// builds against the kit's own field table, the scrambles keyed from the game's class name,
// failed writes that keep the old files, and options, read messages and extras that outlive
// a restart of the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/paths.h"
#include "save/settings.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/system_ini.h"
#include "sound/sound.h"
#include "tests/play_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/name_plate.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/script_image.h"
#include "tools/kit/settings_files.h"
#include "tools/kit/system_ini.h"
#include "tools/play/player.h"

namespace {

namespace fs = std::filesystem;

// CP932 "桜花 settings": the four key bytes 8D F7 89 D4 are all above 0x7F, so the bonus
// scramble c[3] + t wraps past 255 from group 44 on.
const std::string CLASS_NAME = "\x8d\xf7\x89\xd4 settings";
constexpr uint8_t C0 = 0x8d, C1 = 0xf7, C2 = 0x89, C3 = 0xd4;

// What a fresh process holds before the files are read.
void StartAsAFreshProcess() {
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    std::memset(g_BonusTable, 0, sizeof g_BonusTable);
    g_SoundSettings = SoundSettings{};
    g_FullScreen = g_WideOption = g_RevealReadText = g_AutoWaitsForVoice = 0;
    g_FontShadow = g_SkipAll = g_QuickSaveExists = g_SkipReadOnly = 0;
    g_AutoSpeed = g_TextSpeed = g_ModeFlag = g_MovieMenuOption = g_InstantEffects = 0;
    ApplyWindowColor(0, 0, 0, 0);
}

// What the tests leave behind for the tests after them in the same process: a first run's
// options, no progress, an opaque window.
struct LeaveAFirstRun {
    ~LeaveAFirstRun() {
        StartAsAFreshProcess();
        SetDefaultSettings();
    }
};

// A player's settings, every field away from its default (levels within 0 to 20).
const char* PLAYER_SETTINGS = R"(BGM volume = 3
effect volume = 4
voice volumes = 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 19 18 17 16 15 14 13 12
BGM on = 0
effects on = 0
voice on = 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0
g_AutoSpeed = 0
g_RevealReadText = 0
g_TextSpeed = 3
g_FontShadow = 0
g_FullScreen = 1
g_WideOption = 1
g_InstantEffects = 1
g_SkipReadOnly = 1
g_AutoWaitsForVoice = 0
g_SkipAll = 0
g_MovieMenuOption = 1
g_ModeFlag = 0
g_QuickSaveExists = 1
window colour = 40 50 60 70
)";

// Progress that every settings case keeps: read messages 0-9 of script 3, bonus 127 of row 2.
const char* PROGRESS = "g_ReadFlags 3 = 0-9\ng_BonusTable 2 = 127\n";

class SettingsFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KitSystemIni ini;
        ini.string1 = "settings";
        ini.string2 = CLASS_NAME;
        std::string error;
        ASSERT_TRUE(KitWriteSystemIni(dir_ / "System.ini", ini, &error)) << error;
        fs::create_directories(dir_ / "data");
        PathsSetGameFolder(dir_.path());
        ASSERT_TRUE(ReadSystemIni());
        key_ = KitSettingsKeyOf(ini);
        StartAsAFreshProcess();
    }

    std::string Path(const std::string& name) const { return dir_ / ("data/" + name); }
    std::string FileBytes(const std::string& name) const {
        std::string bytes, error;
        KitReadFile(Path(name), &bytes, &error);
        return bytes;
    }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::string error;
        ASSERT_TRUE(KitWriteFile(Path(name), bytes, &error)) << error;
    }
    // The plain settings of a source over a first run's.
    std::string Plain(const std::string& source) const {
        std::string plain = KitDefaultSettings();
        std::string error;
        EXPECT_TRUE(KitParseSettingsSource(source, &plain, &error)) << error;
        return plain;
    }
    KitFlags Flags(const std::string& source) const {
        KitFlags flags;
        std::string error;
        EXPECT_TRUE(KitParseFlagsSource(source, &flags, &error)) << error;
        return flags;
    }
    // The engine's progress in memory, in the kit's form.
    static std::string EngineProgress() {
        KitFlags flags;
        for (int s = 0; s < READ_FLAG_SCRIPTS; ++s) {
            for (int m = 0; m < READ_FLAG_MESSAGES; ++m) {
                flags.Read(s, m) = g_ReadFlags[s][m];
            }
        }
        for (int row = 0; row < BONUS_ROWS; ++row) {
            for (int e = 0; e < BONUS_ENTRIES; ++e) {
                flags.Bonus(row, e) = g_BonusTable[row][e];
            }
        }
        return KitPrintFlags(flags);
    }
    // The options in memory, as the engine writes them and the kit prints them.
    std::string WrittenSettings() const {
        EXPECT_TRUE(WriteSettingsFiles());
        return KitPrintSettings(KitScrambleSettings(FileBytes("System.odn"), key_));
    }

    LeaveAFirstRun leave_;
    TempDir dir_;
    KitSettingsKey key_;
};

TEST_F(SettingsFilesTest, TheKeyIsTheClassNamesFirstFourBytes) {
    EXPECT_EQ(key_.c[0], C0);
    EXPECT_EQ(key_.c[1], C1);
    EXPECT_EQ(key_.c[2], C2);
    EXPECT_EQ(key_.c[3], C3);
}

// Each settings file read, then written back: which option comes from the file and which
// takes its default. The flag file beside it is the same in every case and is always kept.
TEST_F(SettingsFilesTest, ASettingsFileGivesItsOptionsAsFarAsItGoes) {
    const std::string player = Plain(PLAYER_SETTINGS);
    // A first run's options, with voices 21 to 28 as held before the read (7) and the colour
    // in force kept (no default).
    std::string defaults = KitDefaultSettings();
    for (int v = 21; v < 29; ++v) {
        defaults[2 + v] = defaults[33 + v] = 7;
    }
    defaults.replace(75, 4, std::string{9, 8, 7, 6});
    auto cut = [&](size_t size) { return player.substr(0, size) + defaults.substr(size); };
    std::string loud = player;
    loud[0] = 25;                         // BGM volume
    loud[2 + 3] = static_cast<char>(200); // voice 3's volume
    loud[31] = 9;                         // BGM on
    loud[71] = 5;                         // g_SkipAll
    std::string loudRead = player;
    loudRead[0] = 20;
    loudRead[2 + 3] = 20;
    loudRead[31] = 1;
    loudRead[71] = 1;

    struct Case {
        const char* name;
        bool present;
        std::string plain; // the file's bytes before the scramble
        bool ok;
        std::string expected;
    };
    const Case cases[] = {
        {"no file: every default", false, "", false, defaults},
        {"65 bytes: every default, also for what was read", true, player.substr(0, 65), false,
         defaults},
        {"66 bytes: the rest from the defaults", true, player.substr(0, 66), true, cut(66)},
        {"70 bytes", true, player.substr(0, 70), true, cut(70)},
        {"77 bytes: half a colour, the other half kept", true, player.substr(0, 77), true, cut(77)},
        {"79 bytes: all of it", true, player, true, player},
        {"levels over 20 read 20, switches over 1 read 1", true, loud, true, loudRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAsAFreshProcess();
        for (int v = 21; v < 29; ++v) {
            g_SoundSettings.voiceLevel[v] = 7;
            g_SoundSettings.voiceOn[v] = 7;
        }
        ApplyWindowColor(9, 8, 7, 6);
        std::remove(Path("System.odn").c_str());
        if (c.present) {
            WriteFile("System.odn", KitScrambleSettings(c.plain, key_));
        }
        WriteFile("Flag.odn", KitBuildFlagFile(Flags(PROGRESS), key_));

        EXPECT_EQ(ReadSettingsFiles(), c.ok);
        EXPECT_EQ(EngineProgress(), KitPrintFlags(Flags(PROGRESS)));
        EXPECT_EQ(WrittenSettings(), KitPrintSettings(c.expected));
        EXPECT_EQ(KitPrintFlags(KitParseFlagFile(FileBytes("Flag.odn"), key_)),
                  KitPrintFlags(Flags(PROGRESS)));
    }
}

// Each flag file read over progress already in memory: a set bit sets its entry, a clear
// bit or a byte past the end leaves it, a missing file clears it all.
TEST_F(SettingsFilesTest, AFlagFileOnlySetsTheEntriesItHolds) {
    auto full = [&](const std::string& source) { return KitBuildFlagFile(Flags(source), key_); };
    // Unscrambled: every byte its own key, so every bit clear.
    std::string clear(FLAG_FILE_SIZE, '\0');
    for (int j = 0; j < FLAG_READ_BYTES; ++j) {
        clear[j] = static_cast<char>(C0);
    }
    for (int t = 0; t < FLAG_BONUS_GROUPS; ++t) {
        for (int row = 0; row < 3; ++row) {
            clear[FLAG_READ_BYTES + 3 * t + row] = static_cast<char>((C3 + t) & 0xff);
        }
    }
    std::string group127 = clear;
    group127[FLAG_FILE_SIZE - 1] = static_cast<char>(((C3 + 127) & 0xff) ^ 0x20);
    std::string bonusStart = clear.substr(0, FLAG_READ_BYTES);
    for (int i = 0; i < 4; ++i) { // groups 0 (rows 0, 1, 2) and 1 (row 0), every bit set
        bonusStart += static_cast<char>(0xff ^ ((C3 + i / 3) & 0xff));
    }
    const std::string held = "g_ReadFlags 2 = 5\ng_BonusTable 0 = 3\n";

    struct Case {
        const char* name;
        bool present;
        std::string file;
        bool ok;
        std::string expected;
    };
    const Case cases[] = {
        {"all clear: what was held stays", true, clear, true, held},
        {"all clear from the kit", true, full(""), true, held},
        {"bonus group 127 keyed with c[3] + 127", true, group127, true,
         held + "g_BonusTable 2 = 1021\n"},
        {"100 bytes of set bits: entries 0 to 799 and nothing past them", true,
         std::string(100, static_cast<char>(0xff ^ C0)), true,
         "g_ReadFlags 0 = 0-799\ng_ReadFlags 2 = 5\ng_BonusTable 0 = 3\n"},
        {"cut inside the bonus part", true, bonusStart, true,
         "g_ReadFlags 2 = 5\ng_BonusTable 0 = 0-15\ng_BonusTable 1 = 0-7\n"
         "g_BonusTable 2 = 0-7\n"},
        {"empty", true, "", true, held},
        {"missing: all clear", false, "", false, ""},
    };
    const std::string player = KitScrambleSettings(Plain(PLAYER_SETTINGS), key_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAsAFreshProcess();
        g_ReadFlags[2][5] = 1;
        g_BonusTable[0][3] = 1;
        WriteFile("System.odn", player);
        std::remove(Path("Flag.odn").c_str());
        if (c.present) {
            WriteFile("Flag.odn", c.file);
        }
        EXPECT_EQ(ReadSettingsFiles(), c.ok);
        EXPECT_EQ(EngineProgress(), c.expected);
        // The options come from their own file whatever the flag file holds.
        EXPECT_EQ(WrittenSettings(), KitPrintSettings(Plain(PLAYER_SETTINGS)));
    }
}

TEST_F(SettingsFilesTest, ProgressIsKeptWithoutASettingsFile) {
    const std::string progress = KitBuildFlagFile(Flags(PROGRESS), key_);
    WriteFile("Flag.odn", progress);
    EXPECT_FALSE(ReadSettingsFiles());
    EXPECT_EQ(g_TextSpeed, 2);
    EXPECT_EQ(g_ReadFlags[3][9], 1);
    EXPECT_EQ(g_BonusTable[2][127], 1);
    ASSERT_TRUE(WriteSettingsFiles());
    EXPECT_EQ(FileBytes("Flag.odn"), progress);
    EXPECT_EQ(FileBytes("System.odn"), KitScrambleSettings(KitDefaultSettings(), key_));
}

// The engine's files against the kit's, built from the same values by the kit's own table;
// a few bytes are also worked out by hand.
TEST_F(SettingsFilesTest, TheEnginesFilesAreTheKitsFiles) {
    SoundSettings& s = g_SoundSettings;
    s.musicLevel = 3;
    s.effectLevel = 4;
    for (int v = 0; v < SOUND_VOICE_COUNT; ++v) {
        s.voiceLevel[v] = v <= 20 ? v : 40 - v;
        s.voiceOn[v] = v % 2;
    }
    g_AutoSpeed = 0;
    g_RevealReadText = 0;
    g_TextSpeed = 3;
    g_FullScreen = g_WideOption = 1;
    g_InstantEffects = 1;
    g_SkipReadOnly = 1;
    g_MovieMenuOption = 1;
    g_QuickSaveExists = 1;
    ApplyWindowColor(40, 50, 60, 70);
    g_ReadFlags[3][0] = g_ReadFlags[511][1023] = 1;
    g_BonusTable[2][127] = g_BonusTable[2][1021] = g_BonusTable[0][0] = 1;
    ASSERT_TRUE(WriteSettingsFiles());

    const std::string settings = FileBytes("System.odn");
    EXPECT_EQ(settings, KitScrambleSettings(Plain(PLAYER_SETTINGS), key_));
    const std::string flags = FileBytes("Flag.odn");
    EXPECT_EQ(flags, KitBuildFlagFile(Flags("g_ReadFlags 3 = 0\ng_ReadFlags 511 = 1023\n"
                                            "g_BonusTable 0 = 0\ng_BonusTable 2 = 127 1021\n"),
                                      key_));

    ASSERT_EQ(settings.size(), 79u);
    EXPECT_EQ(static_cast<uint8_t>(settings[0]), 3 ^ C0);
    EXPECT_EQ(static_cast<uint8_t>(settings[64]), 3 ^ C1); // g_TextSpeed
    EXPECT_EQ(static_cast<uint8_t>(settings[66]), 1 ^ C2); // g_FullScreen
    EXPECT_EQ(static_cast<uint8_t>(settings[72]), 1);      // g_MovieMenuOption, plain
    EXPECT_EQ(static_cast<uint8_t>(settings[78]), 70);     // alpha, plain
    ASSERT_EQ(flags.size(), 65920u);
    EXPECT_EQ(static_cast<uint8_t>(flags[3 * 128]), 1 ^ C0); // script 3, message 0
    EXPECT_EQ(static_cast<uint8_t>(flags[65535]), 0x80 ^ C0);
    EXPECT_EQ(static_cast<uint8_t>(flags[65536]), 1 ^ C3);                        // group 0, row 0
    EXPECT_EQ(static_cast<uint8_t>(flags[65536 + 3 * 15 + 2]), 0x80 ^ (C3 + 15)); // entry 127
    EXPECT_EQ(static_cast<uint8_t>(flags[65919]), 0x20 ^ ((C3 + 127) & 0xff));    // entry 1021
}

// A child process that cannot write where the test says (root drops to "nobody" first)
// reads the files when asked, changes an option and writes; its exit code says whether the
// reader and the writer returned what was expected.
void RunUnprivileged(bool readFirst, bool expectRead, bool expectWrite) {
    if (geteuid() == 0 && (setegid(65534) != 0 || seteuid(65534) != 0)) {
        std::_Exit(3);
    }
    const bool read = !readFirst || ReadSettingsFiles() == expectRead;
    g_TextSpeed = 0;
    const bool written = WriteSettingsFiles() == expectWrite;
    std::fflush(stderr);
    std::_Exit(read && written ? 0 : 1);
}

TEST_F(SettingsFilesTest, AFailedWriteReturnsFalseSaysSoAndKeepsTheOldFile) {
    const std::string oldSettings = KitScrambleSettings(Plain(PLAYER_SETTINGS), key_);
    const std::string oldFlags = KitBuildFlagFile(Flags(PROGRESS), key_);
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    struct Case {
        const char* name;
        fs::perms data;        // the data folder's mode
        bool flagFolder;       // Flag.odn is a folder
        fs::perms flagFile;    // Flag.odn's mode when it is a file
        bool readFirst;        // the files are read at start-up first
        const char* said;      // on stderr
        bool settingsReplaced; // System.odn holds the new options
    };
    const fs::perms open = fs::perms::all;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    const fs::perms fileMode = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read;
    const Case cases[] = {
        {"read-only data folder: neither file", readOnly, false, fileMode, false,
         "data.System\\.odn could not be written; the old file is kept", false},
        {"the flag file is a folder", open, true, fileMode, false,
         "data.Flag\\.odn could not be written; the old file is kept", true},
        {"an unreadable flag file is not written over", open, false, fs::perms::none, true,
         "data.Flag\\.odn was left as it is", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir_ / "data", open);
        fs::remove_all(Path("Flag.odn"));
        WriteFile("System.odn", oldSettings);
        if (c.flagFolder) {
            fs::create_directories(Path("Flag.odn/inside"));
        } else {
            WriteFile("Flag.odn", oldFlags);
            fs::permissions(Path("Flag.odn"), c.flagFile);
        }
        fs::permissions(dir_ / "data", c.data);
        StartAsAFreshProcess();
        EXPECT_EXIT(RunUnprivileged(c.readFirst, false, false), ::testing::ExitedWithCode(0),
                    c.said);
        fs::permissions(dir_ / "data", open);
        EXPECT_EQ(FileBytes("System.odn") != oldSettings, c.settingsReplaced);
        if (c.flagFolder) {
            EXPECT_TRUE(fs::is_directory(Path("Flag.odn/inside")));
        } else {
            fs::permissions(Path("Flag.odn"), fileMode);
            EXPECT_EQ(FileBytes("Flag.odn"), oldFlags);
        }
        for (const auto& entry : fs::directory_iterator(dir_ / "data")) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path();
        }
    }
}

// A first run writes both files with the defaults, in the kit's form.
TEST(SettingsFilesPlay, AFirstRunStartsWindowedAndWritesBothFiles) {
    LeaveAFirstRun leave;
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    StartAsAFreshProcess();
    EXPECT_EQ(PlayGame(FixtureOptions(dir, 2), nullptr), 0);
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_EQ(g_TextSpeed, 2);
    KitSettingsKey key;
    std::string error, settings, flags;
    ASSERT_TRUE(KitReadSettingsKey(dir / "System.ini", &key, &error)) << error;
    ASSERT_TRUE(KitReadFile(dir / "data/System.odn", &settings, &error)) << error;
    ASSERT_TRUE(KitReadFile(dir / "data/Flag.odn", &flags, &error)) << error;
    EXPECT_EQ(settings.size(), 79u);
    EXPECT_EQ(KitPrintSettings(KitScrambleSettings(settings, key)),
              KitPrintSettings(KitDefaultSettings()));
    EXPECT_EQ(flags, KitBuildFlagFile(KitFlags{}, key));
}

// The game of two runs: the scenario sets flag 100 only when bonus entry 5 of row 1 was
// unlocked before, unlocks it, and shows a message.
const char* RESTART_SYSTEM = "@script 0\n%LoadAdvScript(1);\n";
const char* RESTART_SCENARIO = "@script 1\n"
                               "%SetMode(0);\n"
                               "%GetOmake(1,5);#%SetFlag(100);#%SetOmake(1,5);\n"
                               "%SetMessage(255,255,255,0,0,\"はなみ\");\n"
                               "%MoveAll(1);\n"
                               "%SetMessage(255,255,255,0,0,\"おわり\");\n"
                               "%MoveAll(1);\n";

TEST(SettingsFilesPlay, OptionsReadMessagesAndExtrasSurviveARestart) {
    LeaveAFirstRun leave;
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir, true, false, false));
    std::string error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data02.odn", RESTART_SYSTEM, &error)) << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn", RESTART_SCENARIO, &error)) << error;

    // First run: the player reads the first message and changes options on the way.
    StartAsAFreshProcess();
    PlayOptions first = FixtureOptions(dir, 40);
    ASSERT_TRUE(ParsePlayInputs("4 left 400 300\n12 left 400 300\n24 left 400 300\n", &first.inputs,
                                &error))
        << error;
    first.afterFrame = [](int32_t f) {
        if (f == 30) {
            g_TextSpeed = 0;
            g_SoundSettings.voiceLevel[4] = 17;
            g_SkipReadOnly = 1;
            ApplyWindowColor(10, 20, 30, 200);
        }
    };
    std::string trace1;
    PlayGame(first, &trace1);
    ASSERT_NE(FrameOf(trace1, "SetOmake"), -2) << trace1;
    EXPECT_EQ(FrameOf(trace1, "SetFlag"), -2) << trace1;
    const std::string progress = "g_ReadFlags 1 = 0\ng_BonusTable 1 = 5\n";
    KitSettingsKey key;
    std::string flags;
    ASSERT_TRUE(KitReadSettingsKey(dir / "System.ini", &key, &error)) << error;
    ASSERT_TRUE(KitReadFile(dir / "data/Flag.odn", &flags, &error)) << error;
    EXPECT_EQ(KitPrintFlags(KitParseFlagFile(flags, key)), progress);

    // Second run, as a new process: everything comes back from the files.
    StartAsAFreshProcess();
    PlayOptions second = FixtureOptions(dir, 6);
    bool checked = false;
    second.afterFrame = [&](int32_t f) {
        if (f != 0) {
            return;
        }
        checked = true;
        EXPECT_EQ(g_TextSpeed, 0);
        EXPECT_EQ(g_SoundSettings.voiceLevel[4], 17);
        EXPECT_EQ(g_SkipReadOnly, 1);
        EXPECT_EQ(GetWindowColorG(), 20);
        EXPECT_EQ(GetWindowAlpha(), 200);
        EXPECT_EQ(g_ReadFlags[1][0], 1);
    };
    std::string trace2;
    PlayGame(second, &trace2);
    EXPECT_TRUE(checked);
    EXPECT_NE(FrameOf(trace2, "SetFlag"), -2) << "the extra is unlocked\n" << trace2;
}

} // namespace

// The kit's sources: a bad line is refused with its number and nothing is guessed.
TEST(SettingsKitSources, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        bool flags;
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {false, "g_TextSpeed = 1\nbogus = 1\n", "line 2: unknown field \"bogus\""},
        {false, "g_TextSpeed 1\n", "line 1: no \"=\""},
        {false, "g_TextSpeed = 256\n", "line 1: g_TextSpeed: \"256\" is not a byte (0 to 255)"},
        {false, "window colour = 1 2 3\n", "line 1: window colour takes 4 value(s)"},
        {false, "g_TextSpeed = -1\n", "line 1: g_TextSpeed: \"-1\" is not a byte (0 to 255)"},
        {true, "g_ReadFlags 512 = 1\n",
         "line 1: \"g_ReadFlags 512\" is neither \"g_ReadFlags SCRIPT\" (0 to 511) nor "
         "\"g_BonusTable ROW\" (0 to 2)"},
        {true, "# progress\ng_BonusTable 2 = 5-3\n",
         "line 2: \"5-3\" is not an entry or a run of entries below 1024"},
        {true, "g_ReadFlags 0 = 1024\n",
         "line 1: \"1024\" is not an entry or a run of entries below 1024"},
        {true, "g_ReadFlags 0 = 1-\n",
         "line 1: \"1-\" is not an entry or a run of entries below 1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string error;
        std::string plain = KitDefaultSettings();
        KitFlags flags;
        const bool ok = c.flags ? KitParseFlagsSource(c.source, &flags, &error)
                                : KitParseSettingsSource(c.source, &plain, &error);
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.error);
    }
}

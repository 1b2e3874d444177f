// The sound commands on the engine over a fixture game folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/random.h"
#include "platform/window.h"
#include "render/random_candidates.h"
#include "save/settings.h"
#include "script/script.h"
#include "sound/sound_commands.h"
#include "tests/support/script_fixture.h"
#include "tests/support/sound_fixture.h"

namespace {

// Calls the sound command handlers directly and checks three things: the returned CMD_ value, the
// start lines traced by the engine, and the settings and message history left behind. Each test
// begins with a fresh engine, a reset script state and an empty history entry 0. Table tests
// repeat that by calling TearDown and SetUp between cases. Ctrl is simulated with injected key
// events, and random choices are made predictable by seeding the generator just before the
// command.
class SoundCommandsTest : public SoundEngineFixture {
  protected:
    void SetUp() override {
        ResetScriptState();
        SoundEngineFixture::SetUp();
        g_SkipForbidden = 0;
        g_RandomSeList = RandomSeList{};
        std::memset(&g_MessageHistory[0], 0, sizeof g_MessageHistory[0]);
    }
    void TearDown() override {
        // The key is let go first, so a test that ended with Ctrl held does not pass it on to the
        // next one.
        SetCtrl(false);
        SoundEngineFixture::TearDown();
        FreeScriptImages();
        ResetScriptState();
    }
    static void SetCtrl(bool down) {
        WindowEvent ev;
        ev.type = down ? WEV_KEY_DOWN : WEV_KEY_UP;
        ev.a = KEY_CONTROL;
        WindowInjectEvent(ev);
        // Empties the queue, so the key event is not left for a later poll.
        while (WindowPollEvent(&ev)) {
        }
    }
};

// Arguments not given stay 0 because the command starts zeroed. The values are copied without a
// bound, so a list must fit cmd.ints; the longest one here has ten.
ScriptCommand Command(const char* name, std::initializer_list<int32_t> ints) {
    ScriptCommand cmd{};
    std::snprintf(cmd.name, sizeof cmd.name, "%s", name);
    int i = 0;
    for (int32_t v : ints) {
        cmd.ints[i++] = v;
    }
    return cmd;
}

// A seed whose first draw of rand() * n / 32767 (truncated) is k.
uint32_t SeedDrawing(int32_t n, int32_t k) {
    // Tries seeds in turn and seeds again on a match, so the caller's next Rand() repeats the
    // matching draw. With n = 4 and k = 1 that draw lies between 8192 and 16383. A k equal to n
    // needs Rand() to return 32767, which few seeds give, hence the high limit.
    for (uint32_t seed = 1; seed < 10000000; ++seed) {
        SRand(seed);
        if (static_cast<int32_t>(Rand() * static_cast<double>(n) / 32767.0) == k) {
            SRand(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed draws " << k;
    return 1;
}

TEST_F(SoundCommandsTest, SetBgmStartsNewMusicOnly) {
    EXPECT_EQ(Cmd_SetBGM(Command("SetBGM", {1})), CMD_YIELD);
    EXPECT_EQ(g_SoundSettings.currentBgm, 1);
    EXPECT_EQ(Lines(), "start bgm entry=1 channels=2 volume=-1500\n");
    // The 4 is a bit outside the fade bits: it shows that a repeated SetBGM touches nothing and
    // that a new start clears the fade bits alone.
    g_SoundSettings.fadeMode = BGM_FADE_OUT | 4;
    EXPECT_EQ(Cmd_SetBGM(Command("SetBGM", {1})), CMD_CONTINUE);
    EXPECT_EQ(g_SoundSettings.fadeMode, BGM_FADE_OUT | 4) << "the current music: nothing";
    EXPECT_EQ(Cmd_SetBGM(Command("SetBGM", {0})), CMD_YIELD);
    EXPECT_EQ(g_SoundSettings.fadeMode, 4) << "a new start clears the fade bits";
    EXPECT_EQ(g_SoundSettings.currentBgm, 0);
}

TEST_F(SoundCommandsTest, StopBgmFadesOrStops) {
    const struct {
        const char* name;
        int32_t arg;
        bool ctrl;
        bool playing;
        // Argument 1 sets 3500 and 2 sets 2500, while 0 and 9 leave the 77 set beforehand. With
        // Ctrl held the length is still written, but the music stops at once and no fade begins.
        int32_t fadeLength;
        int32_t fadeMode;
    } cases[] = {
        {"at once", 0, false, false, 77, BGM_FADE_NONE},
        {"slow", 1, false, true, 3500, BGM_FADE_OUT},
        {"fast", 2, false, true, 2500, BGM_FADE_OUT},
        {"the last length", 9, false, true, 77, BGM_FADE_OUT},
        {"Ctrl held", 1, true, false, 3500, BGM_FADE_NONE},
    };
    for (const auto& c : cases) {
        // The framework has already run SetUp, so each pass first takes that down; the last SetUp
        // is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        g_SoundSettings.fadeLength = 77;
        Cmd_SetBGM(Command("SetBGM", {1}));
        // Ctrl goes down after the music has started, so only the stop is affected by it.
        SetCtrl(c.ctrl);
        EXPECT_EQ(Cmd_StopBGM(Command("StopBGM", {c.arg})), CMD_CONTINUE);
        EXPECT_EQ(g_BgmBuffer != AUDIO_NO_BUFFER, c.playing) << c.name;
        EXPECT_EQ(g_SoundSettings.fadeLength, c.fadeLength) << c.name;
        EXPECT_EQ(g_SoundSettings.fadeMode, c.fadeMode) << c.name;
        // The current music becomes 0 at once, even while the old buffer is still playing its
        // fade.
        EXPECT_EQ(g_SoundSettings.currentBgm, 0) << c.name;
    }
    // No music current: nothing, not even the fade length.
    TearDown();
    SetUp();
    // A StopBGM with argument 1 would write 3500 if music were current, so the 77 still there
    // afterwards shows an early return.
    g_SoundSettings.fadeLength = 77;
    Cmd_StopBGM(Command("StopBGM", {1}));
    EXPECT_EQ(g_SoundSettings.fadeLength, 77);
    EXPECT_EQ(g_SoundSettings.fadeMode, 0);
}

TEST_F(SoundCommandsTest, SetSeRecordsAndPlays) {
    const struct {
        const char* name;
        int32_t entry;
        int32_t repeat;
        bool ctrl;
        uint8_t skipMode;
        uint8_t forbidden;
        uint8_t effectsOn;
        // A repeat count adds no further start lines, so "plain" and "repeated" expect the same
        // text; a negative or huge count starts nothing.
        const char* lines;
    } cases[] = {
        {"plain", 5, 0, false, 0, 0, 1, "start se0 entry=5 channels=1 volume=-1200\n"},
        {"repeated", 5, 3, false, 0, 0, 1, "start se0 entry=5 channels=1 volume=-1200\n"},
        {"Ctrl held", 5, 3, true, 0, 0, 1, ""},
        {"Ctrl held, skipping forbidden", 5, 0, true, 0, 1, 1,
         "start se0 entry=5 channels=1 volume=-1200\n"},
        {"skip mode", 5, 0, false, 1, 0, 1, ""},
        {"effects off", 5, 0, false, 0, 0, 0, ""},
        {"negative repeat", 5, -2, false, 0, 0, 1, ""},
        {"huge repeat", 5, 0x7FFFFFFF, false, 0, 0, 1, ""},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        SetCtrl(c.ctrl);
        g_SkipMode = c.skipMode;
        g_SkipForbidden = c.forbidden;
        g_SoundSettings.effectsOn = c.effectsOn;
        EXPECT_EQ(Cmd_SetSE(Command("SetSE", {c.entry, c.repeat})), CMD_CONTINUE);
        EXPECT_EQ(Lines(), c.lines) << c.name;
        // The entry is recorded even where no sound starts. SetUp cleared the history, so the 5
        // can only come from this command.
        EXPECT_EQ(g_MessageHistory[0].effectEntry, c.entry) << c.name;
        EXPECT_EQ(g_MessageHistory[0].effectSlot, 0) << c.name;
    }
}

TEST_F(SoundCommandsTest, StopSeStopsTheEffects) {
    Cmd_SetSE(Command("SetSE", {1, 0}));
    // One sound of each sort is started, an effect in a slot, a single effect and a voice, to show
    // which of them StopSE ends.
    PlaySoundByKind(SOUND_SE_SINGLE, 2);
    Cmd_SetCV(Command("SetCV", {0, 0, 0}));
    g_RandomSeList.enabled = 5;
    EXPECT_EQ(Cmd_StopSE(Command("StopSE", {})), CMD_CONTINUE);
    EXPECT_EQ(g_SeSlotBuffers[0], AUDIO_NO_BUFFER);
    EXPECT_EQ(g_SingleSeBuffer, AUDIO_NO_BUFFER);
    // The voice outlives StopSE and ends only with StopCV below.
    EXPECT_NE(g_VoiceBuffer, AUDIO_NO_BUFFER);
    EXPECT_EQ(g_RandomSeList.enabled, 0);
    EXPECT_EQ(Cmd_StopCV(Command("StopCV", {})), CMD_YIELD);
    EXPECT_EQ(g_VoiceBuffer, AUDIO_NO_BUFFER);
}

TEST_F(SoundCommandsTest, SetRandSeNeedsOneToEightEntries) {
    // The list is always the count, the interval and eight entries, so 9 and 100 ask for more
    // entries than a command can give.
    for (int32_t count : {0, -1, 9, 100}) {
        EXPECT_EQ(Cmd_SetRandSE(Command("SetRandSE", {count, 30, 1, 2, 3, 4, 5, 6, 7, 8})),
                  CMD_YIELD);
        EXPECT_EQ(Lines(), "") << count;
        EXPECT_EQ(g_RandomSeList.count, 0) << count;
    }
    SRand(1);                      // first draw 41: 41 mod 3 = 2
    g_SoundSettings.effectsOn = 0; // played without the switch test, silent all the same
    EXPECT_EQ(Cmd_SetRandSE(Command("SetRandSE", {3, 30, 4, 6, 8})), CMD_YIELD);
    EXPECT_EQ(g_RandomSeList.count, 3);
    EXPECT_EQ(g_RandomSeList.interval, 30);
    EXPECT_EQ(g_RandomSeList.entries[2], 8);
    // Index 2 of the entries 4, 6, 8 is 8, and the history gets the entry that was drawn.
    EXPECT_EQ(g_MessageHistory[0].effectEntry, 8);
    EXPECT_EQ(g_MessageHistory[0].effectSlot, 1) << "the slot after the one just used";
    EXPECT_NE(g_SeSlotBuffers[0], AUDIO_NO_BUFFER);
}

TEST_F(SoundCommandsTest, SetCvStartsThePadThenTheVoice) {
    // The arguments are the voice entry, the group and the pan. No music is current, so entry 0 is
    // started as the pad before the voice.
    EXPECT_EQ(Cmd_SetCV(Command("SetCV", {2, 1, VOICE_PAN_LEFT})), CMD_CONTINUE);
    EXPECT_EQ(Lines(), "start bgm entry=0 channels=2 volume=-1500\n"
                       "start voice entry=2 channels=1 volume=-1000\n");
    EXPECT_EQ(g_SoundSettings.currentBgm, 0);
    EXPECT_EQ(g_MessageHistory[0].voiceIndex, 2);
    EXPECT_EQ(g_MessageHistory[0].voiceCharacter, 1);
    EXPECT_EQ(g_MessageHistory[0].voicePan, VOICE_PAN_LEFT);

    // Ctrl held: the voice plays only where skipping is about to stop.
    const struct {
        const char* name;
        int32_t mode;
        uint8_t read;
        uint8_t skipReadOnly;
        bool plays;
    } cases[] = {
        {"unread, stops here", MODE_MESSAGE, 0, 1, true},
        {"read", MODE_MESSAGE, 1, 1, false},
        {"skips everything", MODE_MESSAGE, 0, 0, false},
        {"replay", MODE_REPLAY, 0, 1, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Stands for music already being on, so that no pad comes into it and the voice alone is
        // tested.
        g_SoundSettings.currentBgm = 1;
        SetCtrl(true);
        g_GameMode = c.mode;
        g_ReadFlags[0][0] = c.read;
        g_SkipReadOnly = c.skipReadOnly;
        Cmd_SetCV(Command("SetCV", {0, 0, 0}));
        EXPECT_EQ(g_VoiceBuffer != AUDIO_NO_BUFFER, c.plays) << c.name;
    }
    // A group outside 0..2 plays nothing (no other kind).
    TearDown();
    SetUp();
    g_SoundSettings.currentBgm = 1;
    Cmd_SetCV(Command("SetCV", {0, 3, 0}));
    Cmd_SetCV(Command("SetCV", {0, -1, 0}));
    EXPECT_EQ(Lines(), "");
}

TEST_F(SoundCommandsTest, SetCvExPlaysTheCharacterVoice) {
    EXPECT_EQ(Cmd_SetCVEx(Command("SetCVEx", {1, 7, 0})), CMD_YIELD);
    EXPECT_EQ(Lines(), "start voice entry=1 channels=1 volume=-1000\n");
    g_SkipMode = 1;
    // Skip mode changes the result from CMD_YIELD to CMD_CONTINUE.
    EXPECT_EQ(Cmd_SetCVEx(Command("SetCVEx", {2, 7, 0})), CMD_CONTINUE);
    g_SkipMode = 0;
    // Character 29 is the first number past the voices; it and the two extremes start nothing and
    // show no box, yet the command still yields.
    for (int32_t character : {29, -1, 0x7FFFFFFF}) {
        lines_.clear();
        EXPECT_EQ(Cmd_SetCVEx(Command("SetCVEx", {2, character, 0})), CMD_YIELD);
        EXPECT_EQ(Lines(), "") << character;
        EXPECT_TRUE(MessageBoxRecorded().empty());
    }
}

TEST_F(SoundCommandsTest, SetCvRandamPicksACandidate) {
    // Flags 20 and 23 set, a draw of 1: candidates 1 and 2 are clear, 3 is set (entry
    // base + 3; the fixture archive has entries 0 to 2, so the base is -1).
    g_GameFlags[20] = 1;
    g_GameFlags[23] = 1;
    // The flag searches use character 3, so the archive of character 7 is copied under that number
    // and offers the same three entries.
    std::filesystem::copy_file(dir_ / "Snd/data07.odn", dir_ / "Snd/data03.odn");
    const struct {
        const char* name;
        // The order is source, base, first flag, count, character. For {0, 1, 0, 2, 7} a draw of 1
        // gives entry 1 + 1 = 2. The top draw of 2 also gives 2 and not 3, as it is held within
        // the count. A base of 0x7FFFFFFF plus 1 would overflow and plays nothing.
        std::initializer_list<int32_t> args;
        int32_t draw;
        int32_t drawOf;
        const char* lines;
    } cases[] = {
        {"a flag search", {1, -1, 20, 4, 3}, 1, 4, "start voice entry=2 channels=1 volume=-1000\n"},
        {"source 0", {0, 1, 0, 2, 7}, 1, 2, "start voice entry=2 channels=1 volume=-1000\n"},
        {"source 0, the top draw",
         {0, 1, 0, 2, 7},
         2,
         2,
         "start voice entry=2 channels=1 volume=-1000\n"},
        {"the top draw searches from 1",
         {1, -1, 20, 4, 3},
         4,
         4,
         "start voice entry=2 channels=1 volume=-1000\n"},
        {"no candidate", {1, 100, 40, 4, 3}, 1, 4, ""},
        {"more than 32", {1, 100, 20, 33, 3}, 1, 33, ""},
        {"no count", {0, 1, 0, 0, 7}, 0, 1, ""},
        {"flags past the table", {1, 0, 98, 5, 3}, 1, 5, ""},
        {"bonus row past the table", {5, 0, 0, 3, 3}, 1, 3, ""},
        {"character past the table", {0, 1, 0, 2, 29}, 1, 2, ""},
        {"entry past int32", {0, 0x7FFFFFFF, 0, 2, 7}, 1, 2, ""},
    };
    for (const auto& c : cases) {
        lines_.clear();
        // Several cases in a row expect entry 2, so the voice of the case before is stopped and
        // forgotten, and each one must start its own.
        ForgetCachedVoice();
        StopSounds(STOP_VOICE);
        // Cleared again to drop whatever the stop itself may have traced.
        lines_.clear();
        // Must come right before the command, since a draw in between would use up the chosen one.
        SeedDrawing(c.drawOf, c.draw);
        ScriptCommand cmd = Command("SetCVRandam", c.args);
        EXPECT_EQ(Cmd_SetCVRandam(cmd), CMD_YIELD);
        EXPECT_EQ(Lines(), c.lines) << c.name;
        // The count word is written even when nothing plays, for example 33 for the list that is
        // too long.
        EXPECT_EQ(g_RandomCandidates[RANDOM_CANDIDATE_COUNT_WORD], cmd.ints[3]) << c.name;
    }
    // Flag 99 set: candidate 1 of a search from 98 (flag 99), candidate 2 would be flag 100.
    g_GameFlags[99] = 1;
    lines_.clear();
    SeedDrawing(5, 2);
    Cmd_SetCVRandam(Command("SetCVRandam", {1, 0, 98, 5, 3}));
    EXPECT_EQ(Lines(), "start voice entry=1 channels=1 volume=-1000\n");
}

TEST_F(SoundCommandsTest, GetModeFlagTakesTheBranch) {
    for (int32_t flag : {1, 0}) {
        // A nonzero flag goes on after the first '#', at 'B'; zero goes on after the second, at
        // 'C'.
        LoadScripts({"%GetModeFlag();A#B#C"});
        g_ModeFlag = flag;
        // Moves past the command itself, as the script runner would have done before calling the
        // handler.
        SkipCommands(1);
        EXPECT_EQ(Cmd_GetModeFlag(Command("GetModeFlag", {})), CMD_YIELD);
        EXPECT_EQ(*g_ScriptPointer, flag ? 'B' : 'C') << flag;
        FreeScriptImages();
    }
    // The loop ends with the flag at 0, so it is put back to 1 for whatever runs next.
    g_ModeFlag = 1;
}

} // namespace

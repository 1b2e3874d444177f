// The sound engine by its start and stop lines and its buffers: kinds, switches, replays,
// fades, and the workers that fill the buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ogg_reference.h"
#include "tests/support/sound_fixture.h"

namespace {

using SoundEngineTest = SoundEngineFixture;

// 0xDEAD matches none of the expected statuses. Should the query leave the value unwritten, the
// caller's comparison fails, where a start value of 0 would pass for a loaded buffer that isn't
// playing.
uint32_t Status(AudioBufferId id) {
    uint32_t status = 0xDEAD;
    AudioGetStatus(id, &status);
    return status;
}

// The samples of a buffer as the mixer sees them (published part only).
std::vector<int16_t> Published(AudioBufferId id) {
    // A buffer that can't be locked gives an empty vector, so callers compare or assert the size
    // before reading. While a worker is still decoding, this copy holds just what was published at
    // that moment; tests that need the whole entry call FinishWorkers first.
    AudioLockView view;
    if (!AudioLock(id, &view)) {
        return {};
    }
    // The published count is in bytes and a sample takes two, so 8192 published bytes make 4096
    // samples.
    std::vector<int16_t> s(view.published->load() / 2);
    std::memcpy(s.data(), view.data, s.size() * 2);
    return s;
}

TEST_F(SoundEngineTest, EachKindReachesItsChannel) {
    // Some kinds carry a number added to the base constant: SOUND_SE_RAW_REPEAT + 3 plays the
    // entry three times, SOUND_VOICE + 7 picks voice 7. The rows cover the refused ends of those
    // ranges too, such as repeat 0 and voice 29.
    struct Case {
        const char* name;
        SoundKind kind;
        int32_t index;
        // A lambda without captures converts to this plain function pointer, so a row can change
        // global settings but can't hold state of its own.
        void (*settings)();
        const char* line; // the start line, "" for none
        // Address of the engine's global, not its value: the table is built before anything plays,
        // and the id is read through the pointer after the play.
        AudioBufferId* buffer;
        bool loaded;
        // Compared only when loaded is true. 0 then means the buffer exists but isn't playing, as
        // with effects switched off.
        uint32_t status;
    } cases[] = {
        {"music", SOUND_BGM, 1, [] {}, "start bgm entry=1 channels=2 volume=-1500", &g_BgmBuffer,
         true, AUDIO_STATUS_PLAYING | AUDIO_STATUS_LOOPING},
        {"music off plays muted", SOUND_BGM, 0, [] { g_SoundSettings.musicOn = 0; },
         "start bgm entry=0 channels=2 volume=-10000", &g_BgmBuffer, true,
         AUDIO_STATUS_PLAYING | AUDIO_STATUS_LOOPING},
        {"effect", SOUND_SE, 3, [] {}, "start se0 entry=3 channels=1 volume=-1200",
         &g_SeSlotBuffers[0], true, AUDIO_STATUS_PLAYING},
        {"effect off loads silently", SOUND_SE, 3, [] { g_SoundSettings.effectsOn = 0; }, "",
         &g_SeSlotBuffers[0], true, 0},
        {"voice group 1", SOUND_VOICE_GROUP_0 + 1, 2, [] {},
         "start voice entry=2 channels=1 volume=-1000", &g_VoiceBuffer, true, AUDIO_STATUS_PLAYING},
        {"voice group off", SOUND_VOICE_GROUP_0 + 1, 2, [] { g_SoundSettings.voiceOn[1] = 0; }, "",
         &g_VoiceBuffer, false, 0},
        {"single", SOUND_SE_SINGLE, 4, [] {}, "start single entry=4 channels=1 volume=-1200",
         &g_SingleSeBuffer, true, AUDIO_STATUS_PLAYING},
        {"slot 0 forced, effects off", SOUND_SE_SLOT0_FORCED, 4,
         [] { g_SoundSettings.effectsOn = 0; }, "start se0 entry=4 channels=1 volume=-10000",
         &g_SeSlotBuffers[0], true, AUDIO_STATUS_PLAYING},
        {"repeated effect", SOUND_SE_RAW_REPEAT + 3, 2, [] {},
         "start se0 entry=2 channels=1 volume=-1200", &g_SeSlotBuffers[0], true,
         AUDIO_STATUS_PLAYING},
        {"repeat 0", SOUND_SE_RAW_REPEAT, 2, [] {}, "", &g_SeSlotBuffers[0], false, 0},
        {"repeat past the limit", SOUND_SE_RAW_REPEAT + 0xFFFFFF, 2, [] {}, "", &g_SeSlotBuffers[0],
         false, 0},
        {"cached voice of 7", SOUND_VOICE_CACHED + 7, 1, [] {},
         "start voice entry=1 channels=1 volume=-1000", &g_VoiceBuffer, true, AUDIO_STATUS_PLAYING},
        {"voice of 7", SOUND_VOICE + 7, 0, [] {}, "start voice entry=0 channels=1 volume=-1000",
         &g_VoiceBuffer, true, AUDIO_STATUS_PLAYING},
        {"voice of 29", SOUND_VOICE + 29, 0, [] {}, "", &g_VoiceBuffer, false, 0},
        {"cached voice of 29", SOUND_VOICE_CACHED + 29, 0, [] {}, "", &g_VoiceBuffer, false, 0},
        {"system 1", SOUND_SYSTEM_1, 0, [] {}, "start system1 entry=7 channels=1 volume=-1200",
         &g_SystemSeBuffers[1], true, AUDIO_STATUS_PLAYING},
        {"system 3, effects off", SOUND_SYSTEM_3, 0, [] { g_SoundSettings.effectsOn = 0; }, "",
         &g_SystemSeBuffers[3], true, 0},
        {"system 4 never loaded", SOUND_SYSTEM_4, 0, [] {}, "", &g_SystemSeBuffers[4], false, 0},
        {"single cached", SOUND_SE_SINGLE_CACHED, 6, [] {},
         "start single entry=6 channels=1 volume=-1200", &g_SingleSeBuffer, true,
         AUDIO_STATUS_PLAYING},
        {"effect with late headers", SOUND_SE, FIXTURE_LATE_HEADERS, [] {}, "", &g_SeSlotBuffers[0],
         false, 0},
        {"stereo effect", SOUND_SE, FIXTURE_STEREO_EFFECT, [] {}, "", &g_SeSlotBuffers[0], false,
         0},
        {"effect at 22050 Hz", SOUND_SE, FIXTURE_SLOW_RATE, [] {}, "", &g_SeSlotBuffers[0], false,
         0},
        {"effect past the index", SOUND_SE, 40, [] {}, "", &g_SeSlotBuffers[0], false, 0},
        {"negative entry", SOUND_SE, -1, [] {}, "", &g_SeSlotBuffers[0], false, 0},
    };
    for (const Case& c : cases) {
        // gtest has already run SetUp once for this test, so each row first tears that down and
        // builds a fresh engine. The last SetUp is matched by gtest's own TearDown. Without this,
        // buffers, slot rotation and switches would leak from row to row.
        TearDown();
        SetUp();
        // Must follow SetUp and precede the play. "effect off" clears effectsOn while the later
        // "single" row expects an audible -1200, so the table relies on the fixture restoring the
        // settings.
        c.settings();
        // True is expected even for rows that load nothing: a bad entry, repeat count or voice
        // number is ignored rather than reported as a failure. Missing archives, tested below, do
        // return false.
        EXPECT_TRUE(PlaySoundByKind(c.kind, c.index)) << c.name;
        FinishWorkers();
        const std::string lines = Lines();
        if (*c.line != '\0') {
            // The whole log is compared, so a second start or a stray stop line fails the row as
            // well.
            EXPECT_EQ(lines, std::string(c.line) + "\n") << c.name;
        } else {
            EXPECT_EQ(lines, "") << c.name;
        }
        EXPECT_EQ(*c.buffer != AUDIO_NO_BUFFER, c.loaded) << c.name;
        if (c.loaded) {
            EXPECT_EQ(Status(*c.buffer), c.status) << c.name;
        }
        EXPECT_FALSE(AnyWorkerRunning()) << c.name;
        // A refused sound must not end the game: neither a quit request nor a message box may come
        // from any row.
        EXPECT_EQ(g_QuitRequest.load(), 0) << c.name;
        EXPECT_TRUE(MessageBoxRecorded().empty()) << c.name;
    }
}

TEST_F(SoundEngineTest, AMissingArchiveEndsTheRunWithItsBox) {
    const struct {
        SoundKind kind;
        const char* file;
        const char* text;
    } cases[] = {
        {SOUND_BGM, "data05.odn", "エラーコード[0x18576503]"},
        {SOUND_SE, "data04.odn", "エラーコード[0x18546504]"},
        {SOUND_VOICE_GROUP_0, "Snd/data00.odn", "エラーコード[0x18525410]"},
        {SOUND_VOICE_GROUP_0 + 1, "Snd/data01.odn", "エラーコード[0x18505420]"},
        {SOUND_VOICE + 8, "Snd/data08.odn", "エラーコード[0x18512230]"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // The file goes after SetUp has started the engine, so it is the play itself that has to
        // notice the missing archive.
        std::filesystem::remove(dir_ / c.file);
        EXPECT_FALSE(PlaySoundByKind(c.kind, 0)) << c.file;
        EXPECT_EQ(g_QuitRequest.load(), 1) << c.file;
        // Exactly one box, asserted before element 0 is read; a failure here leaves the test
        // instead of indexing an empty list.
        ASSERT_EQ(MessageBoxRecorded().size(), 1u) << c.file;
        EXPECT_EQ(MessageBoxRecorded()[0].text, c.text);
        EXPECT_EQ(MessageBoxRecorded()[0].caption, "ファイルが存在しません。");
    }
}

TEST_F(SoundEngineTest, EffectsRotateOverFourSlotsEvenWhenOff) {
    g_SoundSettings.effectsOn = 0;
    std::vector<int32_t> slots;
    for (int i = 0; i < 5; ++i) {
        // The slot is read before the play that uses it. Five plays give 0, 1, 2, 3 and then 0
        // again, which leaves the rotation at 1.
        slots.push_back(GetSeRotation());
        PlaySoundByKind(SOUND_SE, i);
    }
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(GetSeRotation(), 1);
    for (AudioBufferId b : g_SeSlotBuffers) {
        EXPECT_NE(b, AUDIO_NO_BUFFER);
    }
}

TEST_F(SoundEngineTest, ASwitchedOffGroupStopsTheVoiceAndSetsTheSpeaker) {
    PlaySoundByKind(SOUND_VOICE_GROUP_0, 0);
    ASSERT_NE(g_VoiceBuffer, AUDIO_NO_BUFFER);
    g_SoundSettings.voiceOn[1] = 0;
    // Group 1 is off, so entry 1 never starts, yet the request still ends the group 0 voice and
    // moves g_Speaker to 1.
    PlaySoundByKind(SOUND_VOICE_GROUP_0 + 1, 1);
    EXPECT_EQ(g_VoiceBuffer, AUDIO_NO_BUFFER);
    EXPECT_EQ(g_Speaker, 1);
    // The stop line describes the voice that was cut off, entry 0, not the entry 1 just requested.
    EXPECT_EQ(lines_.back(), "stop voice entry=0 channels=1 volume=-1000");
}

TEST_F(SoundEngineTest, ARepeatedVoiceReplaysWithoutItsArchive) {
    EXPECT_TRUE(PlaySoundByKind(SOUND_VOICE + 7, 2));
    FinishWorkers();
    const AudioBufferId first = g_VoiceBuffer;
    // With the archive gone, a second play can succeed only from the buffer already loaded; the
    // unchanged id below confirms that no new one was made.
    std::filesystem::remove(dir_ / "Snd/data07.odn");
    EXPECT_TRUE(PlaySoundByKind(SOUND_VOICE + 7, 2));
    EXPECT_EQ(g_VoiceBuffer, first);
    EXPECT_TRUE(MessageBoxRecorded().empty());
    // Comes after the check for no boxes, because this load needs the deleted archive and fails.
    EXPECT_FALSE(PlaySoundByKind(SOUND_VOICE_CACHED + 7, 1)) << "a new entry reloads";
    // The fresh fixture brings the archive back, so the play below can load entry 2 again before
    // ForgetLastVoice drops the memory of it.
    TearDown();
    SetUp();
    PlaySoundByKind(SOUND_VOICE + 7, 2);
    ForgetLastVoice();
    std::filesystem::remove(dir_ / "Snd/data07.odn");
    EXPECT_FALSE(PlaySoundByKind(SOUND_VOICE + 7, 2)) << "after ForgetLastVoice it reloads";
}

TEST_F(SoundEngineTest, ARepeatedEffectHoldsItsEntryNTimes) {
    PlaySoundByKind(SOUND_SE_RAW_REPEAT + 3, 2);
    const std::vector<int16_t> once = ReferenceDecode(SoundFixture().effectOggs[2]);
    // No FinishWorkers before this: the repeated effect has to be fully published by the time
    // PlaySoundByKind returns.
    const std::vector<int16_t> all = Published(g_SeSlotBuffers[0]);
    // An exact size, where other tests accept a longer buffer: the copies lie end to end with no
    // padding. It also keeps the three comparisons below in range, copy k starting at k *
    // once.size().
    ASSERT_EQ(all.size(), once.size() * 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(std::equal(once.begin(), once.end(), all.begin() + k * once.size())) << k;
    }
}

TEST_F(SoundEngineTest, AVoicePansAsRecordZeroSays) {
    const struct {
        int32_t pan;
        bool left;
        bool right;
    } cases[] = {{VOICE_PAN_CENTER, true, true},
                 {VOICE_PAN_LEFT, true, false},
                 {VOICE_PAN_RIGHT, false, true},
                 {7, false, true}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Set after SetUp and before the play. The last row's 7 is expected to sound on the right
        // only, the same as VOICE_PAN_RIGHT.
        g_MessageHistory[0].voicePan = c.pan;
        PlaySoundByKind(SOUND_VOICE_GROUP_0, 0);
        FinishWorkers();
        // 4096 stereo frames make 8192 interleaved samples, left at even and right at odd indexes.
        // MixInto is given the frame count, not the sample count.
        std::vector<int16_t> out(2 * 4096);
        MixInto(out.data(), 4096);
        int64_t left = 0;
        int64_t right = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            // Absolute values keep positive and negative swings from cancelling, so a sum of 0
            // means every sample on that side was exactly zero.
            left += std::abs(out[i]);
            right += std::abs(out[i + 1]);
        }
        EXPECT_EQ(left > 0, c.left) << c.pan;
        EXPECT_EQ(right > 0, c.right) << c.pan;
    }
}

// A long effect decodes on its worker while the voice is stopped: the effect stays whole.
TEST_F(SoundEngineTest, StoppingTheVoiceLeavesEffectDecodesWhole) {
    PlaySoundByKind(SOUND_SE, FIXTURE_LONG_EFFECT);
    PlaySoundByKind(SOUND_VOICE_GROUP_0, 0);
    // No FinishWorkers before the stop, so the long effect can still be decoding when the voice
    // ends. Waiting first would leave nothing to test.
    StopSounds(STOP_VOICE);
    FinishWorkers();
    const std::vector<int16_t> reference =
        ReferenceDecode(SoundFixture().effectOggs[FIXTURE_LONG_EFFECT]);
    const std::vector<int16_t> decoded = Published(g_SeSlotBuffers[0]);
    // The buffer may be longer than the reference decode, so only the front is compared. The
    // assert matters because std::equal reads reference.size() samples from decoded without
    // checking its end.
    ASSERT_GE(decoded.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), decoded.begin()));
}

// Two effects on decoder 4 in a row: the first buffer is finished before the decoder moves on.
TEST_F(SoundEngineTest, AReusedDecoderWaitsForItsWorker) {
    PlaySoundByKind(SOUND_SE_SINGLE, FIXTURE_LONG_EFFECT);
    PlaySoundByKind(SOUND_SE_SLOT0_FORCED, 3);
    FinishWorkers();
    const std::vector<int16_t> reference =
        ReferenceDecode(SoundFixture().effectOggs[FIXTURE_LONG_EFFECT]);
    const std::vector<int16_t> first = Published(g_SingleSeBuffer);
    ASSERT_GE(first.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), first.begin()));
    const std::vector<int16_t> second = Published(g_SeSlotBuffers[0]);
    const std::vector<int16_t> reference3 = ReferenceDecode(SoundFixture().effectOggs[3]);
    ASSERT_GE(second.size(), reference3.size());
    EXPECT_TRUE(std::equal(reference3.begin(), reference3.end(), second.begin()));
}

// Freeing a buffer first stops the worker writing into it (ASan sees any write after).
TEST_F(SoundEngineTest, StopSoundsStopsTheWorkerOfTheBufferItFrees) {
    // Repeated so that the stop can land at different moments of the decode, since thread timing
    // varies between rounds.
    for (int i = 0; i < 20; ++i) {
        PlaySoundByKind(SOUND_SE_SINGLE, FIXTURE_LONG_EFFECT);
        StopSounds(STOP_SE_SINGLE);
        EXPECT_EQ(g_SingleSeBuffer, AUDIO_NO_BUFFER);
        // A std::thread that has finished but was not joined is still joinable, so this proves the
        // stop joined the worker rather than that it happened to be done.
        EXPECT_FALSE(g_SeWorkers[4].thread.joinable());
        PlaySoundByKind(SOUND_BGM, 1);
        StopBgm();
        EXPECT_FALSE(g_BgmWorker.thread.joinable());
        EXPECT_TRUE(g_BgmData.empty());
    }
}

TEST_F(SoundEngineTest, StopSoundsMasks) {
    PlaySoundByKind(SOUND_SE, 1);
    PlaySoundByKind(SOUND_SE, 2);
    PlaySoundByKind(SOUND_SE_SINGLE, 3);
    PlaySoundByKind(SOUND_VOICE_GROUP_0, 0);
    // 125 is 1111101 in binary: of the low seven bits, only the one worth 2 is clear.
    StopSounds(125); // every channel but slot 0, which is muted
    EXPECT_NE(g_SeSlotBuffers[0], AUDIO_NO_BUFFER);
    // Slot 0 is left out of the mask, yet it doesn't carry on: it keeps its buffer but is stopped
    // and silenced.
    EXPECT_EQ(Status(g_SeSlotBuffers[0]), 0u);
    int32_t volume = 0;
    AudioGetVolume(g_SeSlotBuffers[0], &volume);
    EXPECT_EQ(volume, AUDIO_VOLUME_SILENT);
    EXPECT_EQ(g_SeSlotBuffers[1], AUDIO_NO_BUFFER);
    EXPECT_EQ(g_SingleSeBuffer, AUDIO_NO_BUFFER);
    EXPECT_EQ(g_VoiceBuffer, AUDIO_NO_BUFFER);
}

TEST_F(SoundEngineTest, TheFadeLowersTheMusicAndEndsIt) {
    // The length sets the pace, not the duration: 3500 ends after 3250 ms from -1500, while 2500
    // takes 4000 ms from 0 but 1250 ms from -3000.
    const struct {
        int32_t level;
        int32_t length;
        int32_t start;   // attenuation at the fade's start
        uint32_t endsAt; // milliseconds after the start when the music is gone
    } cases[] = {
        {10, 3500, -1500, 3250}, {20, 2500, 0, 4000},
        {0, 2500, -3000, 1250},  {10, 9000, -1500, 6500}, // step at least 1
        {10, 0, 0, 0},                                    // no length: ends at once
        {10, -5, 0, 0},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Real time couldn't hit a one-millisecond boundary reliably. For the first row the ticks
        // come at 50000, 53249 and 53250, and only the last may end the music; three ticks suffice
        // because the fade follows the clock, not the number of ticks.
        ClockUseManual(true);
        ClockSetManual(50000);
        g_SoundSettings.musicLevel = c.level;
        g_SoundSettings.fadeLength = c.length;
        PlaySoundByKind(SOUND_BGM, 0);
        // The mode is set before StartBgmFade and after the play, so the fade applies to music
        // that is already running.
        g_SoundSettings.fadeMode = BGM_FADE_OUT;
        StartBgmFade();
        // Rows ending at 0 skip these checks, since their very first tick, below, must already
        // remove the music.
        if (c.endsAt > 0) {
            TickSound();
            // 1 equals none of the start values, 0 included, so a volume that was never written
            // fails the comparison.
            int32_t volume = 1;
            AudioGetVolume(g_BgmBuffer, &volume);
            EXPECT_EQ(volume, c.start) << c.level << " " << c.length;
            ClockSetManual(50000 + c.endsAt - 1);
            TickSound();
            EXPECT_NE(g_BgmBuffer, AUDIO_NO_BUFFER) << c.level << " " << c.length;
        }
        ClockSetManual(50000 + c.endsAt);
        TickSound();
        EXPECT_EQ(g_BgmBuffer, AUDIO_NO_BUFFER) << c.level << " " << c.length;
        EXPECT_EQ(g_SoundSettings.fadeMode, BGM_FADE_NONE);
        EXPECT_EQ(g_BgmFadeStart, 0u);
    }
}

TEST_F(SoundEngineTest, APendingStopEndsTheMusicAtTheNextTick) {
    PlaySoundByKind(SOUND_BGM, 0);
    // An extra bit on top of the pending value must keep the music going: the mode is compared
    // whole, not tested as a flag.
    g_SoundSettings.fadeMode = BGM_STOP_PENDING | 4;
    TickSound();
    EXPECT_NE(g_BgmBuffer, AUDIO_NO_BUFFER) << "only the exact value acts";
    g_SoundSettings.fadeMode = BGM_STOP_PENDING;
    TickSound();
    EXPECT_EQ(g_BgmBuffer, AUDIO_NO_BUFFER);
    EXPECT_EQ(g_SoundSettings.fadeMode, 0);
}

TEST_F(SoundEngineTest, VolumesFocusAndSystemSounds) {
    PlaySoundByKind(SOUND_BGM, 0);
    PlaySoundByKind(SOUND_SE, 0);
    PlaySoundByKind(SOUND_VOICE_GROUP_0 + 1, 0);
    int32_t v = 0;
    // Each music level is worth 150 above a floor of -3000, so level 4 gives -2400. Voices use 100
    // above -2000, so level 5 gives -1500 below.
    SetChannelVolume(VOLUME_BGM, 4);
    AudioGetVolume(g_BgmBuffer, &v);
    EXPECT_EQ(v, 4 * 150 - 3000);
    SetChannelVolume(VOLUME_SE, 20);
    AudioGetVolume(g_SeSlotBuffers[0], &v);
    EXPECT_EQ(v, 0);
    SetChannelVolume(VOLUME_VOICE_GROUP_1, 5);
    AudioGetVolume(g_VoiceBuffer, &v);
    EXPECT_EQ(v, 5 * 100 - 2000);
    ApplyFocusBgmVolume(false);
    AudioGetVolume(g_BgmBuffer, &v);
    EXPECT_EQ(v, AUDIO_VOLUME_SILENT);
    ApplyFocusBgmVolume(true);
    AudioGetVolume(g_BgmBuffer, &v);
    // Regaining focus gives -1500, not the -2400 set through SetChannelVolume above: the volume
    // comes back from the stored music level, which that call leaves alone.
    EXPECT_EQ(v, -1500);

    // These fill system sounds 1 to 3 in order, so entries[1] is system 2, as the start line at
    // the end shows. The next call supplies 4 and 5.
    const int32_t entries[3] = {1, 2, 3};
    SetSystemSounds(entries);
    SetExtraSystemSounds(8, 9);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_NE(g_SystemSeBuffers[s], AUDIO_NO_BUFFER) << s;
    }
    LoadExtraSe();
    const AudioBufferId extra = g_ExtraSeBuffer;
    LoadExtraSe();
    EXPECT_EQ(g_ExtraSeBuffer, extra) << "loaded once";
    // Drops the earlier lines so that the comparison below covers just the two replays.
    lines_.clear();
    ReplayExtraSe();
    PlaySoundByKind(SOUND_SYSTEM_2, 0);
    EXPECT_EQ(Lines(), "start extra entry=13 channels=1 volume=-1200\n"
                       "start system2 entry=2 channels=1 volume=-1200\n");
}

TEST_F(SoundEngineTest, NoEffectArchiveLeavesTheSystemSoundsUnloaded) {
    // The fixture's engine has already loaded its system sounds, so it is shut down first;
    // InitSound then has to start without the archive.
    ShutdownSound();
    std::filesystem::remove(dir_ / "data04.odn");
    InitSound();
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(g_SystemSeBuffers[s], AUDIO_NO_BUFFER);
    }
    // A system sound with no buffer is skipped quietly and counts as success, whereas SOUND_SE
    // with the same archive missing fails and shows a box.
    EXPECT_TRUE(PlaySoundByKind(SOUND_SYSTEM_1, 0));
    EXPECT_TRUE(MessageBoxRecorded().empty());
}

} // namespace

namespace {

// An ambient variant is decoded whole before the loader returns and is not played.
TEST_F(SoundEngineTest, AnAmbientVariantIsDecodedWholeOnTheCallingThread) {
    FILE* archive = OpenDataFile("data04.odn", "rb");
    ASSERT_NE(archive, nullptr);
    const AudioBufferId id = LoadAmbientVoice(FIXTURE_LONG_EFFECT, archive, -500, 2);
    // Variant 5 is refused with no buffer, while the archive is still open and entry 0 exists, so
    // the variant number alone is the cause.
    const AudioBufferId none = LoadAmbientVoice(0, archive, 0, 5);
    std::fclose(archive);
    EXPECT_EQ(none, AUDIO_NO_BUFFER);
    ASSERT_NE(id, AUDIO_NO_BUFFER);
    EXPECT_EQ(Status(id), 0u);
    // Checked without FinishWorkers, which would hide a decode left running in the background.
    EXPECT_FALSE(AnyWorkerRunning());
    const std::vector<int16_t> reference =
        ReferenceDecode(SoundFixture().effectOggs[FIXTURE_LONG_EFFECT]);
    const std::vector<int16_t> decoded = Published(id);
    ASSERT_GE(decoded.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), decoded.begin()));
    EXPECT_TRUE(g_AmbientData[2].empty()) << "the store is freed once the entry is decoded";
    // The id was returned to this test, so the test releases it, after the samples have been
    // copied out.
    AudioReleaseBuffer(id);
}

} // namespace

namespace {

// Levels from a damaged settings file: attenuations out of range are refused, not wrapped.
TEST_F(SoundEngineTest, LevelsOutOfRangePlayNothing) {
    g_SoundSettings.effectLevel = INT32_MAX;
    g_SoundSettings.musicLevel = INT32_MIN;
    // One step past the top level of 20: 21 * 100 - 2000 = 100, above the maximum of 0. The two
    // extreme values above would overflow 32 bits if multiplied without a check.
    g_SoundSettings.voiceLevel[0] = 21;
    PlaySoundByKind(SOUND_SE, 1);
    PlaySoundByKind(SOUND_BGM, 0);
    PlaySoundByKind(SOUND_VOICE_GROUP_0, 0);
    SetChannelVolume(VOLUME_BGM, INT32_MAX);
    FinishWorkers();
    EXPECT_EQ(Lines(), "");
    // Stricter than switching effects off, which still loads the buffer: an out-of-range level
    // leaves the slot empty.
    EXPECT_EQ(g_SeSlotBuffers[0], AUDIO_NO_BUFFER);
    EXPECT_EQ(g_BgmBuffer, AUDIO_NO_BUFFER);
    EXPECT_EQ(g_VoiceBuffer, AUDIO_NO_BUFFER);
}

} // namespace

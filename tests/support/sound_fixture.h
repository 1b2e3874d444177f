/*
 * Builds small sound archives once per process and runs the sound engine over them in a temporary
 * game folder. SoundFixture encodes the tones and packs them; the test class writes the archives
 * to disk, points the engine's paths there and starts it on the manual audio output. From then on
 * a trace hook turns each reported start or stop into a text line, which tests read through Lines.
 * Files, folder and settings must be in place before InitSound.
 */
#pragma once
// A game folder of sound archives built with the data kit, the engine started on the manual
// output over it, and a record of the engine's start and stop lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "sound/sound_loaders.h"
#include "tests/support/temp_dir.h"
#include "text/message_records.h"
#include "tools/kit/sound_archive.h"

// An encoding failure is reported as a test failure, yet the string is still returned, so the
// caller goes on with whatever it holds.
inline std::string SoundFixtureOgg(const KitPcm& pcm, int32_t commentBytes = 0) {
    std::string ogg;
    std::string error;
    EXPECT_TRUE(KitEncodeVorbis(pcm, 0.3f, &ogg, &error, commentBytes)) << error;
    return ogg;
}

// An archive whose entries are taken as they are (no checks), lengths from the decoder.
inline std::string SoundFixtureArchive(const std::vector<std::string>& oggs) {
    std::string archive;
    // Sound data begins after the table of 24-byte records, one per sound plus the END record.
    // With three sounds the table has 4 records, so the first sound starts at byte 96.
    uint32_t offset = static_cast<uint32_t>((oggs.size() + 1) * 24);
    char record[25];
    for (const std::string& ogg : oggs) {
        const KitSoundInfo info = KitInspectOgg(ogg, KIT_SOUND_MUSIC);
        // An 8-character tag and two 8-digit hex numbers make 24 characters; the 25th byte of
        // `record` holds the terminator, which is not copied to the archive.
        std::snprintf(record, sizeof record, "SOUND   %08x%08x", offset,
                      static_cast<unsigned>(info.decodedBytes));
        archive += record;
        offset += static_cast<uint32_t>(ogg.size());
    }
    // By now `offset` has passed the last sound, so END holds the total size of the archive.
    std::snprintf(record, sizeof record, "END     %08x%08x", offset, 0u);
    archive += record;
    for (const std::string& ogg : oggs) {
        archive += ogg;
    }
    return archive;
}

// Effect archive entries: 0..13 short tones, entry 5 a long effect that needs its worker,
// 14 headers past 4096 bytes, 15 stereo, 16 at 22050 Hz.
constexpr int32_t FIXTURE_LONG_EFFECT = 5;
constexpr int32_t FIXTURE_LATE_HEADERS = 14;
constexpr int32_t FIXTURE_STEREO_EFFECT = 15;
constexpr int32_t FIXTURE_SLOW_RATE = 16;

struct SoundFixtureData {
    std::string effects;
    std::string music;
    std::string voices;
    std::vector<std::string> effectOggs;
};

// The static is built on the first call and shared by later tests in the process, which saves
// encoding the tones again; it is const, so no test can change it for another.
inline const SoundFixtureData& SoundFixture() {
    static const SoundFixtureData data = [] {
        SoundFixtureData d;
        for (int i = 0; i < 14; ++i) {
            const double seconds = i == FIXTURE_LONG_EFFECT ? 3.0 : 0.15;
            // Each entry has its own pitch: entry 0 is 300 Hz, entry 5 is 550 Hz and entry 13 is
            // 950 Hz.
            d.effectOggs.push_back(SoundFixtureOgg(KitTones({300.0 + 50 * i}, seconds, 1)));
        }
        d.effectOggs.push_back(SoundFixtureOgg(KitTones({400}, 0.2, 1), 5000));
        d.effectOggs.push_back(SoundFixtureOgg(KitTones({400}, 0.2, 2)));
        KitPcm slow = KitTones({400}, 0.2, 1);
        // Only the stated rate changes; the samples stay as KitTones made them.
        slow.rate = 22050;
        d.effectOggs.push_back(SoundFixtureOgg(slow));
        d.effects = SoundFixtureArchive(d.effectOggs);
        d.music = SoundFixtureArchive({SoundFixtureOgg(KitTones({110, 165}, 1.0, 2)),
                                       SoundFixtureOgg(KitTones({220}, 1.5, 2))});
        d.voices = SoundFixtureArchive({SoundFixtureOgg(KitTones({500}, 0.3, 1)),
                                        SoundFixtureOgg(KitTones({600, 700}, 0.3, 1)),
                                        SoundFixtureOgg(KitTones({800}, 0.4, 1))});
        return d;
    }();
    return data;
}

// Starts from a default SoundSettings, so fields not set below do not carry over from an earlier
// test.
inline void DefaultSoundSettings() {
    SoundSettings& s = g_SoundSettings;
    s = SoundSettings{};
    s.musicOn = 1;
    s.effectsOn = 1;
    for (int v = 0; v < SOUND_VOICE_COUNT; ++v) {
        s.voiceOn[v] = 1;
        s.voiceLevel[v] = 10;
    }
    s.musicLevel = 10;
    s.effectLevel = 12;
}

// Waits for every worker to finish its sound.
inline void FinishWorkers() {
    WaitForWorkers();
}

class SoundEngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const SoundFixtureData& data = SoundFixture();
        dir_.Write("data04.odn", data.effects);
        dir_.Write("data05.odn", data.music);
        // TempDir::Write creates no folders, so "Snd" has to exist before the voice archives are
        // written into it.
        std::filesystem::create_directories(dir_ / "Snd");
        for (const char* name : {"data00.odn", "data01.odn", "data02.odn", "data07.odn"}) {
            dir_.Write(std::string("Snd/") + name, data.voices);
        }
        PathsSetGameFolder(dir_.path());
        DefaultSoundSettings();
        g_MessageHistory[0].voicePan = VOICE_PAN_CENTER;
        g_QuitRequest = 0;
        MessageBoxRecord(true);
        MessageBoxClearRecorded();
        AudioOpenManual();
        InitSound();
        // Recording begins after InitSound, so the lines hold only what the test itself causes.
        // The target is set before the hook that writes to it.
        lines_.clear();
        s_Lines = &lines_;
        g_SoundTraceHook = &Record;
    }
    void TearDown() override {
        // The hook goes first, so stops made during shut-down are not recorded; the engine is then
        // shut down before the output it plays on is closed.
        g_SoundTraceHook = nullptr;
        s_Lines = nullptr;
        ShutdownSound();
        AudioClose();
        MessageBoxRecord(false);
        g_QuitRequest = 0;
        ClockUseManual(false);
    }

    // Static because the hook carries no object, so it reaches the running test's lines through
    // s_Lines. Entry 2 starting on channel "x" with 1 channel at volume 0 gives "start x entry=2
    // channels=1 volume=0".
    static void Record(bool start, const char* channel, int32_t entry, int32_t channels,
                       int32_t volume) {
        if (s_Lines != nullptr) {
            s_Lines->push_back(std::string(start ? "start " : "stop ") + channel + " entry=" +
                               std::to_string(entry) + " channels=" + std::to_string(channels) +
                               " volume=" + std::to_string(volume));
        }
    }
    std::string Lines() const {
        std::string all;
        for (const std::string& l : lines_) {
            all += l + "\n";
        }
        return all;
    }

    // Destroyed after TearDown, so the archives stay on disk until the engine has shut down.
    TempDir dir_;
    std::vector<std::string> lines_;
    static inline std::vector<std::string>* s_Lines = nullptr;
};

// Replaying a message's voice from the backlog: nothing while the system is locked or for a
// record without a voice; otherwise the voice stops and plays again, over the pad when no
// music is current.
#include <gtest/gtest.h>

#include <string>

#include "shell/game_state.h"
#include "tests/support/sound_fixture.h"
#include "text/backlog.h"
#include "text/message_records.h"

namespace {

// Replays voices through ReplayBacklogVoice, which finds its record through g_BacklogView and
// g_MessageHistory, and ReplayVoice, which is handed a character and an entry directly. Each test
// sets the globals that decide the outcome, makes the call and then searches the fixture's log for
// the sounds started or stopped. The log has to be the judge, because both calls are expected to
// return true even when nothing plays. The two table-driven tests rebuild the fixture before each
// case, so a line logged by one case cannot satisfy the next.
class BacklogVoiceTest : public SoundEngineFixture {
  protected:
    // Record 2 is the one history entry these tests write, so clearing it together with the two
    // globals is enough. The base TearDown comes last.
    void TearDown() override {
        g_SystemLock = 0;
        g_BacklogView = 0;
        g_MessageHistory[2] = MessageRecord{};
        SoundEngineFixture::TearDown();
    }
};

TEST_F(BacklogVoiceTest, TheViewedRecordsVoicePlaysAgain) {
    struct Case {
        const char* name;
        uint8_t locked;
        int32_t voice;
        int32_t currentBgm;
        bool played, pad;
    } cases[] = {
        {"a voice, no music: over the pad", 0, 2, 0, true, true},
        {"a voice over music", 0, 2, 2, true, false},
        {"no voice: nothing at all", 0, 0, 0, false, false},
        {"locked: nothing", 1, 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp for the first case, so the order is TearDown,
        // then SetUp. The framework's own TearDown closes the last case.
        TearDown();
        SetUp();
        g_MessageHistory[2].voiceIndex = c.voice;
        g_MessageHistory[2].voiceCharacter = 1;
        g_BacklogView = 2;
        g_SystemLock = c.locked;
        g_SoundSettings.currentBgm = c.currentBgm;
        EXPECT_TRUE(ReplayBacklogVoice());
        FinishWorkers();
        const std::string lines = Lines();
        // The entry in the log is the record's voiceIndex, here 2.
        EXPECT_EQ(lines.find("start voice entry=2") != std::string::npos, c.played) << lines;
        EXPECT_EQ(lines.find("start bgm entry=0") != std::string::npos, c.pad) << lines;
    }
}

// A full-log row's voice: played again over the pad while no music plays, nothing at all
// while the system is locked or for a character or entry outside the voices.
TEST_F(BacklogVoiceTest, ARowsVoicePlaysAgainOnlyWithinTheVoices) {
    struct Case {
        const char* name;
        uint8_t locked;
        int32_t character, index, currentBgm;
        bool played, pad;
    } cases[] = {
        {"no music: over the pad", 0, 1, 2, 0, true, true},
        {"over music", 0, 1, 2, 2, true, false},
        {"locked", 1, 1, 2, 0, false, false},
        {"no voice", 0, 1, 0, 0, false, false},
        {"a negative entry", 0, 1, -3, 0, false, false},
        {"a character past the voices", 0, SOUND_VOICE_COUNT, 2, 0, false, false},
        {"a negative character", 0, -1, 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        g_SystemLock = c.locked;
        g_SoundSettings.currentBgm = c.currentBgm;
        EXPECT_TRUE(ReplayVoice(c.character, c.index));
        FinishWorkers();
        const std::string lines = Lines();
        EXPECT_EQ(lines.find("start voice entry=2") != std::string::npos, c.played) << lines;
        EXPECT_EQ(lines.find("start bgm entry=0") != std::string::npos, c.pad) << lines;
        // A refused replay must leave the voice and music already playing alone, so a stop line
        // counts as a failure too.
        if (!c.played) {
            EXPECT_EQ(lines.find("stop"), std::string::npos) << "nothing stops either: " << lines;
        }
    }
}

TEST_F(BacklogVoiceTest, AViewedRecordsCharacterPastTheVoicesPlaysNothing) {
    // The record has a valid voice entry, 2, so the character alone must cause the refusal.
    for (const int32_t character : {-1, SOUND_VOICE_COUNT, 1000}) {
        g_MessageHistory[2].voiceIndex = 2;
        g_MessageHistory[2].voiceCharacter = character;
        g_BacklogView = 2;
        EXPECT_TRUE(ReplayBacklogVoice());
    }
    FinishWorkers();
    EXPECT_EQ(Lines(), "");
}

TEST_F(BacklogVoiceTest, AViewOutsideTheHistoryPlaysNothing) {
    // These are the nearest indexes on either side of the history, whose valid range is 0 to
    // MESSAGE_HISTORY_SIZE - 1.
    for (const int32_t view : {-1, MESSAGE_HISTORY_SIZE}) {
        g_BacklogView = view;
        EXPECT_TRUE(ReplayBacklogVoice());
    }
    EXPECT_EQ(Lines(), "");
}

} // namespace

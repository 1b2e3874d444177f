// The message history: every move of the table, as a table of cases, and the bounded read
// flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/effects.h"
#include "shell/game_state.h"
#include "text/message_records.h"

namespace {

// Fills every record with a tag in its name id and text, so moves can be followed.
void TagHistory() {
    ClearMessageHistory();
    for (int i = 0; i < MESSAGE_HISTORY_SIZE; ++i) {
        MessageRecord& record = g_MessageHistory[i];
        // The 1000 keeps the tag of record 0 apart from 0, which Tags reads as a zeroed record.
        record.nameId = 1000 + i;
        std::snprintf(record.text, sizeof(record.text), "m%d", i);
        // The last cell is tagged as well, so that a move copying only the front of a record is
        // noticed.
        record.cellOffsets[MESSAGE_CELL_COUNT - 1] = i;
    }
}

// The tag each record holds: 1000 + its original number, or -1 when zeroed.
std::vector<int> Tags() {
    std::vector<int> tags;
    for (const MessageRecord& record : g_MessageHistory) {
        // Both the name and the text must be gone for -1. A zeroed name with text left gives
        // -1000, which no case expects.
        const bool zero = record.nameId == 0 && record.text[0] == '\0';
        tags.push_back(zero ? -1 : record.nameId - 1000);
    }
    return tags;
}

std::vector<int> Identity() {
    std::vector<int> tags;
    for (int i = 0; i < MESSAGE_HISTORY_SIZE; ++i) {
        tags.push_back(i);
    }
    return tags;
}

// Each case tags the table anew, makes one move and compares all records, so a record that
// `expect` does not edit must be untouched.
TEST(MessageHistory, Moves) {
    struct Case {
        const char* name;
        std::function<void()> move;
        std::function<void(std::vector<int>&)> expect; // edits the identity
    };
    int32_t messageIndex = 5;
    const Case cases[] = {
        {"push 64 deep", [] { PushMessageHistory(); },
         [](std::vector<int>& t) {
             // Records 0 to 63 move up by one, so 64 takes over 63 and its old message is lost;
             // those from 65 up stay.
             for (int i = 64; i >= 1; --i) {
                 t[i] = i - 1;
             }
             t[0] = -1;
         }},
        {"push 63 deep keeps record 64", [] { PushMessageHistoryShort(); },
         [](std::vector<int>& t) {
             for (int i = 63; i >= 1; --i) {
                 t[i] = i - 1;
             }
             t[0] = -1;
         }},
        {"retire with text and a shown reveal pushes", [] { EXPECT_TRUE(RetireCurrentMessage(1)); },
         [](std::vector<int>& t) {
             for (int i = 64; i >= 1; --i) {
                 t[i] = i - 1;
             }
             t[0] = -1;
         }},
        {"retire with a hidden reveal only zeroes record 0",
         [] { EXPECT_FALSE(RetireCurrentMessage(0)); }, [](std::vector<int>& t) { t[0] = -1; }},
        {"retire without text only zeroes record 0",
         [] {
             // The reveal 0x40 would be enough to push, so the missing text alone is the cause.
             // The name 1000 is still there and has to be zeroed too.
             g_MessageHistory[0].text[0] = '\0';
             EXPECT_FALSE(RetireCurrentMessage(0x40));
         },
         [](std::vector<int>& t) { t[0] = -1; }},
        {"pull back: 63 stands twice, 64 untouched",
         [&messageIndex] { PullBackMessageHistory(messageIndex); },
         [](std::vector<int>& t) {
             // Record 0 is overwritten by 1, and so on up to 62 by 63; 63 itself keeps its
             // message.
             for (int i = 0; i <= 62; ++i) {
                 t[i] = i + 1;
             }
         }},
        {"choice copy", [] { CopyChoiceMessage(); },
         [](std::vector<int>& t) { t[HISTORY_CHOICE_MESSAGE] = 1; }},
        {"clear all", [] { ClearMessageHistory(); },
         [](std::vector<int>& t) { std::fill(t.begin(), t.end(), -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagHistory();
        c.move();
        std::vector<int> expected = Identity();
        c.expect(expected);
        EXPECT_EQ(Tags(), expected);
    }
    EXPECT_EQ(messageIndex, 4) << "the pull-back steps the message index back";
    // A moved record moves whole, its cell geometry included.
    TagHistory();
    PushMessageHistory();
    EXPECT_EQ(g_MessageHistory[1].cellOffsets[MESSAGE_CELL_COUNT - 1], 0);
    EXPECT_EQ(g_MessageHistory[64].cellOffsets[MESSAGE_CELL_COUNT - 1], 63);
    ClearMessageHistory();
}

// After 70 retirements record k holds message 71 - k: record 1 has m70 and record 64 has m7, while
// m1 to m6 have fallen out. Record 65 stays empty because the push stops at 64.
TEST(MessageHistory, OldestIsLostAfter64) {
    ClearMessageHistory();
    for (int i = 1; i <= 70; ++i) {
        std::snprintf(g_MessageHistory[0].text, MESSAGE_TEXT_SIZE, "m%d", i);
        ASSERT_TRUE(RetireCurrentMessage(1));
    }
    EXPECT_STREQ(g_MessageHistory[1].text, "m70");
    EXPECT_STREQ(g_MessageHistory[64].text, "m7");
    EXPECT_STREQ(g_MessageHistory[65].text, "");
    ClearMessageHistory();
}

// Without an argument the reveal is taken from the kind of the message text slot. Kind 0 leaves
// record 1 with its own name 1001; kinds 1 and 0x40 push 1000 into it. Record 0 is zeroed in all
// three.
TEST(MessageHistory, RetireReadsTheTextRecordOnScreen) {
    for (int32_t kind : {0, 1, 0x40}) {
        SCOPED_TRACE(kind);
        TagHistory();
        g_EffectSlots[FX_MESSAGE_TEXT].kind = kind;
        EXPECT_EQ(RetireCurrentMessage(), kind != 0);
        EXPECT_EQ(g_MessageHistory[1].nameId, kind != 0 ? 1000 : 1001);
        EXPECT_EQ(g_MessageHistory[0].nameId, 0);
    }
    g_EffectSlots[FX_MESSAGE_TEXT] = EffectSlot{};
    ClearMessageHistory();
}

TEST(MessageHistory, RefillsAndPendingName) {
    ClearMessageHistory();
    MessageRecord& current = g_MessageHistory[0];
    // Non-zero values show what a refill keeps and what it drops: name, voice and effect survive,
    // while colour, text, the proportional flag and the cell lines go back to zero.
    current.nameId = 3;
    current.voiceIndex = 4;
    current.voiceCharacter = 5;
    current.voicePan = VOICE_PAN_LEFT;
    current.effectEntry = 7;
    current.effectSlot = 8;
    current.colour[0] = 9;
    std::strcpy(current.text, "old");
    current.proportional = 1;
    current.cellLines[255] = 11;
    ClearMessageRecordForRefill();
    EXPECT_EQ(current.nameId, 3);
    EXPECT_EQ(current.voiceIndex, 4);
    EXPECT_EQ(current.voiceCharacter, 5);
    EXPECT_EQ(current.voicePan, VOICE_PAN_LEFT);
    EXPECT_EQ(current.effectEntry, 7);
    EXPECT_EQ(current.effectSlot, 8);
    EXPECT_EQ(current.colour[0], 0);
    EXPECT_STREQ(current.text, "");
    EXPECT_EQ(current.proportional, 0);
    EXPECT_EQ(current.cellLines[255], 0);

    // 600 characters are more than the record takes, so the copy ends at MESSAGE_TEXT_SIZE - 1 and
    // leaves room for the terminator.
    const std::string longText(600, 'x');
    SetChoiceMessageRecord(longText.c_str());
    EXPECT_EQ(current.nameId, 0);
    EXPECT_EQ(std::strlen(current.text), size_t{MESSAGE_TEXT_SIZE - 1});
    EXPECT_EQ(current.colour[0], 255);
    EXPECT_EQ(current.colour[1], 255);
    EXPECT_EQ(current.colour[2], 255);

    // With nothing pending, the name 2 must survive the call. StorePendingName marks its record
    // with voice index 1; ApplyPendingName then puts 6 into record 1, not the current one, and
    // clears name and mark.
    g_MessageHistory[1].nameId = 2;
    EXPECT_FALSE(ApplyPendingName());
    EXPECT_EQ(g_MessageHistory[1].nameId, 2);
    StorePendingName(6);
    EXPECT_EQ(g_MessageHistory[HISTORY_PENDING_NAME].voiceIndex, 1);
    EXPECT_TRUE(ApplyPendingName());
    EXPECT_EQ(g_MessageHistory[1].nameId, 6);
    EXPECT_EQ(g_MessageHistory[HISTORY_PENDING_NAME].nameId, 0);
    EXPECT_EQ(g_MessageHistory[HISTORY_PENDING_NAME].voiceIndex, 0);

    // "LogReset" drops the pending name and the choice copy too.
    StorePendingName(6);
    CopyChoiceMessage();
    ClearMessageHistory();
    EXPECT_EQ(g_MessageHistory[HISTORY_PENDING_NAME].voiceIndex, 0);
    EXPECT_EQ(g_MessageHistory[HISTORY_CHOICE_MESSAGE].nameId, 0);
}

TEST(MessageHistory, ReadFlagsStayInBounds) {
    struct Case {
        int32_t script;
        int32_t index;
        bool inRange;
    };
    // Scripts run from 0 to 511 and indexes from 0 to 1023. In the flat table {3, -1} would land
    // on [2][1023] and {3, 1024} on [4][0], the two neighbours checked at the end.
    const Case cases[] = {
        {0, 0, true},     {511, 1023, true}, {3, -1, false},
        {3, 1024, false}, {-1, 0, false},    {512, 0, false},
    };
    std::memset(g_ReadFlags, 0, sizeof(g_ReadFlags));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.script << "," << c.index);
        EXPECT_FALSE(IsMessageRead(c.script, c.index));
        EXPECT_EQ(MarkMessageRead(c.script, c.index), c.inRange);
        EXPECT_EQ(IsMessageRead(c.script, c.index), c.inRange);
    }
    // The out-of-range marks touched nothing next to the table's edges.
    EXPECT_EQ(g_ReadFlags[2][1023], 0);
    EXPECT_EQ(g_ReadFlags[4][0], 0);
    std::memset(g_ReadFlags, 0, sizeof(g_ReadFlags));
}

} // namespace

// The choice commands: the mode, the records and the answer plates by presentation and
// answer count, from the message mode and from the replay mode; the read look; choices of
// too few answers; the free sprite.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/font.h"
#include "render/choice_layers.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "screens/menu_records.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "tests/message_fixture.h"
#include "text/glyph_font.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

// The manual clock stands still at this time, so the start time of a timed choice can be compared
// exactly.
constexpr uint32_t NOW = 500000;

// Gives a reference to the live slot, so a check after a command sees what that command wrote.
EffectSlot& Panel() {
    return g_EffectSlots[FX_CHOICE_PANEL];
}

class ChoiceCommandTest : public ::testing::Test {
  protected:
    // The clock is fixed before any command can read it. The font is asserted, since the tests are
    // of no use when it does not open.
    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(NOW);
        ASSERT_TRUE(text_.Open(true));
        Reset();
    }
    void TearDown() override {
        Reset();
        ClockUseManual(false);
    }
    // Called between table rows as well as around each test. The free sprite's buffers are not
    // covered here, so the test that creates them gives them up itself.
    static void Reset() {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        ClearMenuTables();
        ClearMessageHistory();
        std::memset(g_GameFlags, 0, sizeof g_GameFlags);
        std::memset(g_BonusTable, 0, sizeof g_BonusTable);
        g_GameMode = MODE_MESSAGE;
        g_ReturnMode = 0;
        g_ActiveEffect = 0;
        // These start values differ on purpose from what a choice command writes: resume goes from
        // 1 to 0, the click wait from 3 to 0 and the cursor from 2 to -1. A command that left one
        // alone would fail the check.
        g_ResumeScript = 1;
        g_ClickWait = 3;
        g_ChoiceCursor = 2;
        g_ChoiceTimer = 0;
        g_SkipMode = 0;
        g_BacklogView = 0;
        SetChoiceBlinkStep(0);
    }
    BoxFontText text_;
};

// The start mode picks the family: from the replay mode three answers give MODE_CHOICE_3B, from
// the message mode MODE_CHOICE_3. Starting from another choice mode, as in the third row, gives
// the first family too.
TEST_F(ChoiceCommandTest, WindowChoiceModesByAnswerCountAndStartMode) {
    struct Case {
        int32_t from;
        std::initializer_list<const char*> answers;
        int32_t mode;
    } cases[] = {
        {MODE_MESSAGE, {"A", "B"}, MODE_CHOICE_2},
        {MODE_MESSAGE, {"A", "B", "C"}, MODE_CHOICE_3},
        {MODE_CHOICE_3, {"A", "B", "C", "D"}, MODE_CHOICE_4},
        {MODE_REPLAY, {"A", "B", "C"}, MODE_CHOICE_3B},
        {MODE_REPLAY, {"A", "B"}, MODE_CHOICE_2B},
        // Answers past the fourth have no mode: they are ignored.
        {MODE_MESSAGE, {"A", "B", "C", "D", "E"}, MODE_CHOICE_4},
    };
    for (const Case& c : cases) {
        Reset();
        g_GameMode = c.from;
        EXPECT_EQ(RunCommandForTest("SetSelect", {}, c.answers), CMD_YIELD);
        EXPECT_EQ(g_GameMode, c.mode) << "from " << c.from << " with " << c.answers.size();
        // The mode left behind is kept as it was, even when it is itself a choice mode.
        EXPECT_EQ(g_ReturnMode, c.from);
        EXPECT_EQ(g_TextRevealSlot.p0, 128);
        EXPECT_EQ(g_TextRevealSlot.kind, 1);
        EXPECT_EQ(g_TextRevealSlot.level, 255);
        EXPECT_GT(g_TextRevealSlot.p5, 0);
        // The exact length is left open; what matters is that it is above 0 and that speed starts
        // equal to it.
        EXPECT_EQ(g_TextRevealSlot.speed, g_TextRevealSlot.p5);
        EXPECT_EQ(g_ResumeScript.load(), 0);
        EXPECT_EQ(g_ClickWait.load(), 0);
        EXPECT_EQ(g_ChoiceCursor, -1);
        EXPECT_EQ(g_MessageHistory[0].colour[0], 255);
    }
    Reset();
    RunCommandForTest("SetSelect", {}, {"A", "B", "C", "D", "E"});
    // The answers become one message joined by "/r". The fifth is missing from the text as well as
    // from the mode.
    EXPECT_STREQ(g_MessageHistory[0].text, "A/rB/rC/rD");
}

// The commands for several answers need at least two, so one answer is refused. SetSelectSingle is
// content with one, so its row has none.
TEST_F(ChoiceCommandTest, TooFewAnswersDoNothing) {
    struct Case {
        const char* command;
        std::initializer_list<const char*> answers;
    } cases[] = {{"SetSelect", {}},      {"SetSelect", {"A"}},    {"SetSelect++", {"A"}},
                 {"SetSelectEx", {"A"}}, {"SetSelectExM", {}},    {"SetSelectEx+", {"A"}},
                 {"SetSelectTM", {"A"}}, {"SetSelectCst", {"A"}}, {"SetSelectSingle", {}}};
    for (const Case& c : cases) {
        Reset();
        // CMD_CONTINUE matters here: with no choice on screen nothing would ever resume a script
        // that had been made to wait.
        EXPECT_EQ(RunCommandForTest(c.command, {}, c.answers), CMD_CONTINUE) << c.command;
        EXPECT_EQ(g_GameMode, MODE_MESSAGE) << c.command;
        EXPECT_EQ(g_ResumeScript.load(), 1) << c.command;
        EXPECT_EQ(Panel().kind, 0) << c.command;
        EXPECT_EQ(g_ChoiceTimer, 0) << c.command;
    }
}

TEST_F(ChoiceCommandTest, TimedWindowChoiceStartsTheAnswerTimer) {
    // Puts a message in the newest history entry, so that the push before the choice text can be
    // seen.
    g_MessageHistory[0].text[0] = 'x';
    // The fourth number, 4880, is the time limit. This command returns CMD_CONTINUE where
    // SetSelect returns CMD_YIELD.
    EXPECT_EQ(RunCommandForTest("SetSelect++", {0, 0, 0, 4880}, {"A", "B"}), CMD_CONTINUE);
    EXPECT_EQ(g_GameMode, MODE_CHOICE_2);
    EXPECT_EQ(g_ChoiceTimer, 1);
    EXPECT_EQ(g_ChoiceTimeStart, NOW);
    EXPECT_EQ(g_ChoiceTimeLimit, 4880);
    EXPECT_EQ(g_ChoiceTimeStep, 10);
    EXPECT_STREQ(g_MessageHistory[1].text, "x"); // pushed before the choice text
    EXPECT_STREQ(g_MessageHistory[0].text, "A/rB");
}

// Presentations 1 to 4 start a slide, so their rows list where the plates start, not where they
// end. The resting rows are 78 apart and centred on y 245 or 246: 206 and 284 for two answers,
// 168, 246 and 324 for three.
TEST_F(ChoiceCommandTest, PanelsByPresentationAndCount) {
    struct Plate {
        int32_t x, y, width, sourceX, kind;
    };
    struct Case {
        int32_t presentation;
        int answers;
        // In these rows speed equals the answer count, apart from presentations 2 and 4, where it
        // is 0. The active effect is 0 when the plates are shown at once, since there is no motion
        // to wait for.
        int32_t mode, panelKind, level, speed, active;
        // Presentation 1 starts with the plates stacked on y 246 and presentation 3 with them at y
        // 0. In presentation 2 each width begins 120 below the one before, so the plates start
        // staggered. Presentation 4 alternates between the left edge and x 800.
        std::vector<Plate> plates;
    } cases[] = {
        {0, 2, MODE_CHOICE_2, 1, 0, 2, 0, {{76, 206, 664, 76, 1}, {76, 284, 664, 76, 1}}},
        {0,
         3,
         MODE_CHOICE_3,
         1,
         0,
         3,
         0,
         {{76, 168, 664, 76, 1}, {76, 246, 664, 76, 1}, {76, 324, 664, 76, 1}}},
        {1,
         3,
         MODE_CHOICE_SLIDE,
         EFFECT_CHOICE_PANEL,
         1,
         3,
         FX_CHOICE_PANEL,
         {{76, 246, 664, 76, 1}, {76, 246, 664, 76, 1}, {76, 246, 664, 76, 1}}},
        {2,
         4,
         MODE_CHOICE_SLIDE,
         EFFECT_CHOICE_PANEL,
         2,
         0,
         FX_CHOICE_PANEL,
         {{76, 128, 0, 76, 0},
          {76, 206, -120, 76, 0},
          {76, 284, -240, 76, 0},
          {76, 362, -360, 76, 0}}},
        {3,
         2,
         MODE_CHOICE_SLIDE,
         EFFECT_CHOICE_PANEL,
         3,
         2,
         FX_CHOICE_PANEL,
         {{76, 0, 664, 76, 1}, {76, 0, 664, 76, 1}}},
        {4,
         4,
         MODE_CHOICE_SLIDE,
         EFFECT_CHOICE_PANEL,
         4,
         0,
         FX_CHOICE_PANEL,
         {{0, 128, 0, 720, 1}, {800, 206, 0, 80, 1}, {0, 284, 0, 720, 1}, {800, 362, 0, 80, 1}}},
        // A presentation without a motion shows the answers at once, as presentation 0.
        {7, 2, MODE_CHOICE_2, 1, 0, 2, 0, {{76, 206, 664, 76, 1}, {76, 284, 664, 76, 1}}},
        {-1,
         4,
         MODE_CHOICE_4,
         1,
         0,
         4,
         0,
         {{76, 128, 664, 76, 1},
          {76, 206, 664, 76, 1},
          {76, 284, 664, 76, 1},
          {76, 362, 664, 76, 1}}},
    };
    const char* names[] = {"A", "B", "C", "D"};
    for (const Case& c : cases) {
        Reset();
        g_MenuObjects[7].kind = 9; // the table is zeroed
        // Zeroed, so the strings that the loop below does not fill are empty and the command finds
        // just c.answers answers.
        ScriptCommand cmd{};
        std::strcpy(cmd.name, "SetSelectEx");
        cmd.ints[0] = c.presentation;
        for (int i = 0; i < c.answers; ++i) {
            std::strcpy(cmd.strings[i], names[i]);
        }
        EXPECT_EQ(DispatchCommand(cmd), CMD_YIELD);
        SCOPED_TRACE(testing::Message()
                     << "presentation " << c.presentation << " answers " << c.answers);
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(g_ReturnMode, MODE_MESSAGE);
        EXPECT_EQ(Panel().kind, c.panelKind);
        EXPECT_EQ(Panel().level, c.level);
        EXPECT_EQ(Panel().speed, c.speed);
        // Two, three and four answers give ids 0, 1 and 2.
        EXPECT_EQ(Panel().id, c.answers - 2);
        EXPECT_GT(Panel().p5, 0);
        EXPECT_EQ(g_ActiveEffect, c.active);
        EXPECT_EQ(g_MenuObjects[7].kind, 0);
        EXPECT_EQ(g_BacklogView, 1);
        for (int i = 0; i < c.answers; ++i) {
            const MenuObject& p = g_MenuObjects[i];
            EXPECT_EQ(p.x, c.plates[i].x) << i;
            EXPECT_EQ(p.y, c.plates[i].y) << i;
            EXPECT_EQ(p.width, c.plates[i].width) << i;
            EXPECT_EQ(p.height, 48) << i;
            EXPECT_EQ(p.sourceX, c.plates[i].sourceX) << i;
            EXPECT_EQ(p.sourceY, 48) << i;
            EXPECT_EQ(p.kind, c.plates[i].kind) << i;
        }
        // The object after the last answer stays empty, so no extra plate is set up.
        EXPECT_EQ(g_MenuObjects[c.answers].kind, 0);
    }
}

TEST_F(ChoiceCommandTest, ReadLookByTableAndEntry) {
    // Table 1 is backed by g_BonusTable[0] and table 0 by g_GameFlags. Reset zeroes both, so this
    // has to run after it.
    const auto setEntries = [] {
        g_BonusTable[0][5] = 1;
        g_GameFlags[3] = 1;
    };
    struct Case {
        const char* command;
        std::initializer_list<int32_t> ints;
        // A read answer takes its plate from source row 96, an unread one from 48. The numbers of
        // SetSelectEx+ are the presentation, the table and one entry per answer: {0, 1, 5, 6, 5}
        // finds entry 5 set and 6 clear, giving 96, 48, 96. Entries outside the table count as
        // unread.
        int32_t sourceY[3];
    } cases[] = {
        {"SetSelectExM", {0}, {96, 96, 96}},
        {"SetSelectEx+", {0, 1, 5, 6, 5}, {96, 48, 96}},
        {"SetSelectEx+", {0, 0, 3, 2, 99999}, {96, 48, 48}},
        {"SetSelectEx+", {0, 4, 5, 5, 5}, {48, 48, 48}},     // no such table
        {"SetSelectEx+", {0, 1, -1, 9999, 5}, {48, 48, 96}}, // entries outside the table
    };
    for (const Case& c : cases) {
        Reset();
        setEntries();
        RunCommandForTest(c.command, c.ints, {"A", "B", "C"});
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g_MenuObjects[i].sourceY, c.sourceY[i]) << c.command << " answer " << i;
        }
    }
    // Here the table and the entry come first, with no presentation before them. An unknown table
    // (9) or a negative entry gives the unread look.
    struct Single {
        int32_t table, entry, sourceY;
    } singles[] = {{1, 5, 96}, {1, 6, 48}, {0, 3, 96}, {9, 3, 48}, {0, -4, 48}};
    for (const Single& s : singles) {
        Reset();
        setEntries();
        EXPECT_EQ(RunCommandForTest("SetSelectSingle", {s.table, s.entry}, {"A", "B"}), CMD_YIELD);
        EXPECT_EQ(g_MenuObjects[0].sourceY, s.sourceY) << s.table << "/" << s.entry;
        EXPECT_EQ(g_MenuObjects[0].x, 0);
        EXPECT_EQ(g_MenuObjects[0].y, 246);
        EXPECT_EQ(g_MenuObjects[0].width, 0);
        EXPECT_EQ(g_MenuObjects[1].kind, 0); // one answer only
        // Level 32 is the slide-in of a single answer; the plate starts at x 0 with width 0.
        EXPECT_EQ(Panel().level, 32);
        EXPECT_EQ(Panel().id, 0);
        EXPECT_EQ(g_GameMode, MODE_CHOICE_SLIDE);
    }
}

// Timed plates stand at x 80 instead of 76. The second number, 40, goes into the bar's last field,
// which is the number of frames per countdown step.
TEST_F(ChoiceCommandTest, TimedPanelsCarryTheTimeBarAndMarker) {
    EXPECT_EQ(RunCommandForTest("SetSelectTM", {2, 40}, {"A", "B"}), CMD_YIELD);
    EXPECT_EQ(g_MenuObjects[0].x, 80);
    EXPECT_EQ(g_MenuObjects[0].sourceX, 80);
    const MenuObject& bar = g_MenuObjects[CHOICE_TIME_BAR];
    EXPECT_EQ(bar.y, 400);
    EXPECT_EQ(bar.width, 800);
    EXPECT_EQ(bar.height, 32);
    EXPECT_EQ(bar.sourceY, 340);
    EXPECT_EQ(bar.kind, 1);
    EXPECT_EQ(bar.count, 30);
    EXPECT_EQ(bar.last, 40);
    const MenuObject& marker = g_MenuObjects[CHOICE_MARKER];
    // The marker's picture lies right below the bar's: 340 + 32 = 372. Its height starts at 0
    // because it unrolls after a time-out.
    EXPECT_EQ(marker.sourceY, 372);
    EXPECT_EQ(marker.height, 0);
    EXPECT_EQ(marker.count, 30);
    EXPECT_EQ(g_AnnouncedCountdown, 30);
}

// Arguments 1, 2 and 3 become the single bits 2, 4 and 8; anything else falls back to 1. The mode
// is the same from the replay mode, which is remembered as the mode to return to.
TEST_F(ChoiceCommandTest, SelectionWindowChoice) {
    struct Case {
        int32_t kindArg, kind;
    } cases[] = {{1, 2}, {2, 4}, {3, 8}, {0, 1}, {7, 1}};
    for (const Case& c : cases) {
        Reset();
        g_GameMode = MODE_REPLAY;
        EXPECT_EQ(RunCommandForTest("SetSelectCst", {3, 4, c.kindArg, 10}, {"A", "B"}), CMD_YIELD);
        EXPECT_EQ(g_GameMode, MODE_SELECT_WINDOW);
        EXPECT_EQ(g_ReturnMode, MODE_REPLAY);
        EXPECT_EQ(g_EffectParams[15].id, 3);
        EXPECT_EQ(g_EffectParams[15].speed, 4);
        EXPECT_EQ(g_EffectParams[15].kind, c.kind);
        EXPECT_EQ(g_BacklogView, 1);
    }
}

TEST_F(ChoiceCommandTest, FreeSprite) {
    // Without buffers nothing is placed.
    AllocateFreeSpriteBuffers(0, 0);
    EXPECT_EQ(RunCommandForTest("SetFreeParts", {1, 10, 20, 30, 40, 5, 6, 0}), CMD_CONTINUE);
    EXPECT_EQ(g_EffectParams[FREE_SPRITE_PARAM].kind, 0);
    EXPECT_EQ(g_EffectParams[FREE_SPRITE_PARAM].p0, 0);

    // Asserted because the checks after it need the buffers.
    ASSERT_EQ(RunCommandForTest("CreateFreeSpace", {64, 32}), CMD_YIELD);
    // The numbers are the id, the position 10,20, the size 30 by 40, the source 5,6 and the fade
    // class. Size and source land crosswise: the size in p4 and p5, the source in p2 and p3.
    EXPECT_EQ(RunCommandForTest("SetFreeParts", {1, 10, 20, 30, 40, 5, 6, 0}), CMD_CONTINUE);
    // A reference, so the checks further down see the slot as later commands leave it.
    const EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    EXPECT_EQ(sprite.p0, 10);
    EXPECT_EQ(sprite.p1, 20);
    EXPECT_EQ(sprite.p4, 30);
    EXPECT_EQ(sprite.p5, 40);
    EXPECT_EQ(sprite.p2, 5);
    EXPECT_EQ(sprite.p3, 6);
    EXPECT_EQ(sprite.id, 1);
    EXPECT_EQ(sprite.kind, 1);
    EXPECT_EQ(sprite.level, 255);
    EXPECT_EQ(g_ActiveEffect, 0);
    // A size larger than the buffers keeps the size they hold.
    RunCommandForTest("SetFreeParts", {1, 0, 0, 4000, 4000, 0, 0, 0});
    EXPECT_EQ(sprite.p4, 30);
    EXPECT_EQ(sprite.p5, 40);

    // A last number other than 0 asks for a fade: the sprite becomes the active effect and the
    // script is held until it ends.
    RunCommandForTest("SetFreeParts", {1, 0, 0, 64, 32, 0, 0, 2});
    EXPECT_EQ(sprite.kind, EFFECT_FADE_IN);
    EXPECT_EQ(g_ActiveEffect, ACTIVE_EFFECT_FREE_SPRITE);
    EXPECT_EQ(g_ResumeScript.load(), 0);

    // Erasing without a fade ends at once: nothing is left waiting.
    g_ActiveEffect = 0;
    g_ResumeScript = 1;
    EXPECT_EQ(RunCommandForTest("EraseFreeParts", {0}), CMD_CONTINUE);
    EXPECT_EQ(sprite.kind, 0);
    EXPECT_EQ(sprite.id, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript.load(), 1);

    // The command itself returns CMD_CONTINUE; the wait for the fade lies in g_ResumeScript being
    // 0.
    EXPECT_EQ(RunCommandForTest("EraseFreeParts", {3}), CMD_CONTINUE);
    EXPECT_EQ(sprite.kind, EFFECT_FADE_OUT);
    EXPECT_EQ(sprite.speed, SPEED_CLASS_3);
    EXPECT_EQ(g_ActiveEffect, ACTIVE_EFFECT_FREE_SPRITE);
    EXPECT_EQ(g_ResumeScript.load(), 0);
    // Gives the buffers up again, so a later test starts without them.
    AllocateFreeSpriteBuffers(0, 0);
}

} // namespace

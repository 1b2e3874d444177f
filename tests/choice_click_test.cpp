// Clicks of the choice modes: the answer areas by layout and mode (window rows, plates with
// strict edges, the second kind with and without a shown panel, the second single-answer
// mode), and the window's buttons while a choice waits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/choice_click.h"
#include "input/window_buttons.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "text/message_records.h"

namespace {

// One letter stands before each '#', so a pointer moved past n marks lies 2 * n bytes from the
// start, and the tests divide the offset by 2 to get the marks skipped. The globals hold raw
// pointers into this string, so it must outlive the tests.
const std::string SCRIPT = "a#b#c#d#e#";

class ChoiceClickTest : public ::testing::Test {
  protected:
    // The script pointers and the width are saved before Reset overwrites them. TearDown reads
    // saved_ back by position: base, end, pointer.
    void SetUp() override {
        saved_ = {g_ScriptImageBase, g_ScriptImageEnd, g_ScriptPointer};
        savedWidth_ = g_ScreenWidth;
        Reset(MODE_CHOICE_2, 800);
    }
    // Besides the saved values, the state is put into a neutral form: message mode, script
    // running, empty tables. Later tests in the same process then find no waiting choice.
    void TearDown() override {
        g_ScriptImageBase = saved_[0];
        g_ScriptImageEnd = saved_[1];
        g_ScriptPointer = saved_[2];
        g_ScreenWidth = savedWidth_;
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        ClearMenuTables();
        g_GameMode = MODE_MESSAGE;
        g_SkipMode = 0;
        g_ResumeScript = 1;
    }
    // Runs again for each table row, so the result of one click cannot pass for the result of the
    // next.
    void Reset(int32_t mode, int32_t width) {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        ClearMenuTables();
        const auto* base = reinterpret_cast<const uint8_t*>(SCRIPT.data());
        g_ScriptImageBase = base;
        g_ScriptImageEnd = base + SCRIPT.size();
        g_ScriptPointer = base;
        g_ScreenWidth = width;
        g_GameMode = mode;
        g_ReturnMode = 0;
        // Starts at 0 so that the 1 written by an answer can be told from no change.
        g_ResumeScript = 0;
        g_SkipMode = 0;
        g_AutoMode = 0;
        g_SystemLock = 0;
        // Starts as running: an answer has to clear it, and a miss has to leave it at 1.
        g_ChoiceTimer = 1;
        g_ActiveEffect = 0;
    }
    // Shown plates at the rows of a choice of `answers`, touching each other when `touching`.
    static void ShowPlates(int answers, bool touching, int32_t level) {
        // Rows 78 pixels apart with plates 48 high leave gaps of 30. Touching plates stand at 200,
        // 248 and 296 instead, where the bottom of one is the top of the next.
        const int32_t rows[] = {128, 206, 284, 362};
        for (int i = 0; i < answers; ++i) {
            g_MenuObjects[i] = MenuObject{
                76, touching ? 200 + 48 * i : rows[i], 664, 48, 76, 48, 0, 0, 1, 0, 0, 0};
        }
        g_EffectSlots[FX_CHOICE_PANEL].kind = 1;
        // The level decides how an answer ends: with 0 the choice is over at once, with 2 the
        // panel slides out first.
        g_EffectSlots[FX_CHOICE_PANEL].level = level;
        // Two answers give id 0, three give 1. A single plate gives -1 here, so the 0 expected
        // after a single-answer pick has to come from the click itself.
        g_EffectSlots[FX_CHOICE_PANEL].id = answers - 2;
    }
    // The answer taken: the branch marks skipped (0 for none taken).
    static int32_t Taken() {
        if (g_ResumeScript == 0 && g_GameMode != MODE_CHOICE_SLIDE) {
            return 0;
        }
        return static_cast<int32_t>(g_ScriptPointer - g_ScriptImageBase) / 2;
    }
    std::vector<const uint8_t*> saved_;
    int32_t savedWidth_ = 0;
};

// Window rows include their edges: at width 800 they take x 34 to 756, row 1 runs from y 489 to
// 520 and row 2 starts at 521. Plates exclude theirs: with x 76 and width 664, both 76 and 740
// miss.
TEST_F(ChoiceClickTest, AnswerAreasAsATable) {
    struct Case {
        const char* name;
        int32_t mode, width;
        int plates; // 0: no panel shown
        bool touching;
        int32_t x, y;
        int32_t taken; // branch marks skipped, 0: no answer
        int32_t after; // the mode after
    } cases[] = {
        {"800 row 1, left edge outside", MODE_CHOICE_2, 800, 0, false, 33, 500, 0, MODE_CHOICE_2},
        {"800 row 1, left edge", MODE_CHOICE_2, 800, 0, false, 34, 500, 1, MODE_MESSAGE},
        {"800 row 1, right edge", MODE_CHOICE_2, 800, 0, false, 756, 500, 1, MODE_MESSAGE},
        {"800 row 1, right edge outside", MODE_CHOICE_2, 800, 0, false, 757, 500, 0, MODE_CHOICE_2},
        {"800 above row 1", MODE_CHOICE_2, 800, 0, false, 400, 488, 0, MODE_CHOICE_2},
        {"800 row 1 top", MODE_CHOICE_2, 800, 0, false, 400, 489, 1, MODE_MESSAGE},
        {"800 row 1 bottom", MODE_CHOICE_2, 800, 0, false, 400, 520, 1, MODE_MESSAGE},
        {"800 row 2 top", MODE_CHOICE_2, 800, 0, false, 400, 521, 2, MODE_MESSAGE},
        {"800 row 3 of two answers", MODE_CHOICE_2, 800, 0, false, 400, 560, 0, MODE_CHOICE_2},
        {"800 row 3 of three", MODE_CHOICE_3, 800, 0, false, 400, 560, 3, MODE_MESSAGE},
        {"640 row 1", MODE_CHOICE_2, 640, 0, false, 60, 393, 1, MODE_MESSAGE},
        {"640 left outside", MODE_CHOICE_2, 640, 0, false, 59, 393, 0, MODE_CHOICE_2},
        {"640 row 2", MODE_CHOICE_2, 640, 0, false, 586, 417, 2, MODE_MESSAGE},
        {"640 right outside", MODE_CHOICE_2, 640, 0, false, 587, 417, 0, MODE_CHOICE_2},
        {"plate 2 inside", MODE_CHOICE_2, 800, 2, false, 77, 207, 2, MODE_MESSAGE},
        {"plate 1 left edge is outside", MODE_CHOICE_2, 800, 2, false, 76, 140, 0, MODE_CHOICE_2},
        {"plate 1 top edge is outside", MODE_CHOICE_2, 800, 2, false, 300, 128, 0, MODE_CHOICE_2},
        {"plate 1 right edge is outside", MODE_CHOICE_2, 800, 2, false, 740, 140, 0, MODE_CHOICE_2},
        {"touching plates: the shared edge hits neither", MODE_CHOICE_3, 800, 3, true, 300, 248, 0,
         MODE_CHOICE_3},
        {"touching plates: one row below", MODE_CHOICE_3, 800, 3, true, 300, 249, 2, MODE_MESSAGE},
        {"2B with the panel", MODE_CHOICE_2B, 800, 2, false, 300, 220, 2, MODE_REPLAY},
        {"2B without the panel: the rows", MODE_CHOICE_2B, 800, 0, false, 300, 500, 1, MODE_REPLAY},
        {"3B without the panel: row 3", MODE_CHOICE_3B, 800, 0, false, 300, 555, 3, MODE_REPLAY},
        {"1B answered as 1, no mark skipped", MODE_CHOICE_1B, 800, 0, false, 300, 500, 0,
         MODE_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.mode, c.width);
        if (c.plates != 0) {
            // Level 0 keeps the slide-out away, so the mode after the click is the final one.
            ShowPlates(c.plates, c.touching, 0);
        }
        // The click counts as handled even when it hits no answer; a miss shows in the mode, the
        // pointer and the timer instead.
        EXPECT_TRUE(ClickChoiceOrMenu(c.x, c.y));
        EXPECT_EQ(g_GameMode, c.after);
        EXPECT_EQ(static_cast<int32_t>(g_ScriptPointer - g_ScriptImageBase) / 2, c.taken);
        // Taken from the mode and not from the marks, because the 1B row is answered with no mark
        // skipped.
        const bool answered = c.after != c.mode;
        EXPECT_EQ(g_ResumeScript.load(), answered ? 1 : 0);
        EXPECT_EQ(g_ChoiceTimer, answered ? 0 : 1);
    }
}

// Plates that slid in (level 2) slide out after the pick. Level 5 is expected for several answers
// and 33 for a single one. The plates span y 128 to 176 and 206 to 254, so y 140 picks the first
// and 210 or 220 the second.
TEST_F(ChoiceClickTest, SlidingPanelsLeaveAfterThePick) {
    struct Case {
        int32_t mode;
        int plates;
        int32_t x, y;
        int32_t level, id, taken;
    } cases[] = {
        {MODE_CHOICE_3, 3, 300, 210, 5, 1, 2},
        {MODE_CHOICE_2B, 2, 300, 220, 5, 0, 2},
        {MODE_CHOICE_1, 1, 300, 140, 33, 0, 0},
        {MODE_CHOICE_1B, 1, 300, 140, 33, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset(c.mode, 800);
        ShowPlates(c.plates, false, 2);
        ClickChoiceOrMenu(c.x, c.y);
        const EffectSlot& panel = g_EffectSlots[FX_CHOICE_PANEL];
        EXPECT_EQ(g_GameMode, MODE_CHOICE_SLIDE);
        EXPECT_EQ(panel.level, c.level);
        EXPECT_EQ(panel.id, c.id);
        EXPECT_EQ(panel.kind, EFFECT_CHOICE_PANEL);
        EXPECT_EQ(g_ActiveEffect, FX_CHOICE_PANEL);
        EXPECT_EQ(g_MenuObjects[0].kind, 4);
        // The branch is already taken at the click, before the slide-out; the script just does not
        // run on yet.
        EXPECT_EQ(g_ScriptPointer - g_ScriptImageBase, 2 * c.taken);
        EXPECT_EQ(g_ResumeScript.load(), 0); // the slide-out resumes the script
        EXPECT_EQ(g_ReturnMode, c.mode);     // the second single mode's ends in the replay
    }
}

TEST_F(ChoiceClickTest, ButtonsDuringAChoice) {
    WindowButton& skip = g_WindowButtons[WB_SKIP];
    // Has to run before each click, since the click changes the state. The 77 is a marker value
    // that the last block looks for in the hover slot.
    const auto arm = [this] {
        Reset(MODE_CHOICE_2, 800);
        g_EffectSlots[FX_SECOND_OVERLAY].kind = 1;
        g_EffectSlots[FX_SECOND_OVERLAY].p3 = 77;
        g_WindowButtons[WB_SKIP] = WindowButton{700, 560, 24, 24, 0, 0, 0, 0, 1, 0, 0, 0};
    };
    arm();
    // The point lies in the button at 700,560 of 24 by 24. It is also below the two window rows,
    // so it hits no answer.
    EXPECT_TRUE(ClickChoiceOrMenu(710, 570));
    EXPECT_EQ(g_SkipMode, 1);
    EXPECT_EQ(g_GameMode, MODE_CHOICE_2); // no answer taken, no click synthesized
    EXPECT_EQ(g_ResumeScript.load(), 0);
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageBase);
    // The system lock does not hold SKIP back during a choice.
    arm();
    // Set after arm, whose Reset clears the lock.
    g_SystemLock = 1;
    ClickChoiceOrMenu(710, 570);
    EXPECT_EQ(g_SkipMode, 1);

    // An answer in skip mode shows the indicator on the bar.
    arm();
    g_SkipMode = 1;
    // This point is in window row 1, away from the button, so it answers the choice.
    ClickChoiceOrMenu(400, 500);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    const EffectSlot& hover = g_EffectSlots[FX_HOVER];
    EXPECT_EQ(hover.kind, 1);
    EXPECT_EQ(hover.level, 255);
    EXPECT_EQ(hover.p0, skip.x);
    EXPECT_EQ(hover.p2, 136);
    // The marker from arm: the hover slot takes this value over from the second overlay.
    EXPECT_EQ(hover.p3, 77);
    EXPECT_EQ(hover.p4, 24);
}

// Kinds 1 and 2 can be picked, kinds 0 and 4 cannot. Unlike a plate, a menu entry includes its far
// edges: one at 100,50 of 40 by 20 is hit at 140,70 and missed at 141,70 or 100,71.
TEST_F(ChoiceClickTest, ScriptMenuPicksAndTheSelectAnimation) {
    struct Case {
        int32_t kind, x, y;
        bool picked;
    } cases[] = {{1, 100, 50, true}, {2, 100, 50, true},  {4, 100, 50, false}, {0, 100, 50, false},
                 {1, 140, 70, true}, {1, 141, 70, false}, {1, 100, 71, false}, {1, 99, 49, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.x << "," << c.y);
        Reset(MODE_MENU, 800);
        // The 200 and 210 come back as p2 and p3 of the highlight, which shows that the pick used
        // this entry.
        g_MenuItems[3] = MenuItem{100, 50, 40, 20, 0, 0, 200, 210, c.kind, 0, 0, 0};
        // Starts visible, so that a pick has to hide the objects and a miss has to leave them.
        g_MenuObjectsVisible = 1;
        EXPECT_TRUE(ClickChoiceOrMenu(c.x, c.y));
        EXPECT_EQ(g_GameMode, c.picked ? MODE_MENU_CHOSEN : MODE_MENU);
        EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, c.picked ? 1 : 0);
        EXPECT_EQ(g_ResumeScript.load(), c.picked ? 1 : 0);
        EXPECT_EQ(g_MenuObjectsVisible, c.picked ? 0 : 1);
        if (c.picked) {
            EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].p2, 200);
            EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].p3, 210);
        }
    }
    // A select animation of the entry (kind 16) plays, and the script waits for it.
    Reset(MODE_MENU_ALT, 800);
    g_MenuItems[3] = MenuItem{100, 50, 40, 20, 0, 0, 200, 210, 1, 0, 0, 0};
    // The numbers differ between the two animations, so the slot shows which one was copied: 11,
    // 15, 13 and speed 6 belong to the select, while the roll would bring 5, 9, 7 and speed 12.
    g_RollAnimations[1] = RollAnimation{5, 6, 7, 8, 9, 10, 0, 0, 1, 4, 3, 12};      // a roll
    g_RollAnimations[2] = RollAnimation{11, 12, 13, 14, 15, 16, 0, 0, 16, 4, 3, 6}; // the select
    ClickChoiceOrMenu(110, 60);
    const EffectSlot& a = g_EffectSlots[28];
    EXPECT_EQ(a.kind, 16);
    EXPECT_EQ(a.p0, 11);
    EXPECT_EQ(a.p2, 15);
    EXPECT_EQ(a.p4, 13);
    EXPECT_EQ(a.id, 4);
    EXPECT_EQ(a.speed, 6);
    EXPECT_EQ(a.level, 0);
    // A pick without a select animation sets this to 1 at once, as the table above checks.
    EXPECT_EQ(g_ResumeScript.load(), 0);
}

} // namespace

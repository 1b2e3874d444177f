// Clicks of the script's menu modes: the entries each mode takes, what blocks them (clear
// flags, counters under their limit, locked extras, a hidden movie menu), the icon's cross and
// the right-click area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/choice_click.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "save/settings.h"
#include "screens/menu_records.h"
#include "screens/option_screen.h"
#include "shell/game_state.h"
#include "support/script_fixture.h"

namespace {

// Reset stores this in g_ScriptNumber, so a click that starts no script leaves it there.
constexpr int32_t NO_JUMP = -1;

// Loads forty scripts, s0 to s39, so the script numbers that the entries name exist, then clicks
// through ClickChoiceOrMenu and reads the result from globals. One click can change many of them,
// so table-driven tests call Reset for each row.
class MenuClickTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        std::vector<std::string> scripts;
        for (int i = 0; i < 40; ++i) {
            scripts.push_back("s" + std::to_string(i));
        }
        LoadScripts(scripts);
        Reset(MODE_MENU);
    }
    // Leaves message mode and the real clock behind for the tests that follow, as some tests here
    // set the clock by hand.
    void TearDown() override {
        Reset(MODE_MESSAGE);
        ClockUseManual(false);
        ScriptTest::TearDown();
    }
    // Clears the slots and tables, then gives the fields that a jump changes a value that differs
    // from the jump's: the command counter is 7 because a jump sets it to 0, and the click wait is
    // 1 because a fade clears it.
    void Reset(int32_t mode) {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearMenuTables();
        g_MenuObjectsVisible = 1;
        g_GameMode = mode;
        g_ScriptNumber = NO_JUMP;
        g_CommandCounter = 7;
        g_ResumeScript = 0;
        g_ActiveEffect = 0;
        g_ClickWait = 1;
        g_PendingLoadSlot = 0;
        g_EffectStartTime = 0;
        g_SkipAll = 0;
        g_OptionRequested = 0;
        g_MovieLoopState = MovieLoopState{};
        std::memset(g_GameFlags, 0, sizeof g_GameFlags);
        std::memset(g_Counters, 0, sizeof g_Counters);
        std::memset(g_BonusTable, 0, sizeof g_BonusTable);
    }
    // An entry at (100, 100), 50 x 20, going to `script`.
    static void Entry(int index, int32_t kind, int32_t script, int32_t extraA = 0,
                      int32_t extraB = 0) {
        // The meaning of the two extras depends on the mode: a flag number, a counter and its
        // limit, a bonus row and column, or whether a save exists.
        g_MenuItems[index] =
            MenuItem{100, 100, 50, 20, 0, 0, 300, 310, kind, script, extraA, extraB};
    }
};

TEST_F(MenuClickTest, FlagAndCounterMenusTakeOnlyTheirOpenEntries) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t flag5, flag6, counter3;
        int32_t expectScript;
        bool sound; // not observable here; the jump is
    } cases[] = {
        {"flag 0 blocks the entries after it", MODE_FLAG_MENU, 0, 1, 0, NO_JUMP, false},
        {"both flags set: the last jump wins", MODE_FLAG_MENU, 1, 1, 0, 22, false},
        {"first flag set, second clear", MODE_FLAG_MENU_ALT, 1, 0, 0, 21, false},
        {"counter at its limit", MODE_COUNTER_MENU, 0, 0, 2, NO_JUMP, true},
        {"counter past its limit", MODE_COUNTER_MENU, 0, 0, 3, 23, true},
    };
    // In the flag modes both entries cover the same rectangle, so the order of the scan decides. A
    // clear flag on entry 0 ends the scan, and entry 1 is not reached although flag 6 is set. With
    // both set the scan goes on after the first hit, and script 22 replaces 21. A counter has to
    // be above its limit: with limit 2, a count of 2 is refused and 3 is taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.mode);
        if (c.mode == MODE_COUNTER_MENU) {
            Entry(0, 1, 23, 3, 2); // counter 3, limit 2
        } else {
            Entry(0, 1, 21, 5);
            Entry(1, 1, 22, 6);
        }
        g_GameFlags[5] = static_cast<uint8_t>(c.flag5);
        g_GameFlags[6] = static_cast<uint8_t>(c.flag6);
        g_Counters[3] = static_cast<uint8_t>(c.counter3);
        // The click counts as handled even when no entry was open.
        EXPECT_TRUE(ClickChoiceOrMenu(120, 110));
        EXPECT_EQ(g_ScriptNumber, c.expectScript);
        const bool jumped = c.expectScript != NO_JUMP;
        // A jump goes to busy mode, lets the script run, hides the menu parts and starts at
        // command 0; a refused click must leave all four as Reset set them.
        EXPECT_EQ(g_GameMode, jumped ? MODE_BUSY : c.mode);
        EXPECT_EQ(g_ResumeScript.load(), jumped ? 1 : 0);
        EXPECT_EQ(g_MenuObjectsVisible, jumped ? 0 : 1);
        EXPECT_EQ(g_CommandCounter, jumped ? 0 : 7);
    }
}

TEST_F(MenuClickTest, EntriesOutsideTheirTablesDoNothing) {
    Reset(MODE_FLAG_MENU);
    Entry(0, 1, 21, 100); // flag 100 does not exist
    EXPECT_TRUE(ClickChoiceOrMenu(120, 110));
    EXPECT_EQ(g_ScriptNumber, NO_JUMP);
    Reset(MODE_COUNTER_MENU);
    // Any count from zero up is above the limit of -5, so the index check alone has to refuse
    // counter -1.
    Entry(0, 1, 21, -1, -5);
    EXPECT_TRUE(ClickChoiceOrMenu(120, 110));
    EXPECT_EQ(g_ScriptNumber, NO_JUMP);
    Reset(MODE_UNLOCK_MENU);
    Entry(0, 2, 21, 3, 0); // bonus row 3 does not exist
    // Row 0 exists, but its columns end at 1023.
    Entry(1, 2, 22, 0, 1024);
    EXPECT_TRUE(ClickChoiceOrMenu(120, 110));
    EXPECT_EQ(g_ScriptNumber, NO_JUMP);
}

TEST_F(MenuClickTest, UnlockMenuKinds) {
    struct Case {
        const char* name;
        int32_t kind;
        uint8_t unlocked;
        int32_t clickWait;
        int32_t expectScript;
        int32_t resume;
        int32_t fadeKind;
    } cases[] = {
        {"kind 2 unlocked: behind a fade", 2, 1, 1, 24, 0, EFFECT_FADE_IN_END},
        {"kind 32 acts as kind 2", 32, 1, 1, 24, 0, EFFECT_FADE_IN_END},
        {"kind 2|16: the script goes on at once", 2 | 16, 1, 1, 24, 1, 0},
        {"kind 2 locked", 2, 0, 1, NO_JUMP, 0, 0},
        {"kind 2 unlocked, no click wait", 2, 1, 0, NO_JUMP, 0, 0},
        {"kind 1: a menu pick", 1, 0, 1, 24, 1, 0},
    };
    // Kinds 2 and 32 need an unlocked bonus cell and a pending click wait, and hold the script
    // back until the fade is over. Adding 16 to kind 2 lets the script run at once with no fade
    // kind set. Kind 1 does not look at the bonus table: it jumps although its cell is locked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(MODE_UNLOCK_MENU);
        // A real script number here, since the unlock menu must remember which script it left.
        g_ScriptNumber = 9;
        g_ClickWait = c.clickWait;
        Entry(4, c.kind, 24, 1, 700);
        // Row and column are the entry's two extras.
        g_BonusTable[1][700] = c.unlocked;
        // The far corner is 100 + 50 and 100 + 20, so both edges belong to the entry.
        EXPECT_TRUE(ClickChoiceOrMenu(150, 120)); // the corner is inside
        const bool jumped = c.expectScript != NO_JUMP;
        EXPECT_EQ(g_ScriptNumber, jumped ? c.expectScript : 9);
        EXPECT_EQ(g_ResumeScript.load(), c.resume);
        EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, c.fadeKind);
        // Unlike the flag and counter menus, the unlock menu keeps its mode after a jump.
        EXPECT_EQ(g_GameMode, MODE_UNLOCK_MENU);
        EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, jumped ? 1 : 0);
        if (jumped && c.kind != 1) {
            EXPECT_EQ(g_PendingLoadSlot, 9); // the script left behind
            EXPECT_EQ(g_ClickWait.load(), 0);
            EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
            EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].speed, 4); // the entry's index
            EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].p2, 300);  // its highlighted look
        }
    }
}

TEST_F(MenuClickTest, TheRightClickAreaLeavesTheUnlockMenu) {
    // A fixed time lets the start time of the fade be compared exactly with 5000.
    ClockUseManual(true);
    ClockSetManual(5000);
    struct Case {
        const char* name;
        int32_t labelSet;
        int32_t x, y;
        bool left;
    } cases[] = {
        {"inside the area", 1, 700, 550, true},
        {"outside the area", 1, 699, 550, false},
        {"an unset area at the origin", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The area starts at x = 700, which is inside, while 699 is not. In the last row the
        // record is all zeros; its empty rectangle touches the click at (0, 0), so its kind of 0
        // has to keep it from being taken.
        SCOPED_TRACE(c.name);
        Reset(MODE_UNLOCK_MENU);
        g_ScriptNumber = 9;
        if (c.labelSet != 0) {
            g_MenuItems[RIGHT_CLICK_ITEM] = MenuItem{700, 540, 90, 50, 0, 0, 10, 20, 1, 31, 0, 0};
        }
        EXPECT_TRUE(ClickChoiceOrMenu(c.x, c.y));
        EXPECT_EQ(g_ScriptNumber, c.left ? 31 : 9);
        EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, c.left ? EFFECT_BLACKOUT_LOAD_END : 0);
        EXPECT_EQ(g_EffectStartTime, c.left ? 5000 : 0);
        EXPECT_EQ(g_ClickWait.load(), c.left ? 0 : 1);
    }
}

TEST_F(MenuClickTest, GallerySavesNeedTheirFileElseTheClickFallsThrough) {
    struct Case {
        const char* name;
        int32_t exists;
        int32_t pageKind;
        int32_t expectMode;
    } cases[] = {
        {"the save exists: the load question, nothing else", 1, 1, MODE_GALLERY_MENU},
        {"no save: the fade entry under it", 0, 1, MODE_MENU_FADE},
        {"no save, a page entry: the menu is read again", 0, 2, MODE_GALLERY_MENU},
    };
    // Entries 0 and 14 cover the same rectangle. Entry 0 is a save entry whose second extra says
    // whether the save exists. If it does, the click stops there; if not, it falls through to
    // entry 14, which fades to script 25 for kind 1 or reads the menu again for kind 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(MODE_GALLERY_MENU);
        // Not 0, so that the fade's reset of the start time can be seen.
        g_EffectStartTime = 99;
        Entry(0, 1, 0, 0, c.exists);
        Entry(14, c.pageKind, 25);
        EXPECT_TRUE(ClickChoiceOrMenu(110, 110));
        EXPECT_EQ(g_GameMode, c.expectMode);
        if (c.expectMode == MODE_MENU_FADE) {
            EXPECT_EQ(g_ScriptNumber, 25);
            EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, EFFECT_BLACKOUT_LOAD);
            EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].speed, 4500);
            EXPECT_EQ(g_EffectStartTime, 0);
            EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
        } else {
            EXPECT_EQ(g_ScriptNumber, NO_JUMP);
        }
        // A page entry empties the entries before the section is read.
        EXPECT_EQ(g_MenuItems[14].kind, c.pageKind == 2 && c.exists == 0 ? 0 : c.pageKind);
    }
}

TEST_F(MenuClickTest, IconsAreHitOnTheirCross) {
    struct Case {
        int32_t dx, dy;
        bool hit;
    } cases[] = {
        {27, 0, true},   {26, 10, false},  {75, 0, true},    {76, 10, false},
        {0, 30, true},   {-1, 50, false},  {104, 79, true},  {105, 50, false},
        {75, 109, true}, {76, 100, false}, {50, 110, false}, {50, -1, false},
    };
    // The hits and misses mark out two crossing bars, measured from the icon's corner: an upright
    // one from x 27 to 75 and y 0 to 109, and a level one from x 0 to 104 and y 30 to 79. So (26,
    // 10) misses beside the upright bar while (0, 30) hits the end of the level one.
    for (const int32_t mode : {MODE_ICON_MENU, MODE_ICON_MENU_CANCEL}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << mode << ": " << c.dx << ", " << c.dy);
            Reset(mode);
            // Width and height are 0: the icon's shape does not come from its record.
            g_MenuItems[40] = MenuItem{200, 300, 0, 0, 0, 0, 0, 0, 1, 26, 0, 0};
            EXPECT_TRUE(ClickChoiceOrMenu(200 + c.dx, 300 + c.dy));
            EXPECT_EQ(g_ScriptNumber, c.hit ? 26 : NO_JUMP);
            EXPECT_EQ(g_GameMode, c.hit ? MODE_ICON_MENU_CHOSEN : mode);
            EXPECT_EQ(g_ResumeScript.load(), c.hit ? 1 : 0);
        }
    }
}

TEST_F(MenuClickTest, MovieSceneMenuKinds) {
    ClockUseManual(true);
    ClockSetManual(10000);
    struct Case {
        const char* name;
        int32_t kind, value;
        uint8_t skipAll, optionRequested;
        int32_t partsLevel;
        int32_t expectScript;
        uint8_t expectSkipAll;
        int32_t expectMode;
    } cases[] = {
        {"kind 1 leaves the scene", 1, 27, 0, 0, 255, 27, 0, MODE_TEMP_MOVIE},
        {"kind 1 without a script", 1, 0, 0, 0, 255, NO_JUMP, 0, MODE_TEMP_MOVIE},
        {"kind 2 turns skip-all off", 2, 0, 1, 0, 255, NO_JUMP, 0, MODE_TEMP_MOVIE},
        {"kind 2 when off", 2, 0, 0, 0, 255, NO_JUMP, 0, MODE_TEMP_MOVIE},
        {"kind 4 turns skip-all on", 4, 0, 0, 0, 255, NO_JUMP, 1, MODE_TEMP_MOVIE},
        {"kind 256 opens the options", 256, 0, 0, 1, 255, NO_JUMP, 0, MODE_OPTIONS},
        {"kind 256 without a layout", 256, 0, 0, 0, 255, NO_JUMP, 0, MODE_TEMP_MOVIE},
        {"kind 3 is no entry", 3, 27, 0, 0, 255, NO_JUMP, 0, MODE_TEMP_MOVIE},
        {"the menu not fully shown", 1, 27, 0, 0, 254, NO_JUMP, 0, MODE_TEMP_MOVIE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(MODE_TEMP_MOVIE);
        // The menu takes clicks at level 255; at 254 it is still fading in and kind 1 does
        // nothing.
        g_EffectSlots[FX_PARTS_FADE].level = c.partsLevel;
        g_SkipAll = c.skipAll;
        g_OptionRequested = c.optionRequested;
        // Nearly all values differ, so a field that is wrongly cleared or overwritten shows up
        // below.
        g_MovieLoopState = MovieLoopState{1, 5, 6, 7, 8, 9, 3, 11, 12, nullptr, 0};
        SequenceMode = SEQUENCE_LOOPED;
        // The slot holds a different wait for the options row, because opening the options has to
        // save a timed wait, while leaving the scene has to drop an ambient one.
        g_EffectSlots[FX_SHAKE].kind = c.kind == 256 ? EFFECT_TIMED_WAIT : EFFECT_WAIT_AMBIENT;
        g_EffectSlots[FX_SHAKE].level = 12500; // the wait's deadline
        Entry(2, c.kind, c.value);
        EXPECT_TRUE(ClickChoiceOrMenu(110, 110));
        EXPECT_EQ(g_ScriptNumber, c.expectScript);
        EXPECT_EQ(g_SkipAll, c.expectSkipAll);
        EXPECT_EQ(g_GameMode, c.expectMode);
        // Kind 2 acts when skip-all is on and kind 4 when it is off; kind 2 with skip-all already
        // off changes nothing and leaves the repeats at 3.
        const bool toggled = (c.kind == 2 && c.skipAll == 1) || (c.kind == 4 && c.skipAll == 0);
        const bool blocked = c.partsLevel != 255;
        const bool left = c.expectScript != NO_JUMP;
        // Both a toggle and leaving the scene end the remaining repeats.
        EXPECT_EQ(g_MovieLoopState.repeats, toggled || left ? 0 : 3);
        if (left) {
            EXPECT_EQ(SequenceMode, 1);
            EXPECT_EQ(g_MovieLoopState.active, 0);
            EXPECT_EQ(g_MovieLoopState.scriptNumber, 5); // kept for the way back
            EXPECT_EQ(g_MovieLoopState.commandCounter, 6);
            EXPECT_EQ(g_MovieLoopState.frameLimit, 0);
            EXPECT_EQ(g_EffectSlots[FX_SHAKE].kind, 0); // no longer waiting for a channel
        } else if (!blocked) {
            EXPECT_EQ(SequenceMode, SEQUENCE_LOOPED);
        }
        if (c.expectMode == MODE_OPTIONS) {
            EXPECT_EQ(g_EffectSlots[FX_SHAKE].kind, 0);
            // The deadline 12500 less the clock's 10000. The remaining time still holds however
            // long the options stay open, which a deadline would not.
            EXPECT_EQ(g_EffectSlots[FX_SHAKE].level, 2500); // the time the wait has left
            EXPECT_EQ(g_EffectSlots[FX_SHAKE].speed, 1);
            EXPECT_EQ(g_EffectSlots[FX_PARTS_FADE].level, 0);
            EXPECT_EQ(g_MenuObjectsVisible, 0);
            EXPECT_EQ(g_ResumeScript.load(), 0);
        }
    }
}

} // namespace

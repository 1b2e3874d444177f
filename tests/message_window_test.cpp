// The message-window commands and the built-in window layout: bar types and what each brings
// along, the hide and show pair, removal at once or by fade, the custom window, window parts,
// the mode-flag button's click, and the side menu's members.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "input/click_dispatch.h"
#include "input/window_buttons.h"
#include "render/effects.h"
#include "save/settings.h"
#include "screens/menu_records.h"
#include "screens/window_layout.h"
#include "shell/game_state.h"
#include "text/message_commands.h"
#include "text/window_commands.h"

namespace {

// Calls the window commands directly with hand-built integer arguments and checks the effect
// slots, window buttons and flags they leave behind. Command zero-fills the arguments that a test
// does not give, and it does not check the count against the size of the array. The fixture wipes
// the shared globals around each test, and the table-driven tests that need a clean start call the
// same Reset for each row. No frames are run, so a fade is seen just as it was armed, and a test
// that needs it finished sets the slot by hand.
ScriptCommand Command(std::initializer_list<int32_t> ints) {
    ScriptCommand cmd{};
    int i = 0;
    for (const int32_t v : ints) {
        cmd.ints[i++] = v;
    }
    return cmd;
}

// Returns a reference, so tests use it both to plant a starting state and to read the result. The
// record number is not checked.
EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

// Holds the screen width at 800, which the expected bar and button positions depend on, and gives
// the old width back afterwards. Reset is static and separate from SetUp so that a test can also
// call it between the rows of a table.
class MessageWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedWidth_ = g_ScreenWidth;
        g_ScreenWidth = 800;
        Reset();
    }
    void TearDown() override {
        Reset();
        g_ScreenWidth = savedWidth_;
    }
    static void Reset() {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        // The whole table is wiped here because ClearWindowLayout below keeps the records from 16
        // on; without this, a side menu set by one test would still be there in the next.
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        g_ModeFlagButton = EffectSlot{};
        ClearMenuTables();
        ClearWindowLayout();
        g_GameMode = MODE_MESSAGE;
        // Starts at 1, so a command that makes the script wait shows up as a change to 0.
        g_ResumeScript = 1;
        g_ActiveEffect = 0;
        g_SkipMode = 0;
        g_InstantEffects = 0;
        g_ModeFlag = 0;
        g_SystemLock = 0;
        g_FontPositionSet = 0;
        g_QuitRequest = 0;
    }
    int32_t savedWidth_ = 0;
};

// The second argument picks the window kind, and the bar type stored in the slot's id can differ
// from it: kinds 3 and 4 give types 4 and 8, and kind 10 gives type 11 in replay mode. Kind 7
// gives no bar, yet the window and its default buttons still come up.
TEST_F(MessageWindowTest, EachWindowKindLaysOutItsBar) {
    struct Case {
        int32_t kind;
        int32_t mode;
        int32_t type; // bar type, 0: no bar
        int32_t barX, barSourceX;
        bool sideMenu, chart, modeFlag;
        int32_t modeFlagX;
    } cases[] = {
        {1, MODE_MESSAGE, 1, 666, 28, false, false, false, 0},
        {2, MODE_MESSAGE, 2, 638, 0, false, false, false, 0},
        {3, MODE_MESSAGE, 4, 666, 28, false, false, true, 638},
        {4, MODE_MESSAGE, 8, 638, 0, false, false, true, 610},
        {10, MODE_MESSAGE, 10, 0, 0, true, false, false, 0},
        {10, MODE_REPLAY, 11, 0, 0, true, false, false, 0},
        {11, MODE_MESSAGE, 11, 0, 0, true, false, false, 0},
        {20, MODE_MESSAGE, 20, 0, 0, true, true, false, 0},
        {7, MODE_MESSAGE, 0, 0, 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " in mode " << c.mode);
        Reset();
        g_GameMode = c.mode;
        // The companion record is filled with marker values, so its kind is 9 unless the command
        // clears it. Types 1 and 2 clear it, while types 4 and 8 leave it alone.
        Slot(17) = EffectSlot{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; // the bar's companion
        EXPECT_EQ(Cmd_SetWindow(Command({0, c.kind, 42})), CMD_CONTINUE);
        const EffectSlot& bar = Slot(FX_SECOND_OVERLAY);
        EXPECT_EQ(bar.id, c.type);
        EXPECT_EQ(bar.kind, c.type != 0 ? 1 : 0);
        // Rows with a side menu or no bar have barX 0, and their bar position is not checked. For
        // the others the screen and source positions move together: source column 28 lands at 666
        // both for a bar at 666 starting from 28 and for one at 638 starting from 0.
        if (c.barX != 0) {
            EXPECT_EQ(bar.p0, c.barX);
            EXPECT_EQ(bar.p1, 455);
            EXPECT_EQ(bar.p2, c.barSourceX);
            EXPECT_EQ(bar.p5, 24);
            EXPECT_EQ(Slot(17).kind, c.type <= 2 ? 0 : 9);
        }
        EXPECT_EQ(Slot(FX_QUICK_LOAD).kind, c.sideMenu ? 1 : 0);
        EXPECT_EQ(Slot(FX_CHART_BUTTON).kind, c.chart ? 1 : 0);
        if (c.chart) {
            EXPECT_EQ(Slot(FX_CHART_BUTTON).id, 42);
            EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).p2, 42);
        }
        EXPECT_EQ(g_ModeFlagButton.kind, c.modeFlag ? 1 : 0);
        if (c.modeFlag) {
            // The mode-flag button sits 28 to the left of its bar: 666 - 28 = 638 for type 4 and
            // 638 - 28 = 610 for type 8.
            EXPECT_EQ(g_ModeFlagButton.p0, c.modeFlagX);
        }
        // The built-in buttons, with the save and load ones off for type 11.
        EXPECT_EQ(g_WindowButtons[WB_SAVE].enabled, c.type == 11 ? 0 : 1);
        EXPECT_EQ(g_WindowButtons[WB_QLOAD].enabled, c.type == 11 ? 0 : 1);
        EXPECT_EQ(g_WindowButtons[WB_OPTION].enabled, 1);
        EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, 1);
        EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).level, 255);
        EXPECT_EQ(Slot(FX_HIGHLIGHT).p5, 24);
    }
}

TEST_F(MessageWindowTest, TheWindowFadesInAndIsNotLaidOutAgainMeanwhile) {
    // The first argument is the fade class, and class 2 gives speed 2800. The command still
    // returns CMD_CONTINUE here; what holds the script is the cleared resume flag.
    EXPECT_EQ(Cmd_SetWindow(Command({2, 1, 0})), CMD_CONTINUE);
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, 2);
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).speed, 2800);
    EXPECT_EQ(g_ActiveEffect, FX_MESSAGE_WINDOW);
    EXPECT_EQ(g_ResumeScript.load(), 0);
    // A second "SetWindow" while it fades in changes nothing.
    EXPECT_EQ(Cmd_SetWindow(Command({0, 3, 0})), CMD_CONTINUE);
    // Kind 3 would have given bar type 4 and a mode-flag button, so type 1 without a button shows
    // that the second call was dropped as a whole.
    EXPECT_EQ(Slot(FX_SECOND_OVERLAY).id, 1);
    EXPECT_EQ(g_ModeFlagButton.kind, 0);
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, 2);
}

TEST_F(MessageWindowTest, HideAndShowBringTheSavedBarBack) {
    g_ModeFlag = 1;
    Cmd_SetWindow(Command({0, 3, 0}));
    EXPECT_EQ(g_ModeFlagButton.speed, 30);
    EXPECT_EQ(Cmd_HideMessageWindow(Command({0})), CMD_CONTINUE);
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, 0);
    EXPECT_EQ(Slot(FX_SECOND_OVERLAY).kind, 0);
    // The button's position is spoiled on purpose, so the 638 found after showing must have been
    // put back by the show command and not just left over.
    g_ModeFlagButton.p0 = 0;
    EXPECT_EQ(Cmd_ShowMessageWindow(Command({0, 0})), CMD_CONTINUE);
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, 1);
    EXPECT_EQ(Slot(FX_SECOND_OVERLAY).kind, 1);
    EXPECT_EQ(Slot(FX_SECOND_OVERLAY).p0, 666);
    EXPECT_EQ(g_ModeFlagButton.p0, 638);
    EXPECT_EQ(g_ModeFlagButton.kind, 1);

    // With a fade both yield, and hiding arms the window fade-out.
    EXPECT_EQ(Cmd_HideMessageWindow(Command({1})), CMD_YIELD);
    // Hiding by fade uses two records: the window slot changes to kind 4, while the speed goes
    // into the separate window-fade parameters. Showing by fade puts its speed into the window
    // slot itself.
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, 4);
    EXPECT_EQ(g_EffectParams[FX_PARAM_WINDOW_FADE].speed, 1593);
    EXPECT_EQ(g_ActiveEffect, ACTIVE_EFFECT_WINDOW_FADE_OUT);
    // Stands for the end of the fade-out, which does not run here, so that the show command finds
    // a hidden window.
    Slot(FX_MESSAGE_WINDOW).kind = 0;
    EXPECT_EQ(Cmd_ShowMessageWindow(Command({3, 0})), CMD_YIELD);
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).speed, 4500);
}

// A custom window is kept in g_WindowExState, and its bar record gets id 255 in place of a
// built-in type. Hiding at once clears that state, so a later show brings back the window but not
// the custom settings.
TEST_F(MessageWindowTest, HidingAtOnceForgetsTheCustomWindow) {
    Cmd_SetWindowEx(Command({1, 5, 0}));
    EXPECT_EQ(g_WindowExState.kind, 1);
    EXPECT_EQ(g_WindowExState.id, 5);
    EXPECT_EQ(Slot(FX_SECOND_OVERLAY).id, 255);
    Cmd_HideMessageWindow(Command({0}));
    EXPECT_EQ(g_WindowExState.kind, 0);
    EXPECT_EQ(g_WindowExState.id, 0);
    Cmd_ShowMessageWindow(Command({0, 0}));
    EXPECT_EQ(g_WindowExState.kind, 0);
    EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, 1);
}

TEST_F(MessageWindowTest, ChangeWindowNeedsACustomWindow) {
    // Without a custom window the command changes nothing and lets the script go straight on. With
    // one it yields, so the result also tells the two cases apart.
    EXPECT_EQ(Cmd_ChangeWindow(Command({0, 10, 20, 30, 40, 50, 60})), CMD_CONTINUE);
    EXPECT_EQ(g_WindowButtons[WB_WINDOW].x, 0);
    EXPECT_EQ(g_WindowExState.kind, 0);
    Cmd_SetWindowEx(Command({1, 5, 0}));
    EXPECT_EQ(Cmd_ChangeWindow(Command({0, 10, 20, 30, 40, 50, 60})), CMD_YIELD);
    EXPECT_EQ(g_WindowButtons[WB_WINDOW].x, 10);
    EXPECT_EQ(g_WindowButtons[WB_WINDOW].sourceY, 59); // stored one less
    // The values are stored in the custom window state as well as in the button, and not in
    // argument order: the fourth argument, 30, goes to p4, and the last, 60, goes to p3 as 59.
    EXPECT_EQ(g_WindowExState.p0, 10);
    EXPECT_EQ(g_WindowExState.p4, 30);
    EXPECT_EQ(g_WindowExState.p3, 59);
}

// The two erase commands differ in when they skip the fade. "EraseMessageWindow" removes
// everything at once in skip mode or with instant effects, while "EraseWindow" still fades in skip
// mode. A fade class of 0 removes at once in both.
TEST_F(MessageWindowTest, ErasingAtOnceOrByFade) {
    struct Case {
        const char* name;
        int32_t fade;
        int32_t skip, instant;
        bool message; // "EraseMessageWindow", else "EraseWindow"
        bool atOnce;
    } cases[] = {
        {"erase window at once", 0, 0, 0, false, true},
        {"erase window by fade", 2, 0, 0, false, false},
        {"erase window by fade in skip mode", 2, 1, 0, false, false},
        {"erase message window at once", 0, 0, 0, true, true},
        {"erase message window by fade", 2, 0, 0, true, false},
        {"erase message window in skip mode", 2, 1, 0, true, true},
        {"erase message window with instant effects", 2, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Cmd_SetWindow(Command({0, 3, 0}));
        Slot(FX_NAME_PLATE).kind = 1;
        Slot(FX_MESSAGE_TEXT).kind = 1;
        g_FontPositionSet = 1;
        g_SkipMode = c.skip;
        g_InstantEffects = c.instant;
        const ScriptCommand cmd = Command({c.fade});
        const CommandResult r = c.message ? Cmd_EraseMessageWindow(cmd) : Cmd_EraseWindow(cmd);
        EXPECT_EQ(r, c.atOnce ? CMD_CONTINUE : CMD_YIELD);
        EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).kind, c.atOnce ? 0 : 4);
        // The bar and the font position go immediately even when the window fades. The window
        // buttons are different: they stay enabled when a fade is armed.
        EXPECT_EQ(Slot(FX_SECOND_OVERLAY).kind, 0);
        EXPECT_EQ(g_FontPositionSet, 0);
        EXPECT_EQ(g_WindowButtons[WB_SAVE].enabled, c.atOnce ? 0 : 1);
        // Each command takes along a different extra: the message one removes the name plate, the
        // other the mode-flag button. They also arm their fades under different active-effect
        // values, which anything waiting for the fade has to tell apart.
        if (c.message) {
            EXPECT_EQ(Slot(FX_NAME_PLATE).kind, c.atOnce ? 0 : 1);
            EXPECT_EQ(g_ActiveEffect, c.atOnce ? 0 : ACTIVE_EFFECT_WINDOW_FADE_OUT);
        } else {
            EXPECT_EQ(g_ModeFlagButton.kind, c.atOnce ? 0 : 1);
            EXPECT_EQ(g_ActiveEffect, c.atOnce ? 0 : FX_MESSAGE_WINDOW);
        }
    }
    // A hidden window is not erased again.
    Reset();
    // Reset left the window slot at kind 0, so even a call that asks for a fade arms nothing and
    // does not make the script wait.
    EXPECT_EQ(Cmd_EraseWindow(Command({2})), CMD_CONTINUE);
    EXPECT_EQ(Cmd_EraseMessageWindow(Command({2})), CMD_CONTINUE);
    EXPECT_EQ(g_ActiveEffect, 0);
}

// The last argument is the object index, valid from 0 to 47. An index outside that range still
// yields like a valid one but must not store anything. The source position is kept as given,
// unlike in "ChangeWindow", which stores one less.
TEST_F(MessageWindowTest, WindowPartsOutsideTheObjectsAreIgnored) {
    EXPECT_EQ(Cmd_SetWindowParts(Command({1, 2, 3, 4, 5, 6, 47})), CMD_YIELD);
    EXPECT_EQ(g_MenuObjects[47].x, 1);
    EXPECT_EQ(g_MenuObjects[47].sourceY, 6);
    EXPECT_EQ(g_MenuObjects[47].kind, 1);
    for (const int32_t n : {48, -1, 1000000}) {
        EXPECT_EQ(Cmd_SetWindowParts(Command({1, 2, 3, 4, 5, 6, n})), CMD_YIELD);
    }
    // Object 0 must stay untouched, which would catch a bad index being clamped to the first
    // entry.
    EXPECT_EQ(g_MenuObjects[0].kind, 0);
}

TEST_F(MessageWindowTest, TheModeFlagButtonTogglesTheFlag) {
    Cmd_SetWindow(Command({0, 3, 0}));
    g_ClickWait = 1;
    // The button of kind 3 starts at 638, 455. Its left and top edges belong to it, so 638, 455
    // hits and x 637 misses.
    EXPECT_TRUE(ClickWindowButtons(650, 465, false));
    EXPECT_EQ(g_ModeFlag, 1);
    EXPECT_EQ(g_ModeFlagButton.speed, 30);
    EXPECT_TRUE(ClickWindowButtons(638, 455, false));
    EXPECT_EQ(g_ModeFlag, 0);
    EXPECT_EQ(g_ModeFlagButton.speed, 0);
    g_SystemLock = 1;
    // With the system lock on, the click still counts as handled, so the caller gets true although
    // the flag stays as it was.
    EXPECT_TRUE(ClickWindowButtons(650, 465, false)); // swallowed
    EXPECT_EQ(g_ModeFlag, 0);
    g_SystemLock = 0;
    EXPECT_FALSE(ClickWindowButtons(650, 465, true)); // not a button of a choice
    EXPECT_FALSE(ClickWindowButtons(637, 465, false));
    // Reset does not touch g_ClickWait, so the test has to clear it for the ones that follow.
    g_ClickWait = 0;
}

TEST_F(MessageWindowTest, TheSideMenuShowsItsMembersUnderThePointerOrTheLock) {
    SetDefaultWindowLayout();
    EXPECT_FALSE(UpdateSideMenu(700, 500)); // no side menu yet
    // Position 700, 400 with size 90 x 150. Both far edges count as inside: 700 + 90 = 790 and 400
    // + 150 = 550 still show the menu, and x 791 does not.
    g_WindowButtons[WB_SIDE_MENU] = WindowButton{700, 400, 90, 150, 0, 0, 0, 0, 1, 0, 0, 1};
    // Membership is kept in its own table. Members are switched on and off with the menu, while a
    // button outside the table, such as WB_LOAD, keeps its state.
    g_SideMenuMembers[WB_SAVE] = 1;
    g_WindowButtons[WB_SAVE].enabled = 0;
    struct Case {
        int32_t x, y, lock;
        bool shown;
    } cases[] = {{700, 400, 0, true},
                 {790, 550, 0, true},
                 {699, 450, 0, false},
                 {791, 450, 0, false},
                 {10, 10, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " lock " << c.lock);
        // The lock shows the menu wherever the pointer is, which the last row checks with a point
        // far outside. State carries over between the rows, so they also test the change from
        // shown to hidden and back.
        g_WindowButtons[WB_SIDE_LOCK].extra2 = c.lock;
        // True here means that a side menu exists, not that it is showing: the rows that hide it
        // return true as well.
        EXPECT_TRUE(UpdateSideMenu(c.x, c.y));
        EXPECT_EQ(g_WindowButtons[WB_SAVE].enabled, c.shown ? 1 : 0);
        EXPECT_EQ(g_WindowButtons[WB_SIDE_MENU].extra1, c.shown ? 1 : 0);
        EXPECT_EQ(g_WindowButtons[WB_LOAD].enabled, 1); // not a member
    }
    ClearWindowLayout();
    EXPECT_EQ(g_SideMenuMembers[WB_SAVE], 0);
    EXPECT_EQ(g_WindowButtons[WB_LOAD].enabled, 0);
    EXPECT_EQ(g_WindowButtons[WB_SIDE_MENU].enabled, 1); // records 16 on are kept
}

} // namespace

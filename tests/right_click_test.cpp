// The right click per game mode (skip and auto first, the hidden window, the menus' right-click
// script, the waits, the bonus view's way back, leaving the backlog with the window art put
// back) and the wheel in the bonus view at its last view.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "input/click.h"
#include "input/hover.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/menu_records.h"
#include "shell/game_state.h"
#include "shell/window_proc.h"
#include "support/script_fixture.h"
#include "text/message_records.h"

namespace {

// Right clicks and wheel turns are handed to the engine's handlers, and the globals they leave
// behind are compared with expected values. All of it is shared engine state, so a test first
// calls Reset with a mode, then sets up what its case needs, then clicks, then compares; a setup
// made before Reset would be wiped. In the mode table an After holds the six common values and a
// check function holds what is special to the row. The clock is held at this time, so a start time
// taken during a click can be compared exactly.
constexpr uint32_t NOW = 400000;
// Reset writes this value to the return mode, the script number and the active effect. An expected
// -1 in a row therefore says that the click left that global alone.
constexpr int32_t UNCHANGED = -1;
// Lies within the twenty scripts loaded by SetUp (0 to 19) and differs from 1, 7 and 11, the
// script numbers other rows expect, so a jump to the wrong target shows.
constexpr int32_t LABEL = 12;

EffectSlot& Slot(int n) {
    return g_EffectSlots[n];
}

class RightClickTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        std::vector<std::string> scripts;
        // The rows jump to scripts as high as 12, so the numbers they name have to exist in the
        // loaded set.
        for (int i = 0; i < 20; ++i) {
            scripts.push_back("s" + std::to_string(i));
        }
        LoadScripts(scripts);
        ClockUseManual(true);
        ClockSetManual(NOW);
        MessageBoxRecord(true);
        Reset(MODE_MESSAGE);
    }
    // Undoes SetUp in reverse, with the base class last. Reset comes first so that no waiting
    // click, skip mode or effect slot is carried into the next test.
    void TearDown() override {
        Reset(MODE_MESSAGE);
        MessageBoxClearRecorded();
        MessageBoxRecord(false);
        ClockUseManual(false);
        ScriptTest::TearDown();
    }
    static void Reset(int32_t mode) {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearMenuTables();
        ClearMessageHistory();
        g_GameMode = mode;
        g_ReturnMode = UNCHANGED;
        g_ScriptNumber = UNCHANGED;
        // Not 0, so that a row expecting 0 proves the jump cleared the counter.
        g_CommandCounter = 7;
        g_ResumeScript = 0;
        g_ActiveEffect = UNCHANGED;
        g_ClickWait = 0;
        g_SkipMode = 0;
        g_AutoMode = 0;
        g_PendingLoadSlot = 0;
        // Neither 0 nor NOW: the gallery row expects 0 and the fade rows expect NOW, and a click
        // that wrote nothing would match neither.
        g_EffectStartTime = 1;
        g_RenderEnabled = 0;
        g_QuitRequest = 0;
    }
};

// The two conditions a message mode needs before a right click hides its window: a click is being
// waited for and the window is shown. The two rows named "not ..." set one of them each and expect
// the mode to stay.
void WaitingWithWindow() {
    g_ClickWait = 1;
    Slot(FX_MESSAGE_WINDOW).kind = 1;
}
// The number and the flag are set together; the rows for a menu without a script call neither and
// expect no jump.
void SetLabel() {
    g_RightClickLabel = LABEL;
    g_RightClickLabelSet = 1;
}

// The state a right click leaves.
struct After {
    // The rows fill these by position, so the order matters: {MODE_BUSY, U, LABEL, 0, 1, 0} means
    // script 12, active effect 0, resume 1 and no click wait.
    int32_t mode;
    int32_t returnMode;
    int32_t script; // g_ScriptNumber
    int32_t active; // g_ActiveEffect
    int32_t resume;
    int32_t clickWait;
};

void ExpectAfter(const After& a) {
    EXPECT_EQ(g_GameMode, a.mode);
    EXPECT_EQ(g_ReturnMode, a.returnMode);
    EXPECT_EQ(g_ScriptNumber, a.script);
    EXPECT_EQ(g_ActiveEffect, a.active);
    EXPECT_EQ(g_ResumeScript.load(), a.resume);
    EXPECT_EQ(g_ClickWait.load(), a.clickWait);
}

// The fade record of a jump behind a fade that starts now.
void ExpectFadeNow(int32_t kind) {
    EXPECT_EQ(Slot(FX_FADE_PICTURE).kind, kind);
    EXPECT_EQ(Slot(FX_FADE_PICTURE).speed, 4500);
    // Equality holds because the manual clock stands still between the click and this check.
    EXPECT_EQ(g_EffectStartTime, NOW);
}

// Fills the setup or check of a row that needs none. The loop calls both without testing them, and
// calling an empty std::function throws.
void None() {}

TEST_F(RightClickTest, EachModeCancelsItsOwnWay) {
    struct Case {
        const char* name;
        int32_t mode;
        std::function<void()> setup;
        // Two clicks are used where the first one is spent on ending auto mode; the return value
        // of that first click is not compared in such a row.
        int clicks;  // right clicks in a row
        bool result; // of the last one
        After after;
        std::function<void()> check;
    };
    const int32_t U = UNCHANGED;
    const std::vector<Case> cases = {
        {"auto mode: the first click only ends it",
         MODE_MESSAGE,
         [] {
             WaitingWithWindow();
             g_AutoMode = 1;
         },
         1,
         false,
         {MODE_MESSAGE, U, U, U, 0, 1},
         [] { EXPECT_EQ(g_AutoMode.load(), 0); }},
        {"auto mode: the second click hides the window",
         MODE_MESSAGE,
         [] {
             // Same setup as the row above with one more click. Click one clears auto mode and
             // returns false; click two finds a waiting message with its window shown, hides it
             // and keeps MODE_MESSAGE as the mode to return to.
             WaitingWithWindow();
             g_AutoMode = 1;
         },
         2,
         true,
         {MODE_WINDOW_HIDDEN, MODE_MESSAGE, U, U, 0, 1},
         None},
        {"skip mode ends first",
         MODE_REPLAY,
         [] {
             WaitingWithWindow();
             g_SkipMode = 1;
         },
         1,
         false,
         {MODE_REPLAY, U, U, U, 0, 1},
         [] { EXPECT_EQ(g_SkipMode, 0); }},
        {"a waiting message hides its window",
         MODE_REPLAY,
         WaitingWithWindow,
         1,
         true,
         {MODE_WINDOW_HIDDEN, MODE_REPLAY, U, U, 0, 1},
         None},
        {"a picture message hides its window",
         MODE_PICTURE_MESSAGE_ALT,
         WaitingWithWindow,
         1,
         true,
         {MODE_WINDOW_HIDDEN, MODE_PICTURE_MESSAGE_ALT, U, U, 0, 1},
         None},
        {"not while the text is revealed",
         MODE_MESSAGE,
         [] { Slot(FX_MESSAGE_WINDOW).kind = 1; },
         1,
         true,
         {MODE_MESSAGE, U, U, U, 0, 0},
         None},
        {"not without the window",
         MODE_MESSAGE,
         [] { g_ClickWait = 1; },
         1,
         true,
         {MODE_MESSAGE, U, U, U, 0, 1},
         None},
        {"the hidden window comes back",
         MODE_WINDOW_HIDDEN,
         [] { g_ReturnMode = MODE_CHOICE_3; },
         1,
         true,
         {MODE_CHOICE_3, MODE_CHOICE_3, U, U, 0, 0},
         None},
        {"menu without a right-click script",
         MODE_MENU,
         None,
         1,
         true,
         {MODE_MENU, U, U, U, 0, 0},
         None},
        {"menu with its right-click script",
         MODE_MENU_ALT,
         SetLabel,
         1,
         true,
         {MODE_BUSY, U, LABEL, 0, 1, 0},
         [] { EXPECT_EQ(g_CommandCounter, 0); }},
        {"gallery with its right-click script",
         MODE_GALLERY_MENU,
         SetLabel,
         1,
         true,
         {MODE_MENU_FADE, U, LABEL, FX_FADE_PICTURE, 0, 0},
         [] {
             EXPECT_EQ(Slot(FX_FADE_PICTURE).kind, EFFECT_BLACKOUT_LOAD);
             EXPECT_EQ(Slot(FX_FADE_PICTURE).speed, 4500);
             // Unlike the unlock menu and the bonus view, whose fades carry the current clock
             // value, this jump leaves a start time of 0.
             EXPECT_EQ(g_EffectStartTime, 0);
             EXPECT_EQ(g_CommandCounter, 0);
         }},
        {"gallery without one",
         MODE_GALLERY_MENU,
         None,
         1,
         true,
         {MODE_GALLERY_MENU, U, U, U, 0, 0},
         None},
        {"choice while skipping ends skip and its indicator",
         MODE_CHOICE_2,
         [] {
             // Skip mode takes the whole click here: the mode stays MODE_CHOICE_2 and the window
             // is not hidden. The result is still true, where a message mode ending its skip
             // returns false.
             g_SkipMode = 1;
             g_HoverHighlight.kind = 1;
         },
         1,
         true,
         {MODE_CHOICE_2, U, U, U, 0, 0},
         [] {
             EXPECT_EQ(g_SkipMode, 0);
             EXPECT_EQ(g_HoverHighlight.kind, 0);
         }},
        {"choice hides the window",
         MODE_CHOICE_4B,
         None,
         1,
         true,
         {MODE_WINDOW_HIDDEN, MODE_CHOICE_4B, U, U, 0, 0},
         None},
        {"single answer hides the window",
         MODE_CHOICE_1,
         None,
         1,
         true,
         {MODE_WINDOW_HIDDEN, MODE_CHOICE_1, U, U, 0, 0},
         None},
        {"second single answer takes no right click",
         MODE_CHOICE_1B,
         None,
         1,
         true,
         {MODE_CHOICE_1B, U, U, U, 0, 0},
         None},
        {"unlock menu with its script",
         MODE_UNLOCK_MENU,
         [] {
             SetLabel();
             // The label alone is not enough in this mode. The next row sets it without a click
             // wait and expects nothing to happen.
             g_ClickWait = 1;
             Slot(FX_HIGHLIGHT).kind = 1;
         },
         1,
         true,
         {MODE_UNLOCK_MENU, U, LABEL, FX_FADE_PICTURE, 0, 0},
         [] {
             ExpectFadeNow(EFFECT_BLACKOUT_LOAD_END);
             EXPECT_EQ(Slot(FX_HIGHLIGHT).kind, 0);
         }},
        {"unlock menu before its wait",
         MODE_UNLOCK_MENU,
         SetLabel,
         1,
         true,
         {MODE_UNLOCK_MENU, U, U, U, 0, 0},
         None},
        {"bonus view back to script 1 when no script was kept",
         MODE_VIEW,
         [] { g_ClickWait = 1; },
         1,
         true,
         {MODE_LOADING, U, 1, FX_FADE_PICTURE, 0, 0},
         [] {
             ExpectFadeNow(EFFECT_FADE_IN);
             EXPECT_EQ(g_CommandCounter, 0);
         }},
        {"bonus view back to the kept script",
         MODE_VIEW,
         [] {
             // A wait of 2 goes straight to 0 here, while MODE_CLICK_WAIT takes it from 2 to 1.
             // The kept number 7 becomes the script number; with 0 kept, the row above expects
             // script 1.
             g_ClickWait = 2;
             g_PendingLoadSlot = 7;
         },
         1,
         true,
         {MODE_LOADING, U, 7, FX_FADE_PICTURE, 0, 0},
         None},
        {"bonus view before its wait", MODE_VIEW, None, 1, true, {MODE_VIEW, U, U, U, 0, 0}, None},
        {"click wait counts down",
         MODE_CLICK_WAIT,
         [] { g_ClickWait = 2; },
         1,
         true,
         {MODE_CLICK_WAIT, U, U, U, 0, 1},
         None},
        {"click wait ends",
         MODE_CLICK_WAIT,
         [] { g_ClickWait = 1; },
         1,
         true,
         {MODE_CLICK_WAIT, U, U, 0, 1, 0},
         None},
        {"movie ends",
         MODE_MOVIE,
         [] { g_ClickWait = 1; },
         1,
         true,
         {MODE_MOVIE, U, U, U, 1, 0},
         [] { EXPECT_EQ(g_RenderEnabled.load(), 1); }},
        {"icon menu cancel",
         MODE_ICON_MENU_CANCEL,
         [] { g_ClickWait = 3; },
         1,
         true,
         {MODE_ICON_MENU_CHOSEN, U, 11, FX_FADE_PICTURE, 1, 0},
         None},
        {"a mode without a right click",
         MODE_BUSY,
         WaitingWithWindow,
         1,
         true,
         {MODE_BUSY, U, U, U, 0, 1},
         None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before the setup, since it zeroes the click wait, skip and auto values that
        // setups fill in. It also makes the rows independent of their order.
        Reset(c.mode);
        c.setup();
        bool result = false;
        for (int i = 0; i < c.clicks; ++i) {
            result = HandleRightClick(400, 300);
        }
        EXPECT_EQ(result, c.result);
        ExpectAfter(c.after);
        c.check();
    }
}

TEST_F(RightClickTest, LeavingTheBacklogPutsTheWindowArtBack) {
    const int32_t savedWidth = g_LayerWidth;
    const int32_t savedHeight = g_LayerHeight;
    const size_t savedBytes = g_LayerBytes;
    uint8_t* const savedSystem = g_SystemImage;
    uint8_t* const savedOverlay = g_OverlayImage;
    // 4 x 2 pixels at 3 bytes give 24 bytes. The system image starts as one constant and the
    // overlay counts from 1 to 24, so a copy that is short or shifted fails the comparison below.
    std::vector<uint8_t> system(24, 0x11);
    std::vector<uint8_t> overlay(24);
    for (size_t i = 0; i < overlay.size(); ++i) {
        overlay[i] = static_cast<uint8_t>(i + 1);
    }
    g_LayerWidth = 4;
    g_LayerHeight = 2;
    g_LayerBytes = 24;
    g_SystemImage = system.data();
    g_OverlayImage = overlay.data();
    Reset(MODE_BACKLOG);
    // Set after Reset, which would put it back to -1. It is the mode the click has to restore.
    g_ReturnMode = MODE_MESSAGE;
    g_BacklogView = 3;
    EXPECT_TRUE(HandleRightClick(10, 10));
    EXPECT_EQ(system, overlay);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(g_BacklogView, 0);
    // The two vectors die with this test, so the globals must stop pointing into them. The checks
    // above are EXPECTs, which do not return early, so these lines run even after a failure.
    g_LayerWidth = savedWidth;
    g_LayerHeight = savedHeight;
    g_LayerBytes = savedBytes;
    g_SystemImage = savedSystem;
    g_OverlayImage = savedOverlay;
}

TEST_F(RightClickTest, TheWheelAtTheLastViewAsksAgainNextTime) {
    // No view follows the current one: each turn towards the player finds the last view and
    // leaves one click to wait for, so the next turn asks again.
    Reset(MODE_VIEW);
    // One call takes the wait from 2 to 1 and not to 0, which would count as the wait being over.
    g_ClickWait = 2;
    HandleWheelDown();
    EXPECT_EQ(g_ClickWait.load(), 1);
    for (int turn = 0; turn < 3; ++turn) {
        // These turns go through the window procedure, so the routing of a wheel event with a
        // negative amount is covered as well as the handler.
        WindowEvent ev;
        ev.type = WEV_WHEEL;
        ev.a = -120;
        MainWindowProc(ev);
        EXPECT_EQ(g_ClickWait.load(), 1);
        EXPECT_EQ(g_ResumeScript.load(), 0);
    }
    // Outside the bonus view the turn is not the view's.
    Reset(MODE_MESSAGE);
    // A value of 1 would drop to 0 if the handler counted it down in this mode.
    g_ClickWait = 1;
    HandleWheelDown();
    EXPECT_EQ(g_ClickWait.load(), 1);
}

} // namespace

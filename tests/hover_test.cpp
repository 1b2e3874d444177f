// Hover dispatch: the window buttons that light per mode column, the answers and menu entries
// with one hover sound per change, the menu data's indices checked before they are read, and
// the wide screen's side bars where nothing changes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "input/hover.h"
#include "input/window_buttons.h"
#include "platform/window.h"
#include "render/effects.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "screens/menu_records.h"
#include "screens/window_layout.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "support/built_in_buttons.h"
#include "support/sound_fixture.h"
#include "text/message_records.h"

namespace {

// Returns a reference into the live table, so a test can set up a slot through it and later read
// what UpdateHover wrote there. The number must be a valid slot index.
EffectSlot& Slot(int n) {
    return g_EffectSlots[n];
}

// Moves the pointer the way the platform layer reports it: one mouse move goes into the event
// queue, then polling until the queue is empty takes it in. Draining fully leaves no event behind
// for the next step. The same ev serves as input and as the poll's output.
void PointerTo(int x, int y) {
    WindowEvent ev;
    ev.type = WEV_MOUSE_MOVE;
    ev.x = x;
    ev.y = y;
    WindowInjectEvent(ev);
    while (WindowPollEvent(&ev)) {
    }
}

// The built-in layout's buttons and the side-menu lock; each lit look is told apart by its
// source (1000 + record, 2000 + record).
void DefaultButtons() {
    SetBuiltInButtons(1000);
    g_WindowButtons[WB_SIDE_LOCK] = {10, 10, 20, 20, 0, 0, 1000 + WB_SIDE_LOCK, 0, 1, 0, 0, 0};
}

void ResetHoverState() {
    // The effect slots, buttons, flags, counters and bonus table are plain global arrays that
    // would otherwise carry one case's settings into the next. A zero kind or enabled field means
    // off, so clearing the memory turns everything off.
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
    std::memset(g_GameFlags, 0, sizeof g_GameFlags);
    std::memset(g_Counters, 0, sizeof g_Counters);
    std::memset(g_BonusTable, 0, sizeof g_BonusTable);
    ClearMenuTables();
    ClearMessageHistory();
    WindowClearInputState();
    g_GameMode = MODE_MESSAGE;
    g_ClickWait = 0;
    g_SkipMode = 0;
    g_SystemLock = 0;
    g_BacklogView = 0;
    // Entries are numbered from 0, so "no entry" has to be -1. Starting at 0 would make the first
    // hover over entry 0 look like no change, and its sound would be missing.
    g_LastHoverItem = -1;
    // At 800 by 600 with the wide screen off and no border, pointer coordinates are also picture
    // coordinates, so tests can aim with the layout's own numbers.
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    g_FullScreen = 0;
    g_WideScreen = 0;
    g_WideBorder = 0.0f;
    g_MovieMenuOption = 0;
    g_SkipAll = 0;
    g_MenuObjectsVisible = 0;
}

// The point in the middle of a window button.
void PointAtButton(int record) {
    // Reads the record when called, so the button must already be filled in. For the side-menu
    // lock at x 10 with width 20 this gives 10 + 20 / 2 = 20, inside its columns 10 to 29.
    const WindowButton& b = g_WindowButtons[record];
    PointerTo(b.x + b.w / 2, b.y + b.h / 2);
}

class HoverTest : public ::testing::Test {
  protected:
    // The state is global to the test program, so it is reset both before a test, whatever ran
    // earlier, and after it, for the tests of other suites.
    void SetUp() override { ResetHoverState(); }
    void TearDown() override { ResetHoverState(); }
};

// What the highlight shows after the hover: off, or on at (x, y) with source x.
struct Lit {
    bool on;
    int32_t x;
    int32_t y;
    int32_t sourceX;
};
// With `on` false the place and source are not compared, so their zeros carry no meaning.
constexpr Lit OFF = {false, 0, 0, 0};
// Builds the expected highlight from the button's own record: its place on screen and the source
// column of its lit look.
Lit Button(int record) {
    const WindowButton& b = g_WindowButtons[record];
    return {true, b.x, b.y, b.hoverX};
}

struct ButtonCase {
    const char* name;
    int32_t mode;
    // Becomes g_ClickWait: true when the message is complete and waits for a click, false while it
    // is still being revealed.
    bool waiting;
    // Becomes the id of FX_SECOND_OVERLAY. While it is 0 the save and load buttons tested in the
    // message modes and in the second choices stay dark; the first choices and the single answers
    // light them regardless.
    bool typed;
    int pointed; // the window button under the pointer (-1: set by `prepare`)
    std::function<void()> prepare;
    // Called after the hover, so it sees the button table as `prepare` left it.
    std::function<Lit()> expect;
};

// Stands in where a case needs no preparation. The loops call `prepare` without testing it, and
// calling an empty std::function throws.
void None() {}
void Voice() {
    // Record 0 is the live message, the one the window's VOICE button looks at; the backlog looks
    // at the viewed record instead.
    g_MessageHistory[0].voiceIndex = 3;
}

TEST_F(HoverTest, WindowButtonsLightPerModeColumn) {
    // Returns a function rather than a Lit because the table below is built before DefaultButtons
    // has run. Calling Button here would read the cleared records; the inner lambda keeps the
    // record number and reads the button only when the case is checked.
    const auto lit = [](int record) { return [record] { return Button(record); }; };
    const auto off = [] { return OFF; };
    const std::vector<ButtonCase> cases = {
        // The message modes: every button but VOICE waits for the message's clicks.
        {"message waiting, typed: SAVE", MODE_MESSAGE, true, true, WB_SAVE, None, lit(WB_SAVE)},
        {"message waiting, typed: QLOAD", MODE_MESSAGE, true, true, WB_QLOAD, None, lit(WB_QLOAD)},
        {"message waiting, untyped: SAVE stays dark", MODE_MESSAGE, true, false, WB_SAVE, None,
         off},
        {"message waiting, untyped: QSAVE stays dark", MODE_MESSAGE, true, false, WB_QSAVE, None,
         off},
        {"message waiting, untyped: OPTION", MODE_MESSAGE, true, false, WB_OPTION, None,
         lit(WB_OPTION)},
        {"replay waiting: ERASE", MODE_REPLAY, true, false, WB_ERASE, None, lit(WB_ERASE)},
        {"message waiting: EXIT", MODE_MESSAGE, true, false, WB_EXIT, None, lit(WB_EXIT)},
        {"reveal: VOICE with a voice", MODE_MESSAGE, false, true, WB_VOICE, Voice, lit(WB_VOICE)},
        {"reveal: VOICE without a voice", MODE_MESSAGE, false, true, WB_VOICE, None, off},
        {"reveal: SKIP stays dark", MODE_MESSAGE, false, true, WB_SKIP, Voice, off},
        {"reveal: AUTO stays dark", MODE_MESSAGE, false, true, WB_AUTO, Voice, off},
        {"reveal: ERASE stays dark", MODE_MESSAGE, false, true, WB_ERASE, Voice, off},
        {"reveal: SAVE stays dark", MODE_MESSAGE, false, true, WB_SAVE, Voice, off},
        {"message under the system lock", MODE_MESSAGE, true, true, WB_SAVE,
         [] { g_SystemLock = 1; }, off},
        // Choices 9-11 and the single answer: always.
        {"choice: SAVE untyped", MODE_CHOICE_2, false, false, WB_SAVE, None, lit(WB_SAVE)},
        {"choice: QSAVE untyped", MODE_CHOICE_4, false, false, WB_QSAVE, None, lit(WB_QSAVE)},
        {"choice: ERASE", MODE_CHOICE_3, false, false, WB_ERASE, None, lit(WB_ERASE)},
        {"single answer: EXIT", MODE_CHOICE_1, false, false, WB_EXIT, None, lit(WB_EXIT)},
        {"second single answer: LOAD", MODE_CHOICE_1B, false, false, WB_LOAD, None, lit(WB_LOAD)},
        {"choice: VOICE with a voice", MODE_CHOICE_2, false, false, WB_VOICE, Voice, lit(WB_VOICE)},
        // Choices 33-35: the save buttons want a typed bar.
        {"second choice untyped: SAVE stays dark", MODE_CHOICE_3B, false, false, WB_SAVE, None,
         off},
        {"second choice untyped: QLOAD stays dark", MODE_CHOICE_2B, false, false, WB_QLOAD, None,
         off},
        {"second choice typed: SAVE", MODE_CHOICE_3B, false, true, WB_SAVE, None, lit(WB_SAVE)},
        {"second choice untyped: SKIP", MODE_CHOICE_4B, false, false, WB_SKIP, None, lit(WB_SKIP)},
        {"no window buttons in a menu", MODE_MENU, true, true, WB_SAVE, None, off},
        // The chart button lights as its fixed strip.
        {"message: chart button", MODE_MESSAGE, true, false, -1,
         [] {
             // The chart button takes its rectangle from the effect slot: 450 lies in columns 415
             // to 486 and 580 in rows 574 to 593. In a message its window button record must be
             // enabled as well, which the next case leaves out to get a dark button.
             g_WindowButtons[WB_CHART].enabled = 1;
             Slot(FX_CHART_BUTTON) = EffectSlot{415, 574, 0, 0, 72, 20, 0, 0, 1, 0};
             PointerTo(450, 580);
         },
         [] {
             return Lit{true, 415, 574, 469};
         }},
        {"message: chart button without its record", MODE_MESSAGE, true, false, -1,
         [] {
             Slot(FX_CHART_BUTTON) = EffectSlot{415, 574, 0, 0, 72, 20, 0, 0, 1, 0};
             PointerTo(450, 580);
         },
         off},
        {"choice: chart button without its record", MODE_CHOICE_2, false, false, -1,
         [] {
             // The same slot and pointer as the dark message case, again without the record
             // enabled, but here the button lights: the choices go by the slot alone.
             Slot(FX_CHART_BUTTON) = EffectSlot{415, 574, 0, 0, 72, 20, 0, 0, 1, 0};
             PointerTo(450, 580);
         },
         [] {
             return Lit{true, 415, 574, 469};
         }},
        // The side-menu lock shows its locked or unlocked look.
        {"lock unlocked", MODE_MESSAGE, false, false, WB_SIDE_LOCK, None, lit(WB_SIDE_LOCK)},
        {"lock locked", MODE_MESSAGE, false, false, WB_SIDE_LOCK,
         [] { g_WindowButtons[WB_SIDE_LOCK].extra2 = 1; },
         [] {
             // The locked look lies 20 source pixels to the right of the unlocked one, which is
             // the width DefaultButtons gives this button.
             return Lit{true, 10, 10, 1000 + WB_SIDE_LOCK + 20};
         }},
        // In the choices ERASE lights and the test goes on; in a message it ends the test.
        {"choice: a later button over ERASE wins", MODE_CHOICE_2, false, false, WB_SKIP,
         [] {
             g_WindowButtons[WB_ERASE] = g_WindowButtons[WB_SKIP];
             // The copy also brought SKIP's source column along. ERASE gets a different one back,
             // because with equal rectangles the source is all that tells which button lit.
             g_WindowButtons[WB_ERASE].hoverX = 1007;
         },
         lit(WB_SKIP)},
        {"message: ERASE over a later button wins", MODE_MESSAGE, true, false, WB_SKIP,
         [] {
             g_WindowButtons[WB_ERASE] = g_WindowButtons[WB_SKIP];
             g_WindowButtons[WB_ERASE].hoverX = 1007;
         },
         [] {
             // The place is SKIP's, copied into ERASE, while source 1007 shows that ERASE lit and
             // that SKIP did not replace it afterwards.
             return Lit{true, 735, 551, 1007};
         }},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the reset clears the buttons and puts the mode back to MODE_MESSAGE,
        // so the layout and the case's mode come after it. `prepare` follows the defaults so that
        // it can override them, and the pointer goes last because it aims at the final rectangles.
        ResetHoverState();
        DefaultButtons();
        g_GameMode = c.mode;
        g_ClickWait = c.waiting ? 1 : 0;
        // The window and its bar are both on for each case. With the bar's kind at 0 the hover
        // would leave the highlight untouched and the table would test nothing.
        Slot(FX_MESSAGE_WINDOW).kind = 1;
        Slot(FX_SECOND_OVERLAY).kind = 1;
        Slot(FX_SECOND_OVERLAY).id = c.typed ? 1 : 0;
        c.prepare();
        if (c.pointed >= 0) {
            PointAtButton(c.pointed);
        }
        UpdateHover();
        const Lit want = c.expect();
        const EffectSlot& hl = g_HoverHighlight;
        // An ASSERT leaves the whole test, so a case with the wrong on or off state also ends the
        // cases after it; a wrong place or source only fails its own case.
        ASSERT_EQ(hl.kind != 0, want.on);
        if (want.on) {
            EXPECT_EQ(hl.p0, want.x);
            EXPECT_EQ(hl.p1, want.y);
            EXPECT_EQ(hl.p2, want.sourceX);
            EXPECT_EQ(hl.level, 255);
        }
    }
}

TEST_F(HoverTest, SkipModeAndTheHiddenBarLeaveTheHighlightAlone) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"skip mode shows the skip indicator", [] { g_SkipMode = 1; }},
        {"no window bar", [] { Slot(FX_SECOND_OVERLAY).kind = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHoverState();
        DefaultButtons();
        g_ClickWait = 1;
        Slot(FX_SECOND_OVERLAY).kind = 1;
        // A highlight already lit, with source 136. The pointer then goes to SAVE, whose source is
        // 1000 + WB_SAVE, so kind 1 with 136 afterwards shows that the hover neither cleared the
        // highlight nor moved it.
        g_HoverHighlight = EffectSlot{735, 551, 136, 0, 24, 24, 255, 0, 1, 0};
        // Must come after the bar is switched on above, since the second case switches it off
        // again.
        c.prepare();
        PointAtButton(WB_SAVE);
        UpdateHover();
        EXPECT_EQ(g_HoverHighlight.kind, 1);
        EXPECT_EQ(g_HoverHighlight.p2, 136);
    }
}

TEST_F(HoverTest, TheSideMenuFollowsThePointerInTheWindowModes) {
    DefaultButtons();
    // The menu's area covers columns 700 to 789 and rows 400 to 549, so (750, 450) is inside it
    // and (100, 100) is outside.
    g_WindowButtons[WB_SIDE_MENU] = {700, 400, 90, 150, 0, 0, 0, 0, 1, 0, 0, 1};
    // Makes QSAVE a member of the side menu: its button is enabled while the pointer is over the
    // menu's area and disabled once the pointer has left.
    g_SideMenuMembers[WB_QSAVE] = 1;
    g_ModeFlagButton.level = 255;
    Slot(FX_SECOND_OVERLAY).kind = 1;
    Slot(FX_SECOND_OVERLAY).id = 1;
    for (const int32_t mode : {MODE_MESSAGE, MODE_CHOICE_2, MODE_CHOICE_2B, MODE_CHOICE_1}) {
        SCOPED_TRACE(mode);
        g_GameMode = mode;
        PointerTo(750, 450);
        UpdateHover();
        EXPECT_EQ(g_WindowButtons[WB_QSAVE].enabled, 1);
        EXPECT_EQ(g_WindowButtons[WB_SIDE_MENU].extra1, 1);
        EXPECT_EQ(g_ModeFlagButton.level, 0) << "the button hover darkens the mode-flag button";
        PointerTo(100, 100);
        UpdateHover();
        EXPECT_EQ(g_WindowButtons[WB_QSAVE].enabled, 0);
    }
    // ResetHoverState does not name these two, so the test clears them itself. The checks above
    // are EXPECTs, which do not leave the function, so this runs even after a failure.
    std::memset(g_SideMenuMembers, 0, sizeof g_SideMenuMembers);
    g_ModeFlagButton = EffectSlot{};
}

TEST_F(HoverTest, SideBarsOfTheWideScreenChangeOnlyTheStoredPointer) {
    DefaultButtons();
    g_FullScreen = 1;
    g_WideScreen = 1;
    g_WideBorder = 160.0f;
    g_ClickWait = 1;
    Slot(FX_SECOND_OVERLAY).kind = 1;
    Slot(FX_SECOND_OVERLAY).id = 1;
    // Distinct values in a lit highlight, so that any rewrite or clearing by the hover would show.
    g_HoverHighlight = EffectSlot{1, 2, 3, 4, 5, 6, 255, 0, 1, 0};
    // The picture is drawn at 1.2 times its size behind a border of 160, so it spans columns 160
    // to 1119: 100 lies in the left bar and 1200 in the right. By the same rule SAVE's middle 528
    // lands at 528 * 1.2 + 160, about 793.
    for (const int x : {100, 1200}) {
        PointerTo(x, 700);
        UpdateHover();
        EXPECT_EQ(g_PointerX, x);
        EXPECT_EQ(g_PointerY, 700);
        EXPECT_EQ(g_HoverHighlight.kind, 1);
        EXPECT_EQ(g_HoverHighlight.p0, 1);
    }
    // Inside the picture the point is mapped: SAVE's middle (528, 584) is at (793, 700).
    PointerTo(793, 700);
    UpdateHover();
    EXPECT_EQ(g_HoverHighlight.kind, 1);
    EXPECT_EQ(g_HoverHighlight.p2, 1000 + WB_SAVE);
}

TEST_F(HoverTest, MenuEntriesLightOnlyWithTheirConditionsInRange) {
    struct Case {
        const char* name;
        int32_t mode;
        MenuItem item;
        std::function<void()> prepare;
        bool lit;
    };
    // Every entry has the same rectangle and lit source (300, 310); only the condition varies. The
    // mode decides what a and b mean: a flag number, a counter number and its limit, or a row and
    // entry of the bonus table.
    const auto entry = [](int32_t kind, int32_t a, int32_t b) {
        return MenuItem{100, 100, 50, 20, 0, 0, 300, 310, kind, 4, a, b};
    };
    // A counter must exceed its limit: 5 lights against 4 but not against 5. The counter number
    // past the end is paired with limit -1, which even a zero would exceed, so only the index
    // check can keep it dark. A kind 1 entry of the unlock menu has no condition, so its -5
    // indices do no harm and it lights.
    const std::vector<Case> cases = {
        {"flag set", MODE_FLAG_MENU, entry(1, 5, 0), [] { g_GameFlags[5] = 1; }, true},
        {"flag clear", MODE_FLAG_MENU_ALT, entry(1, 5, 0), None, false},
        {"flag number past the flags", MODE_FLAG_MENU, entry(1, GAME_FLAG_COUNT, 0), None, false},
        {"negative flag number", MODE_FLAG_MENU, entry(1, -1, 0), None, false},
        {"counter past its limit", MODE_COUNTER_MENU, entry(1, 3, 4), [] { g_Counters[3] = 5; },
         true},
        {"counter at its limit", MODE_COUNTER_MENU, entry(1, 3, 5), [] { g_Counters[3] = 5; },
         false},
        {"counter number past the counters", MODE_COUNTER_MENU, entry(1, COUNTER_COUNT, -1), None,
         false},
        {"unlocked extra", MODE_UNLOCK_MENU, entry(2, 1, 7), [] { g_BonusTable[1][7] = 1; }, true},
        {"locked extra", MODE_UNLOCK_MENU, entry(0x20, 1, 7), None, false},
        {"bonus row past the table", MODE_UNLOCK_MENU, entry(2, BONUS_ROWS, 7), None, false},
        {"bonus entry past the row", MODE_UNLOCK_MENU, entry(2, 0, BONUS_ENTRIES), None, false},
        {"plain jump of the unlock menu", MODE_UNLOCK_MENU, entry(1, -5, -5), None, true},
        {"script menu entry", MODE_MENU, entry(1, 0, 0), None, true},
        {"script menu entry without a kind", MODE_MENU, entry(0, 0, 0), None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHoverState();
        g_GameMode = c.mode;
        g_ClickWait = 1;
        g_MenuItems[0] = c.item;
        c.prepare();
        PointerTo(120, 110);
        UpdateHover();
        const EffectSlot& strip = Slot(FX_HIGHLIGHT);
        ASSERT_EQ(strip.kind != 0, c.lit);
        if (c.lit) {
            EXPECT_EQ(strip.p0, 100);
            EXPECT_EQ(strip.p2, 300);
            EXPECT_EQ(strip.p3, 310);
        }
    }
}

TEST_F(HoverTest, OtherModesLightTheirOwnParts) {
    struct Case {
        const char* name;
        int32_t mode;
        std::function<void()> prepare;
        int x;
        int y;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"picture button under the pointer", MODE_PICTURE_MESSAGE,
         [] { Slot(FX_PICTURE_MESSAGE) = EffectSlot{600, 500, 0, 0, 100, 40, 0, 0, 1, 0}; }, 650,
         520, [] { EXPECT_EQ(Slot(FX_PICTURE_MESSAGE).p3, 230); }},
        {"picture button beside the pointer", MODE_PICTURE_MESSAGE,
         [] { Slot(FX_PICTURE_MESSAGE) = EffectSlot{600, 500, 0, 230, 100, 40, 0, 0, 1, 0}; }, 500,
         520, [] { EXPECT_EQ(Slot(FX_PICTURE_MESSAGE).p3, 200); }},
        {"backlog voice of the viewed record", MODE_BACKLOG,
         [] {
             // The view number picks the history record whose voice is offered, here record 2 and
             // not the live record 0.
             g_BacklogView = 2;
             g_MessageHistory[2].voiceIndex = 9;
         },
         750, 460,
         [] {
             const EffectSlot& hl = g_HoverHighlight;
             EXPECT_EQ(hl.kind, 1);
             EXPECT_EQ(hl.p0, 743);
             EXPECT_EQ(hl.p1, 454);
             EXPECT_EQ(hl.p2, 206);
             EXPECT_EQ(hl.p3, 272);
         }},
        {"backlog voice of a record without one", MODE_BACKLOG,
         [] {
             // The voice sits on record 0 while record 2 is viewed, and the highlight starts out
             // lit. It must go dark, which would fail if the hover looked at the live message or
             // merely left the highlight alone.
             g_BacklogView = 2;
             g_MessageHistory[0].voiceIndex = 9;
             g_HoverHighlight.kind = 1;
         },
         750, 460, [] { EXPECT_EQ(g_HoverHighlight.kind, 0); }},
        {"movie menu shows under the pointer", MODE_TEMP_MOVIE,
         [] { g_MenuObjects[0] = MenuObject{0, 500, 800, 100, 0, 0, 0, 0, 1, 0, 0, 0}; }, 400, 550,
         [] {
             EXPECT_EQ(Slot(FX_PARTS_FADE).level, 255);
             EXPECT_EQ(g_MenuObjectsVisible, 1);
         }},
        {"movie menu hides away from the pointer", MODE_TEMP_MOVIE_ALT,
         [] {
             // Starts with the menu fully shown. Its object covers rows 500 to 599, so a pointer
             // at row 100 is away from it and the menu must hide.
             g_MenuObjects[0] = MenuObject{0, 500, 800, 100, 0, 0, 0, 0, 1, 0, 0, 0};
             Slot(FX_PARTS_FADE).level = 255;
             g_MenuObjectsVisible = 1;
         },
         400, 100,
         [] {
             EXPECT_EQ(Slot(FX_PARTS_FADE).level, 0);
             EXPECT_EQ(g_MenuObjectsVisible, 0);
         }},
        {"movie menu kept by its option", MODE_TEMP_MOVIE, [] { g_MovieMenuOption = 1; }, 400, 100,
         [] { EXPECT_EQ(g_MenuObjectsVisible, 1); }},
        {"the skip switch in force stays dark", MODE_TEMP_MOVIE,
         [] {
             // With g_SkipAll at 1 the kind 4 entry is the state already in force, so it offers
             // nothing and stays dark. The next case has the same flag and rectangle but kind 2,
             // and that one lights.
             g_SkipAll = 1;
             g_MenuItems[0] = MenuItem{100, 100, 50, 20, 0, 0, 300, 310, 4, 0, 0, 0};
         },
         120, 110, [] { EXPECT_EQ(Slot(FX_HIGHLIGHT).kind, 0); }},
        {"the other skip switch lights", MODE_TEMP_MOVIE,
         [] {
             g_SkipAll = 1;
             g_MenuItems[0] = MenuItem{100, 100, 50, 20, 0, 0, 300, 310, 2, 0, 0, 0};
         },
         120, 110, [] { EXPECT_EQ(Slot(FX_HIGHLIGHT).kind, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHoverState();
        g_GameMode = c.mode;
        c.prepare();
        PointerTo(c.x, c.y);
        UpdateHover();
        c.check();
    }
}

// The hover sound, heard through the engine's sound trace.
class HoverSoundTest : public SoundEngineFixture {
  protected:
    // The sound engine comes up before the hover state is reset and goes down after it in
    // TearDown, so both resets run while the engine is there. An override replaces the base SetUp,
    // hence the explicit call.
    void SetUp() override {
        SoundEngineFixture::SetUp();
        ResetHoverState();
    }
    void TearDown() override {
        ResetHoverState();
        SoundEngineFixture::TearDown();
    }
    int HoverSounds() const {
        int n = 0;
        for (const std::string& line : lines_) {
            // rfind with position 0 can only match at the start of the line, so this is a prefix
            // test. The space after system1 keeps longer names with the same beginning out of the
            // count.
            n += line.rfind("start system1 ", 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(HoverSoundTest, OneSoundEachTimeThePointedEntryChanges) {
    struct Step {
        int x;
        int y;
    };
    struct Case {
        const char* name;
        int32_t mode;
        std::function<void()> prepare;
        std::vector<Step> path;
        int sounds;
    };
    // Two entries that share their columns and differ in rows, 100 to 119 and 200 to 219; the
    // points `first` and `second` below fall one in each, and `away` in neither.
    const auto twoEntries = [] {
        g_MenuItems[0] = MenuItem{100, 100, 50, 20, 0, 0, 300, 310, 1, 4, 0, 0};
        g_MenuItems[1] = MenuItem{100, 200, 50, 20, 0, 0, 300, 330, 1, 5, 0, 0};
    };
    const Step first = {120, 110};
    const Step second = {120, 210};
    const Step away = {500, 10};
    const Step row0 = {400, 505};
    const Step row1 = {400, 537};
    // A sound is due when the pointer enters an entry other than the last one. In the script
    // menu's path that is first, second, and second again after `away`, so 3: staying is silent,
    // leaving is silent, but coming back counts as a change.
    const std::vector<Case> cases = {
        {"script menu",
         MODE_MENU,
         twoEntries,
         {first, first, first, second, second, away, away, second},
         3},
        {"unlock menu", MODE_UNLOCK_MENU, twoEntries, {first, first, second, away, first}, 3},
        {"window rows of a choice",
         MODE_CHOICE_3,
         None,
         {row0, row0, row1, row1, row0, away, row0},
         4},
        {"plates of a choice",
         MODE_CHOICE_2,
         [] {
             // Switches the choice from the window's rows to plates, whose rectangles come from
             // the menu objects. Row 120 is on the first plate (100 to 147) and 180 on the second
             // (160 to 207), while the move from 120 to 121 stays on one plate and is silent.
             Slot(FX_CHOICE_PANEL).kind = 1;
             g_MenuObjects[0] = MenuObject{68, 100, 664, 48, 0, 0, 0, 0, 1, 0, 0, 0};
             g_MenuObjects[1] = MenuObject{68, 160, 664, 48, 0, 0, 0, 0, 1, 0, 0, 0};
         },
         {{400, 120}, {400, 121}, {400, 180}, {400, 180}, {400, 120}},
         3},
        {"flag menu is silent",
         MODE_FLAG_MENU,
         [] {
             g_MenuItems[0] = MenuItem{100, 100, 50, 20, 0, 0, 300, 310, 1, 4, 2, 0};
             // The flag is set so that the entry really can light; otherwise the silence would
             // prove nothing.
             g_GameFlags[2] = 1;
         },
         {first, away, first},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHoverState();
        // The trace keeps growing across cases, so it is emptied after the reset to count only
        // this case's sounds.
        lines_.clear();
        g_GameMode = c.mode;
        g_ClickWait = 1;
        c.prepare();
        for (const Step& s : c.path) {
            PointerTo(s.x, s.y);
            UpdateHover();
        }
        EXPECT_EQ(HoverSounds(), c.sounds) << Lines();
    }
}

TEST_F(HoverSoundTest, AnswerStripFollowsTheRows) {
    g_GameMode = MODE_CHOICE_2;
    PointerTo(400, 537);
    UpdateHover();
    // Refers to the slot itself, so the checks after each later UpdateHover see fresh values.
    const EffectSlot& strip = Slot(FX_HIGHLIGHT);
    EXPECT_EQ(strip.kind, 1);
    // Rows are 32 high: pointer row 537 falls in the strip from 520 to 551, which is answer 1.
    EXPECT_EQ(strip.p1, 520);
    EXPECT_EQ(strip.p4, 800);
    EXPECT_EQ(strip.p5, 32);
    EXPECT_EQ(g_LastHoverItem, 1);
    // The top edge of the first row belongs to no answer.
    PointerTo(400, 488);
    UpdateHover();
    EXPECT_EQ(strip.kind, 0);
    // Going back to -1 along with the strip is what makes a return to the same answer sound again.
    EXPECT_EQ(g_LastHoverItem, -1);
    // The smaller layout has its own rows and a strip as wide as its screen: pointer row 420 falls
    // in the one starting at 418. TearDown's reset brings the 800 by 600 size back.
    g_ScreenWidth = 640;
    g_ScreenHeight = 480;
    PointerTo(300, 420);
    UpdateHover();
    EXPECT_EQ(strip.kind, 1);
    EXPECT_EQ(strip.p1, 418);
    EXPECT_EQ(strip.p3, 320);
    EXPECT_EQ(strip.p4, 640);
}

} // namespace

// The mode, window-fade text and page commands: their results, the modes "SetMode" sets up,
// the picture-message buttons and the way back from them, the window-fade band and its text
// by style, hold and Ctrl, and the fades that the overlays step runs for them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/effect_timing.h"
#include "render/effects.h"
#include "render/overlays.h"
#include "save/settings.h"
#include "screens/menu_records.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "tests/message_fixture.h"
#include "tests/support/effect_fixture.h"

namespace {

// Drives the script commands by name through RunCommandForTest and then steps the clock and
// UpdateOverlays to see when the fades they arm let the script go on. Two effect slots carry the
// window-fade text: one for the band and one for the text on it, and a command usually sets both.
// g_ResumeScript links the halves: a command that waits clears it, and the overlays step sets it
// when the fade is done. The string here is Shift-JIS, two bytes a character, so it lays out as
// three cells.
const std::string THREE_CELLS = "\x82\xA0\x82\xA2\x82\xA4"; // あいう

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}
// The record of the band behind the text. Its id holds the level a fade-in aims for, level the
// current one, p1 the text origin saved for the end of the mode, and p2 whether the text is held
// against Ctrl.
EffectSlot& Band() {
    return Slot(FX_WINDOW_TEXT_FADE);
}
// The record of the text itself. p0 and p1 are its position, p2 the cell time, p5 the number of
// cells and speed the number shown so far. p4 depends on the style: a start time for a reveal, or
// a level when cells fade out one by one.
EffectSlot& Text() {
    return Slot(FX_MESSAGE_TEXT);
}

// The event goes through the window queue like a real key press. The loop then empties the queue,
// so the event is used up before the next command runs and none is left for a later step.
void SetCtrl(bool down) {
    WindowEvent ev;
    ev.type = down ? WEV_KEY_DOWN : WEV_KEY_UP;
    ev.a = KEY_CONTROL;
    WindowInjectEvent(ev);
    WindowEvent got;
    while (WindowPollEvent(&got)) {
    }
}

// Adds the box font and the flags these commands read to the effect fixture. The font setup is
// held by pointer so that its lifetime can be ended at a chosen point in TearDown, not just when
// the fixture object is destroyed.
class ModeCommandTest : public EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        text_ = std::make_unique<BoxFontText>();
        ASSERT_TRUE(text_->Open());
        std::memset(g_ButtonLabels, 0, sizeof g_ButtonLabels);
        g_ButtonLabelIndex = 0;
        g_SkipMode = 0;
        g_AutoMode = 0;
        g_SystemLock = 0;
        // Text speed 2 matters to the telop style that follows the message speed: its expected
        // cell time of 6 rests on it.
        g_TextSpeed = 2;
        g_RevealReadText = 0;
        g_ChoiceCursor = 0;
        g_CallFrame = {};
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    }
    void TearDown() override {
        // A failed ASSERT in the middle of a test can return while Ctrl is still down, so the key
        // is released here in any case.
        SetCtrl(false);
        // Puts the engine's text buffers and glyph source back before the base fixture tears down,
        // the reverse of the order in SetUp.
        text_.reset();
        g_SkipMode = 0;
        g_AutoMode = 0;
        g_SystemLock = 0;
        g_ButtonLabelIndex = 0;
        g_GameMode = MODE_MESSAGE;
        EffectTest::TearDown();
    }

    // Only the style and the hold vary between tests. The position 40, 300 ends up in the text
    // record's p0 and p1, and 28 and 32 in the band's p4 and p5.
    static int32_t Telop(int32_t style, int32_t hold) {
        return RunCommandForTest("SetTelopMessage", {255, 255, 255, 40, 300, 28, 32, style, hold},
                                 {THREE_CELLS.c_str()});
    }

    // Frames on the 33 ms grid of the overlays step until the script may go on; the frame it
    // did on, or -1.
    static int FramesUntilResumed(int limit) {
        // The clock moves before the step, so frame 1 is 33 ms after the command and frame n is n
        // x 33 ms. The resume flag has to be 0 on entry; if it is already set, the answer is 1
        // whatever the fade does.
        for (int frame = 1; frame <= limit; ++frame) {
            ClockAdvance(33);
            UpdateOverlays();
            if (g_ResumeScript != 0) {
                return frame;
            }
        }
        return -1;
    }

    std::unique_ptr<BoxFontText> text_;
};

TEST_F(ModeCommandTest, ResultsOfTheCommands) {
    struct Case {
        const char* name;
        std::initializer_list<int32_t> ints;
        int32_t result;
    } cases[] = {
        {"SetButton", {5, 9}, CMD_CONTINUE},
        {"EraseButton", {}, CMD_CONTINUE},
        {"SetMode", {MODE_MESSAGE}, CMD_CONTINUE},
        {"SetMode", {MODE_REPLAY}, CMD_YIELD},
        {"SetMode", {MODE_MESSAGE_PLAIN}, CMD_YIELD},
        {"SetMode", {MODE_PICTURE_MESSAGE}, CMD_CONTINUE},
        {"SetMode", {99}, CMD_CONTINUE},
        {"SetModeEx", {0, 0}, CMD_CONTINUE},
        {"SetModeEx", {5, 3}, CMD_CONTINUE},
        {"SetCstMenuMode", {3}, CMD_YIELD},
        {"SetQldDialog", {}, CMD_YIELD},
        {"SetTelopMode", {0, 200, 0}, CMD_CONTINUE},
        {"SetTelopMode", {0, 200, 2}, CMD_YIELD},
        {"EndTelopMode", {0, 0}, CMD_CONTINUE},
        {"EndTelopMode", {0, 3}, CMD_YIELD},
        {"EraseTelopMessage", {0, 0, 0}, CMD_CONTINUE},
        {"EraseTelopMessage", {1, 0, 0}, CMD_YIELD},
        {"ViewMode", {0, 1}, CMD_YIELD},
        {"ViewMode", {0, 0}, CMD_YIELD},
        {"View", {2}, CMD_YIELD},
    };
    // The rows run in order on one shared state, without a reset in between. For the fading
    // commands the pattern is the speed argument: 0 finishes at once and continues, any other
    // value listed yields. An unknown mode such as 99 continues too.
    for (const Case& c : cases) {
        EXPECT_EQ(RunCommandForTest(c.name, c.ints), c.result) << c.name;
    }
    // Stands outside the table because this command also needs a text argument, which the rows
    // cannot carry.
    EXPECT_EQ(Telop(1, 0), CMD_CONTINUE);
}

// The flag columns are what is left of values that were all 1 before the command. Replay drops
// skip mode but keeps auto mode, the icon menu drops both and stops the script, and the gallery
// menu stops the script but keeps both.
TEST_F(ModeCommandTest, SetModeSetsUpEachMode) {
    struct Case {
        int32_t mode;
        int32_t result;
        uint8_t resume, skip, autoMode;
        bool rollsCleared, menuTablesCleared;
    } cases[] = {
        {MODE_MESSAGE, CMD_CONTINUE, 1, 1, 1, true, false},
        {MODE_REPLAY, CMD_YIELD, 1, 0, 1, false, false},
        {MODE_GALLERY_MENU, CMD_CONTINUE, 0, 1, 1, false, false},
        {MODE_PICTURE_MESSAGE, CMD_CONTINUE, 1, 1, 1, false, false},
        {MODE_ICON_MENU, CMD_CONTINUE, 0, 0, 0, false, false},
        {MODE_ICON_MENU_CHOSEN, CMD_CONTINUE, 1, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // The old mode differs from every mode in the table. The picture-message record keeps it
        // in its id, so finding MODE_BUSY there shows that it was saved before g_GameMode was
        // overwritten.
        g_GameMode = MODE_BUSY;
        g_ResumeScript = 1;
        g_SkipMode = 1;
        g_AutoMode = 1;
        g_ChoiceCursor = 2;
        g_MenuObjectsVisible = 0;
        StoreField(Slot(FX_HIGHLIGHT).kind, 1);
        Slot(FX_HIGHLIGHT).id = 77;
        // Filled with nonzero values so that both outcomes show: picture-message mode must
        // overwrite the fields, and any other mode in the table must clear the kind.
        Slot(FX_PICTURE_MESSAGE) = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        g_RollAnimations[0].x = 5;
        g_MenuItems[0].x = 5;

        EXPECT_EQ(RunCommandForTest("SetMode", {c.mode}), c.result);
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(g_ResumeScript.load(), c.resume);
        EXPECT_EQ(g_SkipMode, c.skip);
        EXPECT_EQ(g_AutoMode.load(), c.autoMode);
        EXPECT_EQ(Slot(FX_HIGHLIGHT).kind, 0) << "the click-wait icon goes in every mode";
        EXPECT_EQ(g_RollAnimations[0].x == 0, c.rollsCleared);
        EXPECT_EQ(g_MenuItems[0].x == 0, c.menuTablesCleared);
        const EffectSlot& picture = Slot(FX_PICTURE_MESSAGE);
        if (c.mode == MODE_PICTURE_MESSAGE) {
            const int32_t got[] = {picture.p0, picture.p1,    picture.p2, picture.p3,  picture.p4,
                                   picture.p5, picture.level, picture.id, picture.kind};
            const int32_t want[] = {30, 30, 0, 200, 120, 30, 255, MODE_BUSY, 1};
            EXPECT_EQ(std::memcmp(got, want, sizeof want), 0) << "the record holds the old mode";
        } else {
            EXPECT_EQ(picture.kind, 0) << "the picture message goes with any other mode";
        }
        // The gallery menu starts with nothing picked: the highlight id goes from 77 and the
        // cursor from 2 to -1, and the menu objects become visible.
        if (c.mode == MODE_GALLERY_MENU) {
            EXPECT_EQ(Slot(FX_HIGHLIGHT).id, -1);
            EXPECT_EQ(g_ChoiceCursor, -1);
            EXPECT_EQ(g_MenuObjectsVisible, 1);
        }
    }
}

TEST_F(ModeCommandTest, SetButtonStoresLabelsUpToTheFirstZeroAndAtMostEight) {
    // Entries 2 and 3 get marker values, so a write at the terminating 0 or beyond it would be
    // noticed. The label index starts at 6 to show that the command sets it back to 0.
    g_ButtonLabels[2] = {33, 1};
    g_ButtonLabels[3] = {44, 1};
    g_ButtonLabelIndex = 6;
    RunCommandForTest("SetButton", {5, 9, 0, 7});
    EXPECT_EQ(g_ButtonLabels[0].label, 5);
    EXPECT_EQ(g_ButtonLabels[1].label, 9);
    EXPECT_EQ(g_ButtonLabels[1].state, 0);
    EXPECT_EQ(g_ButtonLabels[2].label, 33) << "the entry at the 0 keeps its old value";
    EXPECT_EQ(g_ButtonLabels[2].state, 1);
    EXPECT_EQ(g_ButtonLabels[3].label, 44) << "nothing after the 0 is taken";
    EXPECT_EQ(g_ButtonLabelIndex, 0);

    // Ten labels: the table holds the first eight, and nothing past it is written.
    RunCommandForTest("SetButton", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Labels 1 to 8 land in entries 0 to 7. There is no 0 in the list, so here it is the table
    // size that ends the copying.
    for (int k = 0; k < BUTTON_LABEL_COUNT; ++k) {
        EXPECT_EQ(g_ButtonLabels[k].label, k + 1);
    }
}

// "EraseButton" takes the mode to return to from the picture-message record, so "SetMode" must
// have filled that record first. The label index is still 0 here, which is why the change back
// happens without a fade.
TEST_F(ModeCommandTest, EraseButtonReturnsToTheModeBeforeThePictureMessage) {
    g_GameMode = MODE_MESSAGE;
    RunCommandForTest("SetButton", {5, 9});
    RunCommandForTest("SetMode", {MODE_PICTURE_MESSAGE});
    ASSERT_EQ(g_GameMode, MODE_PICTURE_MESSAGE);
    ASSERT_EQ(Slot(FX_PICTURE_MESSAGE).kind, 1);
    RunCommandForTest("EraseButton");
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(Slot(FX_PICTURE_MESSAGE).kind, 0);
    EXPECT_EQ(g_ButtonLabels[0].label, 0);
    EXPECT_EQ(g_ButtonLabels[1].label, 0);
    EXPECT_EQ(Slot(FX_INCOMING_BACKGROUND).kind, 0) << "no fade without a label index";
}

TEST_F(ModeCommandTest, EraseButtonsFadeBackStartsNowAtItsSpeed) {
    g_GameMode = MODE_MESSAGE;
    RunCommandForTest("SetMode", {MODE_PICTURE_MESSAGE});
    g_ButtonLabelIndex = 1;
    // A stale start time would make the new fade look 5400 ms old on its first frame. The command
    // has to replace it with the current time, T0 + 400.
    g_EffectStartTime = T0 - 5000; // left by an earlier effect
    ClockAdvance(400);
    RunCommandForTest("EraseButton");
    const EffectSlot& incoming = Slot(FX_INCOMING_BACKGROUND);
    EXPECT_EQ(incoming.kind, EFFECT_FADE_SWAP_CLICK);
    EXPECT_EQ(incoming.level, 0);
    EXPECT_EQ(incoming.speed, SPEED_CLASS_3);
    EXPECT_EQ(g_EffectStartTime, T0 + 400);
    EXPECT_EQ(g_ActiveEffect, FX_INCOMING_BACKGROUND);
    EXPECT_EQ(g_ButtonLabelIndex, 0);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
}

TEST_F(ModeCommandTest, SetModeExAndTheCustomMenuArmTheirScreens) {
    // The resume flag is set first because the first call is expected to leave it alone, while the
    // second must clear it.
    g_ResumeScript = 1;
    RunCommandForTest("SetModeEx", {1, 0});
    EXPECT_EQ(g_GameMode, MODE_AREA_SCREEN_ALT);
    EXPECT_EQ(g_ResumeScript.load(), 1) << "the drawn-only screen lets the script go on";
    RunCommandForTest("SetModeEx", {0, 4});
    EXPECT_EQ(g_GameMode, MODE_AREA_SCREEN);
    EXPECT_EQ(g_ResumeScript.load(), 0);
    // A first argument other than 0 or 1 leaves the previous screen in place, here the one from
    // the call before.
    RunCommandForTest("SetModeEx", {2, 4});
    EXPECT_EQ(g_GameMode, MODE_AREA_SCREEN) << "another which changes nothing";

    g_SkipMode = 1;
    g_AutoMode = 1;
    g_ClickWait = 2;
    g_ResumeScript = 1;
    // The chosen menu, 6, goes both into the fade record and into the custom window state. Skip
    // mode, auto mode and the click wait are all dropped, so nothing set earlier carries on into
    // the menu.
    RunCommandForTest("SetCstMenuMode", {6});
    const EffectSlot& menuFade = g_EffectParams[FX_PARAM_CUSTOM_MENU_FADE];
    EXPECT_EQ(menuFade.kind, EFFECT_FADE_IN);
    EXPECT_EQ(menuFade.id, 6);
    EXPECT_EQ(g_WindowExState.id, 6);
    EXPECT_EQ(Slot(FX_FADE_PICTURE).speed, SPEED_CUSTOM_MENU_FADE);
    EXPECT_EQ(g_EffectStartTime, 0);
    EXPECT_EQ(g_ResumeScript.load(), 0);
    EXPECT_EQ(g_ClickWait.load(), 0);
    EXPECT_EQ(g_SkipMode, 0);
    EXPECT_EQ(g_AutoMode.load(), 0);
}

// The band fades in by the timing rule: at speed class 1 (1593) the level first exceeds a
// target of 200 after 1256 ms, on the 39th frame of 33 ms.
TEST_F(ModeCommandTest, WindowFadeEndsOnTheTimingRulesFrame) {
    // The band record takes over the text's p1 for as long as the mode lasts; "EndTelopMode"
    // copies it back.
    Text().p1 = 321;
    ASSERT_EQ(RunCommandForTest("SetTelopMode", {0, 200, 1}), CMD_YIELD);
    EXPECT_EQ(g_GameMode, MODE_CHOICE_SLIDE);
    EXPECT_EQ(g_SystemLock, 1);
    EXPECT_EQ(Band().kind, EFFECT_FADE_IN);
    EXPECT_EQ(Band().speed, SPEED_CLASS_1);
    EXPECT_EQ(Band().p1, 321) << "the text origin is kept for the end";
    // Frame 38 is at 1254 ms, where 1254 x 0.1593 is 199, still short of the target. Frame 39 is
    // at 1287 ms and gives 205, which is cut back to 200.
    EXPECT_EQ(FramesUntilResumed(100), 39);
    EXPECT_EQ(Band().level, 200);
    EXPECT_EQ(Band().kind, 1);
}

TEST_F(ModeCommandTest, WindowFadeTargetsAreLevels) {
    struct Case {
        int32_t target, level;
    } cases[] = {{300, 255}, {-5, 0}, {128, 128}};
    for (const Case& c : cases) {
        // Through the command, and as a record (a save) may hold it.
        RunCommandForTest("SetTelopMode", {0, c.target, 4});
        EXPECT_EQ(Band().id, c.level) << c.target;
        // The command has already limited the stored target to 0 to 255, so the raw value is put
        // back here. That checks that the overlays step applies the same limits itself: 300 ends
        // at 255 and -5 at 0.
        Band().id = c.target;
        EXPECT_NE(FramesUntilResumed(100), -1) << c.target;
        EXPECT_EQ(Band().level, c.level) << c.target;
    }
}

// With a speed or cell time of 0 the level or the cell count has nothing to advance by, and the
// script would wait for an end that never comes. The step must treat such a fade as finished on
// its first frame.
TEST_F(ModeCommandTest, WindowAndTextFadesWithoutATimeEndAtOnce) {
    struct Case {
        int32_t bandKind, speed, cellTime;
    } cases[] = {
        {EFFECT_FADE_IN, 0, 3}, {EFFECT_FADE_OUT, 0, 3}, {0x10, 0, 3}, {0x20, 1593, 0},
        {0x80, 6, 0},
    };
    for (const Case& c : cases) {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        Band().id = 255;
        Band().kind = c.bandKind;
        Band().speed = c.speed;
        Text().kind = c.bandKind;
        Text().p2 = c.cellTime;
        Text().p5 = 3;
        // The reveal and the fade both start at the current time, so no earlier elapsed time can
        // explain why they end on frame 1.
        Text().p4 = static_cast<int32_t>(TimeGetTime());
        g_EffectStartTime = TimeGetTime();
        g_ResumeScript = 0;
        EXPECT_EQ(FramesUntilResumed(3), 1) << "kind " << c.bandKind;
    }
}

TEST_F(ModeCommandTest, EndTelopModeFadesTheBandOut) {
    RunCommandForTest("SetTelopMode", {0, 255, 0});
    // Changed after the band was set up, so the 444 that later turns up in the text record can
    // have come from nowhere else.
    Band().p1 = 444;
    EXPECT_EQ(RunCommandForTest("EndTelopMode", {MODE_MESSAGE, 2}), CMD_YIELD);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(g_SystemLock, 0);
    EXPECT_EQ(Band().kind, EFFECT_FADE_OUT);
    EXPECT_EQ(Band().speed, SPEED_CLASS_2);
    EXPECT_EQ(Text().p1, 444);
    // 255 - trunc(t x 0.28) falls below 0 once t reaches 915 ms: frame 28.
    EXPECT_EQ(FramesUntilResumed(100), 28);
    EXPECT_EQ(Band().kind, 0);
    EXPECT_EQ(Band().level, 0);

    RunCommandForTest("SetTelopMode", {0, 255, 0});
    EXPECT_EQ(RunCommandForTest("EndTelopMode", {MODE_REPLAY, 0}), CMD_CONTINUE);
    EXPECT_EQ(Band().kind, 0);
    EXPECT_EQ(g_ResumeScript.load(), 1);
    bool lockFree = false;
    // The lock is tried from another thread because a thread that already holds it could not test
    // it reliably itself. The join comes before the result is read, so the plain bool is not
    // shared between running threads.
    std::thread([&lockFree] {
        lockFree = g_StateLock.try_lock();
        if (lockFree) {
            g_StateLock.unlock();
        }
    }).join();
    EXPECT_TRUE(lockFree);
}

// Styles 1 to 3 reveal with cell times 3, 6 and 12, style 4 follows the player's message speed,
// and styles 5 to 7 fade cells in with the band's speed as the step. Ctrl shows the text at once
// unless it is held. For a fade-in style cut short by Ctrl, the band keeps its step of 75 but its
// kind goes back to 1.
TEST_F(ModeCommandTest, TelopMessageStyles) {
    constexpr int32_t REVEAL = EFFECT_TEXT_REVEAL;
    constexpr int32_t CELLS_IN = 0x200;
    struct Case {
        const char* what;
        int32_t style, hold;
        bool ctrl, skip;
        int32_t textKind, cellTime, shown, bandKind, bandSpeed, bandHold;
        uint8_t resume;
        int32_t active;
        bool clock;
    } cases[] = {
        {"at once", 0, 0, false, false, 1, 1, 3, 1, 0, 0, 1, 0, false},
        {"class 1", 1, 0, false, false, REVEAL, 3, 0, 1, 0, 0, 0, FX_MESSAGE_TEXT, true},
        {"class 2", 2, 0, false, false, REVEAL, 6, 0, 1, 0, 0, 0, FX_MESSAGE_TEXT, true},
        {"class 3", 3, 0, false, false, REVEAL, 12, 0, 1, 0, 0, 0, FX_MESSAGE_TEXT, true},
        {"as a message", 4, 0, false, false, REVEAL, 6, 0, 1, 0, 0, 0, FX_MESSAGE_TEXT, true},
        {"as a message, skipping", 4, 0, false, true, 1, 1, 3, 1, 0, 0, 1, 0, false},
        {"faded in 5", 5, 0, false, false, CELLS_IN, 0, 0, CELLS_IN, 50, 0, 0, 0, false},
        {"faded in 6", 6, 0, false, false, CELLS_IN, 0, 0, CELLS_IN, 75, 0, 0, 0, false},
        {"faded in 7", 7, 0, false, false, CELLS_IN, 0, 0, CELLS_IN, 100, 0, 0, 0, false},
        {"held", 1, 1, false, false, REVEAL, 3, 0, 1, 0, 1, 0, FX_MESSAGE_TEXT, true},
        {"Ctrl", 1, 0, true, false, 1, 1, 3, 1, 0, 0, 1, 0, false},
        {"Ctrl, held", 2, 1, true, false, REVEAL, 6, 0, 1, 0, 1, 0, FX_MESSAGE_TEXT, true},
        {"Ctrl, faded in", 6, 0, true, false, 1, 1, 3, 1, 75, 0, 1, 0, false},
        {"unknown style", 9, 0, false, false, REVEAL, 0, 0, 1, 0, 0, 0, FX_MESSAGE_TEXT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        // The text is shown on a band that is already up, so the band starts as shown. Every other
        // field starts at 0, which makes the values the command wrote easy to see.
        Band().kind = 1;
        g_SkipMode = c.skip ? 1 : 0;
        SetCtrl(c.ctrl);
        // A marker that shows whether the command empties the message layout; the check at the end
        // of the row expects 0.
        g_MessageLayout[0] = 'x';
        ASSERT_EQ(Telop(c.style, c.hold), CMD_CONTINUE);
        SetCtrl(false);
        EXPECT_EQ(Text().p0, 40);
        EXPECT_EQ(Text().p1, 300);
        EXPECT_EQ(Band().p4, 28);
        EXPECT_EQ(Band().p5, 32);
        EXPECT_EQ(Text().p5, 3);
        EXPECT_EQ(Text().kind, c.textKind);
        EXPECT_EQ(Text().p2, c.cellTime);
        EXPECT_EQ(Text().speed, c.shown);
        EXPECT_EQ(Band().kind, c.bandKind);
        EXPECT_EQ(Band().speed, c.bandSpeed);
        EXPECT_EQ(Band().p2, c.bandHold);
        // Neither this flag nor the active effect is reset between rows, so the command has to
        // write both. The skipping row, for example, follows one that left FX_MESSAGE_TEXT active
        // and must bring it back to 0.
        EXPECT_EQ(g_ResumeScript.load(), c.resume);
        EXPECT_EQ(g_ActiveEffect, c.active);
        EXPECT_EQ(Text().p4, c.clock ? static_cast<int32_t>(T0) : 0);
        EXPECT_EQ(g_MessageLayout[0], 0);
    }
}

// Styles 5 to 7: each cell fades in by the band's speed a frame; the last cell done, the
// script goes on with the text shown.
TEST_F(ModeCommandTest, TelopCellsFadeInOneAfterTheOther) {
    Band().kind = 1;
    Telop(7, 0);
    // 100 a frame: three frames a cell (0, 100, 200, 300), three cells.
    EXPECT_EQ(FramesUntilResumed(50), 9);
    EXPECT_EQ(Text().kind, 1);
    EXPECT_EQ(Band().kind, 1);
}

// Speeds 1, 2 and 3 give cell times 3, 6 and 12, and speed 4 gives 12 too. In the run-on style the
// band's speed begins at that cell time and shrinks with the hold: 12, 6, 3. Ctrl cuts a fade
// short unless it is held, and an unknown style leaves band and text shown but sets the resume
// flag, so the script does not hang.
TEST_F(ModeCommandTest, EraseTelopMessageStyles) {
    struct Case {
        const char* what;
        int32_t speed, style, hold;
        bool ctrl;
        int32_t result, bandKind, textKind, bandSpeed, cellTime, bandHold;
        uint8_t resume;
    } cases[] = {
        {"speed 0", 0, 1, 0, false, CMD_CONTINUE, 0, 0, 0, 9, 0, 1},
        {"fade", 1, 0, 0, false, CMD_YIELD, 0x10, 0x10, SPEED_CLASS_1, 3, 0, 0},
        {"reveal and remove", 2, 1, 0, false, CMD_YIELD, 0x20, 0x20, SPEED_CLASS_2, 6, 0, 0},
        {"run on", 3, 2, 0, false, CMD_YIELD, 0x80, 0x80, 12, 12, 0, 0},
        {"run on, hold 1", 3, 2, 1, false, CMD_YIELD, 0x80, 0x80, 6, 12, 1, 0},
        {"run on, hold 2", 3, 2, 2, false, CMD_YIELD, 0x80, 0x80, 3, 12, 1, 0},
        {"cells", 4, 3, 0, false, CMD_YIELD, 0x100, 0x100, 100, 12, 0, 0},
        {"cells, hold 1", 4, 3, 1, false, CMD_YIELD, 0x100, 0x100, 75, 12, 1, 0},
        {"fade, held", 1, 0, 3, false, CMD_YIELD, 0x10, 0x10, SPEED_CLASS_1, 3, 1, 0},
        {"fade, Ctrl", 1, 0, 0, true, CMD_YIELD, 1, 0, SPEED_CLASS_1, 3, 0, 1},
        {"run on, hold 1, Ctrl", 3, 2, 1, true, CMD_YIELD, 0x80, 0x80, 6, 12, 1, 0},
        {"unknown style", 2, 7, 0, false, CMD_YIELD, 1, 1, SPEED_CLASS_2, 6, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        Band().kind = 1;
        Band().speed = 50;
        Text().kind = 1;
        // 9 is a marker that no speed produces. It survives in the row with speed 0, where the
        // records are switched off without setting a cell time.
        Text().p2 = 9;
        // The text starts fully shown, 3 of 3 cells, as it would be after its reveal. The styles
        // that work cell by cell have to set this counter back to 0.
        Text().speed = 3;
        Text().p5 = 3;
        g_ResumeScript = 1;
        SetCtrl(c.ctrl);
        EXPECT_EQ(RunCommandForTest("EraseTelopMessage", {c.speed, c.style, c.hold}), c.result);
        SetCtrl(false);
        EXPECT_EQ(Band().kind, c.bandKind);
        EXPECT_EQ(Text().kind, c.textKind);
        EXPECT_EQ(Band().speed, c.bandSpeed);
        EXPECT_EQ(Text().p2, c.cellTime);
        EXPECT_EQ(Band().p2, c.bandHold);
        EXPECT_EQ(g_ResumeScript.load(), c.resume);
        // Styles 1 and 2 count the cells again from 0, timed from now. The speed has to be checked
        // as well, because the first row has style 1 but removes everything without starting a
        // count.
        if (c.speed != 0 && (c.style == 1 || c.style == 2)) {
            EXPECT_EQ(Text().speed, 0);
            EXPECT_EQ(Text().p4, static_cast<int32_t>(T0));
        }
        // In this style p4 is no time: it holds the level of the cell being faded, which starts at
        // full, 255.
        if (c.style == 3) {
            EXPECT_EQ(Text().speed, 0);
            EXPECT_EQ(Text().p4, 255);
        }
    }
}

// Every erase style that waits ends, with the text gone and the band shown.
TEST_F(ModeCommandTest, EveryEraseStyleEndsAndResumes) {
    for (int32_t style = 0; style <= 3; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        Band().kind = 1;
        Text().kind = 1;
        Text().p5 = 3;
        // No hold is given and Ctrl is up, so each style has to reach its end through the frames
        // alone. The limit of 200 frames is 6600 ms.
        ASSERT_EQ(RunCommandForTest("EraseTelopMessage", {3, style, 0}), CMD_YIELD);
        ASSERT_EQ(g_ResumeScript.load(), 0);
        EXPECT_NE(FramesUntilResumed(200), -1);
        // Unlike an erase with speed 0, which removes the band as well, a timed one leaves it up
        // for the next text.
        EXPECT_EQ(Band().kind, 1);
        EXPECT_EQ(Text().kind, 0);
    }
}

} // namespace

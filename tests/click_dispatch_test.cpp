// Left-click dispatch per game mode: the fixed rectangles of the reveal, the window buttons
// with their inclusive edges, the advance with its read flag and history push, the waits,
// the picture-message cycle, leaving the backlog, the click lock and the wide letterbox.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "input/click.h"
#include "input/click_dispatch.h"
#include "input/window_buttons.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "support/built_in_buttons.h"
#include "support/temp_dir.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"

namespace {

// Sends single left clicks through HandleLeftClick and checks the global game state they leave
// behind. In the table tests RunCases resets the globals, runs a row's setup, clicks once and runs
// its check, so rows don't depend on each other's globals. The fixtures freeze the clock at NOW
// and point the game folder at a temporary one, which makes start times exact and gives the quick
// save somewhere to write. Later tests click several times or swap in their own buffers, and must
// re-arm g_ClickWait or put the pointers back themselves.
constexpr uint32_t NOW = 200000;

// Returns a reference, so the tests both prepare and inspect a record through it. The index is not
// checked.
EffectSlot& Slot(int n) {
    return g_EffectSlots[n];
}

// Everything the click code reads is global, so this runs before each table row and again in
// TearDown. All window buttons are zeroed and need DefaultButtons afterwards. g_WideScale,
// g_RenderEnabled and g_DialogReturnMode are not assigned here, so a case that depends on them has
// to set them itself.
void ResetClickState() {
    std::memset(g_EffectSlots, 0, sizeof(g_EffectSlots));
    std::memset(g_EffectParams, 0, sizeof(g_EffectParams));
    std::memset(g_WindowButtons, 0, sizeof(g_WindowButtons));
    std::memset(g_ReadFlags, 0, sizeof(g_ReadFlags));
    std::memset(g_ButtonLabels, 0, sizeof(g_ButtonLabels));
    ClearMessageHistory();
    g_GameMode = MODE_MESSAGE;
    g_ReturnMode = MODE_MESSAGE;
    g_ClickWait = 0;
    g_ActiveEffect = 0;
    g_ResumeScript = 0;
    g_SkipMode = 0;
    g_AutoMode = 0;
    g_SkipReadOnly = 0;
    g_SystemLock = 0;
    g_ScriptNumber = 0;
    g_MessageIndex = 0;
    g_CommandCounter = 0;
    g_BacklogView = 0;
    g_MoveAllFlags = 0;
    g_PendingCommandCounter = 0;
    g_ButtonLabelIndex = 0;
    g_QuickSaveExists = 0;
    g_ClickUnlockTime = 0;
    g_FullScreen = 0;
    g_WideScreen = 0;
    g_WideBorder = 0.0f;
    g_QuitRequest = 0;
    // One table row switches to the system image, under which messages are not marked read.
    // Without this line the rows after it would run under that image too.
    SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
}

// The built-in window layout's buttons (800 x 600).
void DefaultButtons() {
    // Has to follow ResetClickState, which zeroes the button table.
    SetBuiltInButtons();
}

// A message on screen that waits for its last click: window and typed bar shown.
void WaitingMessageWith(const char* text) {
    DefaultButtons();
    Slot(FX_MESSAGE_WINDOW).kind = 1;
    Slot(FX_SECOND_OVERLAY).kind = 1;
    // The bar counts as typed only with id 1: with id 0 a click on SAVE's rectangle advances the
    // message instead.
    Slot(FX_SECOND_OVERLAY).id = 1;
    Slot(FX_MESSAGE_TEXT).kind = 1;
    // p5 is the number of cells in the text and speed the number already shown, so 3 of 3 means
    // the reveal is complete.
    Slot(FX_MESSAGE_TEXT).p5 = 3;
    Slot(FX_MESSAGE_TEXT).speed = 3;
    std::strcpy(g_MessageHistory[0].text, text);
    // Script 3 and message 5 select g_ReadFlags[3][5], the flag the table's checks look at.
    g_ScriptNumber = 3;
    g_MessageIndex = 5;
    g_ClickWait = 1;
}

void WaitingMessage() {
    WaitingMessageWith("abc");
}

// A message still being revealed.
void RevealingMessage() {
    WaitingMessage();
    // Kind 0x40 marks a running reveal; a completing click turns it into 1.
    Slot(FX_MESSAGE_TEXT).kind = 0x40;
    // 4 of 20 cells are shown, so a click that completes the reveal must raise speed from 4 to 20.
    Slot(FX_MESSAGE_TEXT).p5 = 20;
    Slot(FX_MESSAGE_TEXT).speed = 4;
    g_ActiveEffect = FX_MESSAGE_TEXT;
    // No click is awaited during a reveal, so this undoes the 1 that WaitingMessage set.
    g_ClickWait = 0;
}

// True when the script was told to resume, no click is still owed and record 0 has been emptied by
// the history push. For a message with empty text the last condition holds beforehand, so that
// case checks record 1 instead.
bool Advanced() {
    return g_ResumeScript == 1 && g_ClickWait == 0 && g_MessageHistory[0].text[0] == '\0';
}

// The quick save of QSAVE goes into a "data" folder of a game folder of the test's own.
class ClickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(NOW);
        ResetClickState();
        // Must be read before the folder is changed below, because TearDown restores it from here.
        oldFolder_ = PathsGameFolder();
        // The quick-save rows need this folder to exist; one row deletes it to make the write
        // fail.
        std::filesystem::create_directory(dir_ / "data");
        PathsSetGameFolder(dir_.path());
    }
    void TearDown() override {
        ResetClickState();
        ClockUseManual(false);
        PathsSetGameFolder(oldFolder_);
    }
    TempDir dir_;
    std::string oldFolder_;
};

// One table row. The setup runs on freshly reset globals, x and y are the point handed to
// HandleLeftClick, and the name labels any failure.
struct ClickCase {
    const char* name;
    std::function<void()> setup;
    int32_t x;
    int32_t y;
    std::function<void()> check;
};

// The return value of HandleLeftClick is not examined here, so a row whose result matters needs a
// test of its own. Only globals are reset between rows: a row that changes files has to undo that
// in its check.
void RunCases(const std::vector<ClickCase>& cases) {
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClickState();
        c.setup();
        HandleLeftClick(c.x, c.y);
        c.check();
    }
}

TEST_F(ClickTest, MessageModesAsATable) {
    const std::vector<ClickCase> cases = {
        {"reveal: a click anywhere shows every cell", RevealingMessage, 400, 300,
         [] {
             EXPECT_EQ(Slot(FX_MESSAGE_TEXT).kind, 1);
             // The shown count jumps from 4 to p5, which is 20.
             EXPECT_EQ(Slot(FX_MESSAGE_TEXT).speed, 20);
             EXPECT_EQ(g_ActiveEffect, 0);
             // The script resumes although the message stays in record 0, so this click completes
             // the text without advancing past it.
             EXPECT_EQ(g_ResumeScript, 1);
             EXPECT_EQ(g_SkipMode, 0);
             EXPECT_STREQ(g_MessageHistory[0].text, "abc"); // not retired
         }},
        {"reveal: skip rectangle, top-left edge", RevealingMessage, 735, 551,
         [] {
             EXPECT_EQ(g_SkipMode, 1);
             // The same click also completes the reveal; turning skip on does not replace that.
             EXPECT_EQ(Slot(FX_MESSAGE_TEXT).kind, 1);
         }},
        {"reveal: skip rectangle, bottom-right edge", RevealingMessage, 799, 571,
         [] { EXPECT_EQ(g_SkipMode, 1); }},
        {"reveal: one pixel left of the skip rectangle", RevealingMessage, 734, 560,
         [] {
             // The rectangle starts at x 735, so 734 counts as a click anywhere: the text
             // completes and skip stays off.
             EXPECT_EQ(g_SkipMode, 0);
             EXPECT_EQ(Slot(FX_MESSAGE_TEXT).kind, 1);
         }},
        {"reveal: skip rectangle without the bar",
         [] {
             RevealingMessage();
             Slot(FX_SECOND_OVERLAY).kind = 0;
         },
         740, 560, [] { EXPECT_EQ(g_SkipMode, 0); }},
        {"reveal: the voice rectangle with a voice replays, completes nothing",
         [] {
             RevealingMessage();
             g_MessageHistory[0].voiceIndex = 4;
         },
         767, 474, [] { EXPECT_EQ(Slot(FX_MESSAGE_TEXT).kind, 0x40); }},
        {"last click: read flag, index, history push, resume", WaitingMessage, 100, 100,
         [] {
             EXPECT_TRUE(Advanced());
             // The flag is written at the index before it is raised: message 5 is marked, then
             // g_MessageIndex becomes 6.
             EXPECT_EQ(g_ReadFlags[3][5], 1);
             EXPECT_EQ(g_MessageIndex, 6);
             EXPECT_STREQ(g_MessageHistory[1].text, "abc");
             EXPECT_EQ(g_BacklogView, 0);
         }},
        {"first of two clicks only counts down",
         [] {
             WaitingMessage();
             g_ClickWait = 2;
         },
         100, 100,
         [] {
             EXPECT_EQ(g_ClickWait, 1);
             EXPECT_EQ(g_ResumeScript, 0);
             EXPECT_EQ(g_ReadFlags[3][5], 0);
             EXPECT_STREQ(g_MessageHistory[0].text, "abc");
         }},
        {"system image: pushed but not marked read",
         [] {
             WaitingMessage();
             SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
         },
         100, 100,
         [] {
             EXPECT_TRUE(Advanced());
             // Under the system image both the read flag and the message index stay as they were,
             // while the push into record 1 still happens.
             EXPECT_EQ(g_ReadFlags[3][5], 0);
             EXPECT_EQ(g_MessageIndex, 5);
             EXPECT_STREQ(g_MessageHistory[1].text, "abc");
         }},
        {"a message without text is not pushed", [] { WaitingMessageWith(""); }, 100, 100,
         [] {
             // Advanced() would prove little here, since record 0 is empty before the click as
             // well.
             EXPECT_EQ(g_ResumeScript, 1);
             EXPECT_EQ(g_MessageHistory[1].text[0], '\0');
         }},
        {"a hidden text is not pushed",
         [] {
             WaitingMessage();
             Slot(FX_MESSAGE_TEXT).kind = 0;
         },
         100, 100, [] { EXPECT_EQ(g_MessageHistory[1].text[0], '\0'); }},
        {"pending command count is taken",
         [] {
             WaitingMessage();
             g_PendingCommandCounter = 42;
         },
         100, 100,
         [] {
             // The pending count moves into g_CommandCounter and is zeroed, so it cannot be taken
             // a second time.
             EXPECT_EQ(g_CommandCounter, 42);
             EXPECT_EQ(g_PendingCommandCounter, 0);
         }},
        {"SAVE, top-left edge: taken, no advance", WaitingMessage, 492, 574,
         [] {
             EXPECT_EQ(g_ClickWait, 1);
             EXPECT_EQ(g_ResumeScript, 0);
         }},
        {"SAVE, bottom-right edge: taken", WaitingMessage, 564, 594,
         [] { EXPECT_EQ(g_ClickWait, 1); }},
        {"between SAVE and LOAD: advances", WaitingMessage, 566, 580,
         [] { EXPECT_TRUE(Advanced()); }},
        {"SAVE without the typed bar: advances",
         [] {
             WaitingMessage();
             Slot(FX_SECOND_OVERLAY).id = 0;
         },
         500, 580, [] { EXPECT_TRUE(Advanced()); }},
        {"SAVE while the system lock holds: swallowed",
         [] {
             WaitingMessage();
             // The lock stops the button's action but not its hit test: the click is still used up
             // and does not fall through to an advance.
             g_SystemLock = 1;
         },
         500, 580,
         [] {
             EXPECT_EQ(g_ClickWait, 1);
             EXPECT_EQ(g_ResumeScript, 0);
         }},
        {"beside the buttons under the system lock: advances",
         [] {
             WaitingMessage();
             g_SystemLock = 1;
         },
         100, 100, [] { EXPECT_TRUE(Advanced()); }},
        {"a disabled SAVE is not a button",
         [] {
             WaitingMessage();
             // With the button disabled its rectangle no longer takes the click, so the same point
             // advances the message.
             g_WindowButtons[WB_SAVE].enabled = 0;
         },
         500, 580, [] { EXPECT_TRUE(Advanced()); }},
        {"ERASE hides the window", WaitingMessage, 792, 474,
         [] {
             EXPECT_EQ(g_GameMode, MODE_WINDOW_HIDDEN);
             // The mode being left is kept in g_ReturnMode, from which a click on the hidden
             // window later restores it.
             EXPECT_EQ(g_ReturnMode, MODE_MESSAGE);
             EXPECT_EQ(g_ClickWait, 1);
         }},
        {"SKIP while waiting: toggles skip and advances in the same call", WaitingMessage, 799, 571,
         [] {
             EXPECT_EQ(g_SkipMode, 1);
             EXPECT_TRUE(Advanced());
         }},
        {"SKIP at unread text with skip-read-only: refused",
         [] {
             WaitingMessage();
             // The reset cleared all read flags, so message 3/5 counts as unread. The refused
             // click is used up as well: g_ClickWait stays 1.
             g_SkipReadOnly = 1;
         },
         740, 560,
         [] {
             EXPECT_EQ(g_SkipMode, 0);
             EXPECT_EQ(g_ClickWait, 1);
         }},
        {"AUTO: auto on, skip off, advanced",
         [] {
             WaitingMessage();
             // Skip starts switched on so that the check can tell that AUTO turned it off.
             g_SkipMode = 1;
         },
         740, 530,
         [] {
             EXPECT_EQ(g_AutoMode, 1);
             EXPECT_EQ(g_SkipMode, 0);
             EXPECT_TRUE(Advanced());
         }},
        {"QSAVE without the side menu: advances", WaitingMessage, 740, 485,
         [] { EXPECT_TRUE(Advanced()); }},
        {"QSAVE with the side menu: the notice shows, no advance",
         [] {
             WaitingMessage();
             // A non-zero kind here is what makes the side menu count as shown; the row before
             // clicks the same point without it and advances.
             Slot(FX_QUICK_LOAD).kind = 1;
         },
         740, 485,
         [] {
             EXPECT_EQ(g_QuickSaveExists, 1);
             EXPECT_EQ(Slot(FX_SKIP_INDICATOR).kind, 1);
             EXPECT_EQ(Slot(FX_SKIP_INDICATOR).level, 255);
             EXPECT_EQ(g_ClickWait, 1);
         }},
        {"QSAVE that cannot be written: no notice, no quick-save marker",
         [] {
             WaitingMessage();
             Slot(FX_QUICK_LOAD).kind = 1;
             // Removing the folder makes the quick save fail, and neither the marker nor the
             // notice may then appear.
             std::filesystem::remove_all(PathsGameFolder() + "/data");
         },
         740, 485,
         [] {
             EXPECT_EQ(g_QuickSaveExists, 0);
             EXPECT_EQ(Slot(FX_SKIP_INDICATOR).kind, 0);
             EXPECT_EQ(g_ClickWait, 1);
             // Resetting the globals does not bring the folder back, so it is recreated here
             // before the next rows run.
             std::filesystem::create_directory(PathsGameFolder() + "/data");
         }},
        {"QLOAD without a quick save: ends there",
         [] {
             WaitingMessage();
             Slot(FX_QUICK_LOAD).kind = 1;
         },
         740, 510, [] { EXPECT_EQ(g_ClickWait, 1); }},
        {"side-menu lock toggles, even under the system lock",
         [] {
             WaitingMessage();
             // Origin 10, 10 and size 20 x 20 put the inclusive far corner at 30, 30, which is the
             // point clicked.
             g_WindowButtons[WB_SIDE_LOCK] = {10, 10, 20, 20, 0, 0, 0, 0, 1, 0, 0, 0};
             g_SystemLock = 1;
         },
         30, 30,
         [] {
             // The lock state lives in extra2 and flips from 0 to 1, and the click is used up
             // without advancing.
             EXPECT_EQ(g_WindowButtons[WB_SIDE_LOCK].extra2, 1);
             EXPECT_EQ(g_ClickWait, 1);
         }},
        {"chart button starts the chart fade",
         [] {
             WaitingMessage();
             g_WindowButtons[WB_CHART].enabled = 1;
             // The far corner is 415 + 72 = 487 and 574 + 20 = 594, exactly the point clicked.
             Slot(FX_CHART_BUTTON) = {415, 574, 0, 0, 72, 20, 0, 0, 1, 0};
         },
         487, 594,
         [] {
             EXPECT_EQ(g_GameMode, MODE_CHART_FADE);
             EXPECT_EQ(g_DialogReturnMode, MODE_MESSAGE);
             EXPECT_EQ(Slot(FX_FADE_PICTURE).kind, 0x2);
             EXPECT_EQ(Slot(FX_FADE_PICTURE).speed, 9500);
             // Equality is exact because the manual clock does not move between setup and check.
             EXPECT_EQ(g_EffectStartTime, NOW);
         }},
        {"the replay mode advances like the message mode",
         [] {
             WaitingMessage();
             g_GameMode = MODE_REPLAY;
         },
         100, 100, [] { EXPECT_TRUE(Advanced()); }},
    };
    RunCases(cases);
}

TEST_F(ClickTest, WaitAndPlainModesAsATable) {
    const std::vector<ClickCase> cases = {
        {"hidden window comes back",
         [] {
             g_GameMode = MODE_WINDOW_HIDDEN;
             // Deliberately not MODE_MESSAGE, the value the reset leaves in g_GameMode, so the
             // check proves that g_ReturnMode was used.
             g_ReturnMode = MODE_REPLAY;
         },
         10, 10, [] { EXPECT_EQ(g_GameMode, MODE_REPLAY); }},
        {"text wait mark: the reveal goes on",
         [] {
             g_GameMode = MODE_LOADING;
             g_ReturnMode = MODE_MESSAGE;
             g_ClickWait = 1;
             Slot(FX_HIGHLIGHT).kind = 1;
         },
         10, 10,
         [] {
             EXPECT_EQ(g_GameMode, MODE_MESSAGE);
             // The click does not complete the text: it puts the record back to 0x40 and makes it
             // the active effect, so the reveal continues.
             EXPECT_EQ(Slot(FX_MESSAGE_TEXT).kind, 0x40);
             EXPECT_EQ(g_ActiveEffect, FX_MESSAGE_TEXT);
             EXPECT_EQ(Slot(FX_HIGHLIGHT).kind, 0);
         }},
        {"click wait counts down to resume",
         [] {
             g_GameMode = MODE_CLICK_WAIT;
             g_ClickWait = 1;
             g_ActiveEffect = 12;
         },
         10, 10,
         [] {
             EXPECT_EQ(g_ActiveEffect, 0);
             EXPECT_EQ(g_ResumeScript, 1);
         }},
        {"movie wait turns rendering back on",
         [] {
             g_GameMode = MODE_MOVIE;
             g_ClickWait = 1;
             // The reset leaves this flag alone, so it is cleared here for the check to see it
             // come back.
             g_RenderEnabled = 0;
         },
         10, 10,
         [] {
             EXPECT_EQ(g_ResumeScript, 1);
             EXPECT_EQ(g_RenderEnabled, 1);
         }},
        {"timed wait clears the record it names",
         [] {
             g_GameMode = MODE_TIMED_WAIT;
             g_ReturnMode = MODE_MESSAGE;
             g_ClickWait = 1;
             // g_ActiveEffect names the record the click clears; kind and level are given non-zero
             // values so that the clearing shows.
             g_ActiveEffect = FX_SHAKE;
             Slot(FX_SHAKE).kind = 0x4;
             Slot(FX_SHAKE).level = 90;
         },
         10, 10,
         [] {
             EXPECT_EQ(Slot(FX_SHAKE).kind, 0);
             EXPECT_EQ(Slot(FX_SHAKE).level, 0);
             EXPECT_EQ(g_ActiveEffect, 0);
             EXPECT_EQ(g_GameMode, MODE_MESSAGE);
             EXPECT_EQ(g_ResumeScript, 1);
         }},
        {"choice slide with a click awaited",
         [] {
             g_GameMode = MODE_CHOICE_SLIDE;
             // Three clicks are owed, yet a single one drops the count to 0: this mode does not
             // count down one at a time.
             g_ClickWait = 3;
             Slot(FX_WINDOW_TEXT_FADE).p2 = 1;
         },
         10, 10,
         [] {
             EXPECT_EQ(g_ClickWait, 0);
             EXPECT_EQ(Slot(FX_WINDOW_TEXT_FADE).p2, 0);
             EXPECT_EQ(g_ResumeScript, 1);
         }},
        {"a mode without a click routine changes nothing",
         [] {
             g_GameMode = MODE_BUSY;
             g_ClickWait = 1;
         },
         10, 10,
         [] {
             EXPECT_EQ(g_ClickWait, 1);
             EXPECT_EQ(g_GameMode, MODE_BUSY);
         }},
    };
    RunCases(cases);
}

TEST_F(ClickTest, TimedWaitNeverWritesARecordThatDoesNotExist) {
    // These values can stand in g_ActiveEffect without naming a record, so using one as an index
    // would write outside the table or into the wrong record.
    for (int32_t active : {ACTIVE_EFFECT_FREE_SPRITE, ACTIVE_EFFECT_CHARA_SLIDES, -1, 64}) {
        SCOPED_TRACE(active);
        ResetClickState();
        EffectSlot before[EFFECT_SLOT_COUNT];
        for (int i = 0; i < EFFECT_SLOT_COUNT; ++i) {
            // Non-zero values in each record make a stray clear visible to the memcmp below.
            g_EffectSlots[i].level = i + 1;
            g_EffectSlots[i].kind = i + 1;
        }
        std::memcpy(before, g_EffectSlots, sizeof(before));
        g_GameMode = MODE_TIMED_WAIT;
        g_ReturnMode = MODE_MESSAGE;
        g_ClickWait = 1;
        g_ActiveEffect = active;
        EXPECT_FALSE(HandleLeftClick(10, 10));
        EXPECT_EQ(std::memcmp(before, g_EffectSlots, sizeof(before)), 0);
        // The wait still ends as usual: the active effect is dropped and the return mode restored,
        // only the clearing of a record is left out.
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    }
}

TEST_F(ClickTest, ReadFlagsNeverIndexedOutOfBounds) {
    struct Case {
        int32_t script;
        int32_t index;
    };
    // The first three have a message index outside 0 to 1023; the last two have a script number
    // outside the table.
    for (const Case c : {Case{3, -1}, Case{3, 1024}, Case{3, 5000}, Case{512, 0}, Case{-2, 4}}) {
        SCOPED_TRACE(testing::Message() << c.script << "/" << c.index);
        ResetClickState();
        WaitingMessage();
        g_ScriptNumber = c.script;
        g_MessageIndex = c.index;
        HandleLeftClick(100, 100);
        EXPECT_TRUE(Advanced());
        // The index rises even when no flag can be written, for example from 5000 to 5001.
        EXPECT_EQ(g_MessageIndex, c.index + 1);
        for (int s = 0; s < READ_FLAG_SCRIPTS; ++s) {
            for (int m = 0; m < READ_FLAG_MESSAGES; ++m) {
                // Scanning the whole table also catches an index that wrapped into another
                // script's row. ASSERT ends the test at the first stray flag.
                ASSERT_EQ(g_ReadFlags[s][m], 0) << s << "/" << m;
            }
        }
    }
    // The last column is still a real message.
    ResetClickState();
    WaitingMessage();
    g_MessageIndex = 1023;
    HandleLeftClick(100, 100);
    EXPECT_EQ(g_ReadFlags[3][1023], 1);
}

TEST_F(ClickTest, ClickLockDropsClicksForFiftyMilliseconds) {
    WaitingMessage();
    LockClicks();
    // The boundary is inclusive: locked at 200000, a click at 200050 is still dropped and one at
    // 200051 goes through.
    ClockAdvance(50);
    EXPECT_FALSE(HandleLeftClick(100, 100));
    EXPECT_EQ(g_ClickWait, 1);
    ClockAdvance(1);
    EXPECT_TRUE(HandleLeftClick(100, 100));
    EXPECT_TRUE(Advanced());
}

TEST_F(ClickTest, WideLetterboxIgnoresTheSideBarsAndMapsTheOrigin) {
    WaitingMessage();
    g_FullScreen = 1;
    g_WideScreen = 1;
    // Scaled by 1.2 the 800-wide picture is 960 wide, and 160 on each side fills a 1280-wide
    // screen.
    g_WideBorder = 160.0f;
    // On the left bar: nothing.
    EXPECT_TRUE(HandleLeftClick(100, 300));
    // A click on the bar reports true but has no effect, so the message still waits.
    EXPECT_EQ(g_ClickWait, 1);
    // SKIP's window point: (735 + 1) x 1.2 + 160 maps back inside the button.
    EXPECT_TRUE(HandleLeftClick(160 + 884, 662));
    // 884 / 1.2 is about 736.7 and 662 / 1.2 about 551.7, just inside the button's corner at 735,
    // 551.
    EXPECT_EQ(g_SkipMode, 1);
    EXPECT_TRUE(Advanced());

    ResetClickState();
    WaitingMessage();
    // The reset above cleared the letterbox settings, so they are set again for the synthesized
    // click.
    g_FullScreen = 1;
    g_WideScreen = 1;
    g_WideBorder = 160.0f;
    EXPECT_TRUE(SynthesizeClick());
    EXPECT_TRUE(Advanced());
}

TEST_F(ClickTest, WindowAndGamePointsMapBothWays) {
    struct Case {
        int32_t fullScreen, wide;
        int32_t wx, wy; // window point
        bool inside;
        int32_t gx, gy; // game point
    } cases[] = {
        {1, 1, 160, 0, true, 0, 0},        {1, 1, 159, 0, false, 159, 0},
        {1, 1, 1120, 720, true, 800, 600}, {1, 1, 1121, 300, false, 1121, 300},
        {1, 1, 760, 360, true, 500, 300},  {0, 1, 100, 300, true, 100, 300},
        {1, 0, 100, 300, true, 100, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wx << ", " << c.wy);
        g_FullScreen = c.fullScreen;
        g_WideScreen = c.wide;
        // Border and scale apply only with both flags set; in the rows with just one of them a
        // point maps to itself.
        g_WideBorder = c.fullScreen && c.wide ? 160.0f : 0.0f;
        g_WideScale = c.fullScreen && c.wide ? 1.2f : 1.0f;
        int32_t x = c.wx;
        int32_t y = c.wy;
        // Points are mapped in place. For example 760, 360 gives (760 - 160) / 1.2 = 500 and 360 /
        // 1.2 = 300, while a point outside the picture keeps its window coordinates.
        EXPECT_EQ(MapWindowToGame(&x, &y), c.inside);
        EXPECT_EQ(x, c.gx);
        EXPECT_EQ(y, c.gy);
        // Only inside points are mapped back, because an outside point was never converted.
        if (c.inside) {
            EXPECT_TRUE(MapGameToWindow(&x, &y));
            EXPECT_EQ(x, c.wx);
            EXPECT_EQ(y, c.wy);
        }
    }
    g_FullScreen = 0;
    g_WideScreen = 0;
    g_WideBorder = 0.0f;
    // ResetClickState does not restore the scale, so leaving 1.2 here would leak into later tests.
    g_WideScale = 1.0f;
}

TEST_F(ClickTest, BacklogVoiceButtonAndLeaving) {
    g_GameMode = MODE_BACKLOG;
    g_ReturnMode = MODE_MESSAGE;
    g_BacklogView = 3;
    // A click on the voice button keeps the backlog open, unlike the click at 100, 100 below,
    // which leaves it.
    EXPECT_FALSE(HandleLeftClick(743, 454));
    EXPECT_EQ(g_GameMode, MODE_BACKLOG);

    // Leaving towards the one-answer choice: record 66's text, record 0's name cell.
    std::vector<uint8_t> mask(TEXT_LAYER_BYTES), image(TEXT_LAYER_BYTES);
    // Leaving the backlog redraws the text layer, so the global pointers are aimed at local
    // buffers. They must be put back before the test returns, as the vectors are freed then.
    uint8_t* savedMask = g_TextMask;
    uint8_t* savedImage = g_TextImage;
    g_TextMask = mask.data();
    g_TextImage = image.data();
    g_ReturnMode = MODE_CHOICE_1;
    // Only record 1 gets this colour, so finding 9 in the image below shows that the cell colours
    // are taken from there.
    g_MessageHistory[1].colour[0] = 9;
    g_MessageHistory[0].nameId = 7;
    Slot(FX_NAME_PLATE).p4 = 136;
    Slot(FX_NAME_PLATE).p5 = 34;
    std::strcpy(g_MessageHistory[HISTORY_CHOICE_MESSAGE].text, "/s/s/s");
    EXPECT_TRUE(HandleLeftClick(100, 100));
    EXPECT_EQ(g_GameMode, MODE_CHOICE_1);
    // Each "/s" counts as one cell, so six characters make 3 cells, all shown at once.
    EXPECT_EQ(Slot(FX_MESSAGE_TEXT).p5, 3);
    EXPECT_EQ(Slot(FX_MESSAGE_TEXT).speed, 3);
    EXPECT_EQ(Slot(FX_MESSAGE_TEXT).level, 255);
    // nameId 7 selects column 2, row 1 of the plate cells, that is 272 and 34 with cells of 136 x
    // 34.
    EXPECT_EQ(Slot(FX_NAME_PLATE).p2, 2 * 136);
    EXPECT_EQ(Slot(FX_NAME_PLATE).p3, 1 * 34);
    EXPECT_EQ(image[0], 9);
    EXPECT_EQ(g_BacklogView, 1);

    // Towards a two-answer choice the plate's cell is the atlas origin.
    g_GameMode = MODE_BACKLOG;
    g_ReturnMode = MODE_CHOICE_2;
    HandleLeftClick(100, 100);
    // The plate still held 272 and 34 from the previous click, so the zeros must have been written
    // by this one.
    EXPECT_EQ(Slot(FX_NAME_PLATE).p2, 0);
    EXPECT_EQ(Slot(FX_NAME_PLATE).p3, 0);
    g_TextMask = savedMask;
    g_TextImage = savedImage;
}

// A picture-message fixture: backgrounds of one colour each, at a small screen size.
class PictureMessageTest : public ClickTest {
  protected:
    static constexpr int32_t W = 8;
    static constexpr int32_t H = 2;
    void SetUp() override {
        ClickTest::SetUp();
        std::vector<std::string> items;
        for (int i = 0; i < 12; ++i) {
            // Each picture is filled with ten times its number, so the first overlay byte tells
            // which one was loaded: 30 means picture 3.
            const uint8_t v = static_cast<uint8_t>(10 * i);
            items.push_back(KitEncodeRunItems({{{v, v, v, 0}, true, W * H - 1}}, 3));
        }
        std::string error;
        ASSERT_TRUE(KitWriteArchiveA(dir_ / "Data00.odn", items, &error)) << error;
        // This dir_ is the derived class's own, so the lookup moves away from the folder
        // ClickTest::SetUp chose to the one holding the archive.
        PathsSetGameFolder(dir_.path());
        savedW_ = g_LayerWidth;
        savedH_ = g_LayerHeight;
        savedOverlay_ = g_OverlayImage;
        g_LayerWidth = W;
        g_LayerHeight = H;
        // The size must be final before data() is handed out below; growing the vector later would
        // leave g_OverlayImage dangling.
        overlay_.assign(W * H * 3 + 8, 0);
        g_OverlayImage = overlay_.data();
        SetBorrowedBufferForTest(overlay_.data(), overlay_.size());
        g_GameMode = MODE_PICTURE_MESSAGE;
        // The button starts at 30, 30 and measures 120 x 30, so its inclusive far corner is 150,
        // 60.
        Slot(FX_PICTURE_MESSAGE) = {30, 30, 0, 200, 120, 30, 255, 0, 1, 0};
        // Picture 11 is the current background, the one expected back (value 110) when the label
        // list ends.
        Slot(FX_BACKGROUND).id = 11;
        g_ClickWait = 1;
    }
    // The base TearDown comes last because it restores the saved game folder, which would
    // otherwise be overwritten by the empty one set here. The overlay buffer is still alive while
    // it is being unregistered.
    void TearDown() override {
        g_LayerWidth = savedW_;
        g_LayerHeight = savedH_;
        g_OverlayImage = savedOverlay_;
        SetBorrowedBufferForTest(nullptr, 0);
        PathsSetGameFolder("");
        ClickTest::TearDown();
    }
    // Hides the member of the same name in ClickTest; both folders exist during a test, and each
    // class's methods use their own.
    TempDir dir_;
    std::vector<uint8_t> overlay_;
    int32_t savedW_ = 0, savedH_ = 0;
    uint8_t* savedOverlay_ = nullptr;
};

TEST_F(PictureMessageTest, ButtonCyclesTheListAndNeverReadsPastIt) {
    for (int i = 0; i < BUTTON_LABEL_COUNT; ++i) {
        g_ButtonLabels[i].label = i + 1;
    }
    // Eight labels, then the end of the list brings the background back.
    for (int step = 0; step <= BUTTON_LABEL_COUNT; ++step) {
        SCOPED_TRACE(step);
        // Each button click sets the wait to 0, so it is armed again for every step.
        g_ClickWait = 1;
        HandleLeftClick(150, 60); // bottom-right edge of the button
        // Step 0 shows label 1 (byte 10) and step 7 label 8 (byte 80); step 8 is past the end,
        // shows background 11 (byte 110) and returns the index to 0.
        const int expected = step < BUTTON_LABEL_COUNT ? step + 1 : 11;
        EXPECT_EQ(overlay_[0], 10 * expected);
        EXPECT_EQ(g_ButtonLabelIndex, step < BUTTON_LABEL_COUNT ? step + 1 : 0);
        EXPECT_EQ(g_ActiveEffect, FX_INCOMING_BACKGROUND);
        EXPECT_EQ(Slot(FX_INCOMING_BACKGROUND).kind, 0x800000);
        EXPECT_EQ(Slot(FX_INCOMING_BACKGROUND).speed, 4500);
        EXPECT_EQ(g_ClickWait, 0);
    }
    EXPECT_EQ(g_QuitRequest, 0);
    // An index left out of range by a load is the end of the list too.
    g_ButtonLabelIndex = 40;
    g_ClickWait = 1;
    HandleLeftClick(30, 30);
    EXPECT_EQ(overlay_[0], 110);
    EXPECT_EQ(g_ButtonLabelIndex, 0);
}

TEST_F(PictureMessageTest, AdvancePushesAlwaysAndCountsTwiceInTheMarkedScripts) {
    g_ScriptNumber = 120;
    g_MessageIndex = 4;
    std::strcpy(g_MessageHistory[64].text, "oldest");
    HandleLeftClick(10, 10);
    EXPECT_EQ(g_ReadFlags[120][4], 1);
    // Script 120 counts twice, 4 to 6, but the flag is set at the index held before the click.
    EXPECT_EQ(g_MessageIndex, 6);
    EXPECT_EQ(g_ResumeScript, 1);
    // The push shifts records only below index 64, so this one must keep its text.
    EXPECT_STREQ(g_MessageHistory[64].text, "oldest"); // 63 deep

    g_ScriptNumber = 99;
    g_ClickWait = 1;
    HandleLeftClick(10, 10);
    // In script 99 the index rises just once, from 6 to 7, and the flag at 6 stays clear.
    EXPECT_EQ(g_ReadFlags[99][6], 0);
    EXPECT_EQ(g_MessageIndex, 7);
}

} // namespace

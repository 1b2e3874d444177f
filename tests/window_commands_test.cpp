// Window commands: the backlog steps over a history of texts, the title and quit questions,
// the screens that cannot be built, and the slot boxes' answers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "movie/texture_movie.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "render/cpu.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "screens/confirm_box.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/window_commands.h"
#include "tests/message_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/message_records.h"
#include "text/text_layout.h"
#include "tools/kit/screen_file.h"

namespace {

// Slot numbers passed to RecordSave, in call order. SetUp empties it for each test, so an empty
// list means the command reached no save.
std::vector<int32_t> s_Saved;
// Value of g_RenderEnabled at the latest RecordSave call. Nothing resets it, so it means something
// only once s_Saved has an entry.
uint8_t s_RenderingWhenSaved = 0;
// Installed through g_SlotSaveRoutine in place of SaveSlot. It notes the slot and the rendering
// state at that moment, writes no file and returns true.
bool RecordSave(int32_t slot) {
    s_Saved.push_back(slot);
    s_RenderingWhenSaved = g_RenderEnabled;
    return true;
}

// Puts the global game state into one known position, a live message waiting for a click, so that
// a test sets only what differs. Globals outlive a test, so TearDown restores the render body, the
// game folder, the save routine and the clock.
class WindowCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old body has to be read before it is overwritten, because TearDown puts this same
        // pointer back.
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        savedFolder_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        ClockUseManual(true);
        ClockSetManual(100000);
        ProbeCpu();
        ResetGameState();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        CreateLayerBuffers();
        text_.emplace();
        // A failed ASSERT here skips the rest of SetUp and the test body, but TearDown still runs.
        ASSERT_TRUE(text_->Open());
        ClearMessageHistory();
        g_BacklogView = 0;
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 1;
        g_ActiveEffect = 0;
        g_SaveMenuClosed = 0;
        g_ConfirmKind = 0;
        // The message slot counts as shown from here on. With kind 0 the backlog command leaves
        // the view alone, as the end of the first test checks.
        StoreField(g_EffectSlots[FX_MESSAGE_TEXT].kind, 1);
        // Boxes are recorded and answered from a queue. The record is emptied as well, so counts
        // such as size() == 1 start from zero in each test.
        MessageBoxRecord(true);
        MessageBoxClearRecorded();
        s_Saved.clear();
        g_SlotSaveRoutine = &RecordSave;
        g_RenderEnabled = 1;
    }
    void TearDown() override {
        g_SlotSaveRoutine = SaveSlot;
        MessageBoxRecord(false);
        // Teardown runs opposite to SetUp: the text object goes before the layer buffers that were
        // created ahead of it.
        text_.reset();
        DestroyLayerBuffers();
        g_RenderEnabled = 0;
        g_RenderThreadBody = savedBody_;
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearMessageHistory();
        g_BacklogView = 0;
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 0;
        g_ConfirmKind = 0;
        PathsSetGameFolder(savedFolder_);
        ClockUseManual(false);
    }
    // History records first..last hold a text each ("A" repeated record-number times).
    static void FillHistory(int32_t first, int32_t last) {
        // A last record below the first writes nothing; FillHistory(1, 0) is how the "no history
        // yet" case keeps its history empty.
        for (int32_t r = first; r <= last; ++r) {
            // Neighbouring records differ in length, so the mask tells which one is on screen:
            // record 0 gets one letter, record 1 two, record 19 twenty, and record 20 starts again
            // at one.
            std::string text(static_cast<size_t>(r % 20 + 1), 'A');
            std::strcpy(g_MessageHistory[r].text, text.c_str());
        }
    }
    // The text mask as it shows `text` alone.
    static std::vector<uint8_t> MaskOf(const char* text) {
        std::vector<uint8_t> mask(TEXT_LAYER_BYTES, 0);
        RenderMessageText(text, mask.data(), true);
        return mask;
    }
    static bool MaskShows(const char* text) {
        // The whole layer is compared, so leftovers of an earlier, longer text fail the check as
        // surely as missing letters do.
        return std::memcmp(g_TextMask, MaskOf(text).data(), TEXT_LAYER_BYTES) == 0;
    }

    TempDir dir_;
    std::string savedFolder_;
    std::optional<BoxFontText> text_;
    void (*savedBody_)() = nullptr;
};

// Each row sets a mode and a view, sends one step back and checks where it lands. The command
// returns true even when the view cannot move; of these rows, only the menu mode gives false.
TEST_F(WindowCommandTest, BacklogBackStopsAtTheOldestViewAndBeforeAnEmptyRecord) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t view;
        int32_t lastRecord; // records 1..lastRecord have text
        int32_t clickWait;
        bool result;
        int32_t viewAfter;
        int32_t modeAfter;
    };
    // The next record must hold text and the view may not pass 63. View 2 with records 1 to 2
    // stays, since record 3 is empty; view 63 stays although record 64 has text.
    const Case cases[] = {
        {"live message", MODE_MESSAGE, 0, 5, 1, true, 1, MODE_BACKLOG},
        {"one older", MODE_BACKLOG, 1, 5, 1, true, 2, MODE_BACKLOG},
        {"view 63 with record 64", MODE_BACKLOG, 63, 64, 1, true, 63, MODE_BACKLOG},
        {"view 2 before an empty record", MODE_BACKLOG, 2, 2, 1, true, 2, MODE_BACKLOG},
        {"no history yet", MODE_MESSAGE, 0, 0, 1, true, 0, MODE_MESSAGE},
        {"a view outside the history", MODE_BACKLOG, 200, 64, 1, true, 200, MODE_BACKLOG},
        {"a mode without a backlog", MODE_MENU, 0, 5, 1, false, 0, MODE_MENU},
        {"the bonus view", MODE_VIEW, 0, 5, 1, true, 0, MODE_VIEW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one history. Without clearing, the 64 records of an earlier row would
        // still be there for "no history yet".
        ClearMessageHistory();
        FillHistory(1, c.lastRecord);
        g_GameMode = c.mode;
        g_ReturnMode = MODE_MESSAGE;
        g_BacklogView = c.view;
        g_ClickWait = c.clickWait;
        EXPECT_EQ(HandleCommand(ID_BACKLOG_BACK), c.result);
        EXPECT_EQ(g_BacklogView, c.viewAfter);
        EXPECT_EQ(g_GameMode, c.modeAfter);
        // The mask is checked only after a move, because a refused step need not redraw anything.
        if (c.viewAfter != c.view) {
            EXPECT_TRUE(MaskShows(g_MessageHistory[c.viewAfter].text)) << "the viewed record";
            EXPECT_EQ(g_ReturnMode, MODE_MESSAGE);
        }
    }
    // Before the first message is shown nothing happens at all.
    ClearMessageHistory();
    // The history is filled on purpose: with records to step to, only the slot's kind of 0 can
    // explain a view that stays at 0.
    FillHistory(1, 5);
    g_GameMode = MODE_MESSAGE;
    g_BacklogView = 0;
    StoreField(g_EffectSlots[FX_MESSAGE_TEXT].kind, 0);
    EXPECT_TRUE(HandleCommand(ID_BACKLOG_BACK));
    EXPECT_EQ(g_BacklogView, 0);
}

TEST_F(WindowCommandTest, ChoiceBacklogEntersAtTwoAndComesBackToTheChoiceText) {
    // During a choice the live message is record 1 and the choice's text is record 66.
    FillHistory(1, 4);
    std::strcpy(g_MessageHistory[HISTORY_CHOICE_MESSAGE].text, "CHOICE TEXT");
    g_GameMode = MODE_CHOICE_3;
    g_BacklogView = 1;
    // No click wait is set, yet the step back below succeeds: during a choice the backlog opens
    // without it.
    g_ClickWait = 0;
    EXPECT_TRUE(HandleCommand(ID_BACKLOG_BACK));
    EXPECT_EQ(g_BacklogView, 2) << "the first PgUp enters at record 2";
    EXPECT_EQ(g_GameMode, MODE_BACKLOG);
    EXPECT_EQ(g_ReturnMode, MODE_CHOICE_3);
    EXPECT_TRUE(MaskShows(g_MessageHistory[2].text));
    EXPECT_TRUE(HandleCommand(ID_BACKLOG_BACK));
    EXPECT_EQ(g_BacklogView, 3);
    EXPECT_EQ(g_ReturnMode, MODE_CHOICE_3) << "staying in the backlog keeps the return mode";

    EXPECT_TRUE(HandleCommand(ID_BACKLOG_FORWARD));
    EXPECT_EQ(g_BacklogView, 2);
    EXPECT_EQ(g_GameMode, MODE_BACKLOG);
    // The step from 2 to 1 leaves the backlog here, while the same step after a plain message
    // stays in it and goes on to 0. The return mode makes the difference.
    EXPECT_TRUE(HandleCommand(ID_BACKLOG_FORWARD));
    EXPECT_EQ(g_BacklogView, 1) << "back at the live position of a choice";
    EXPECT_EQ(g_GameMode, MODE_CHOICE_3);
    EXPECT_TRUE(MaskShows("CHOICE TEXT")) << "record 66's text again";
    // The slot's speed must equal what RenderMessageText returns for the choice text, so the
    // expected value comes from drawing it once more into a scratch mask.
    EXPECT_EQ(LoadField(g_EffectSlots[FX_MESSAGE_TEXT].speed),
              RenderMessageText("CHOICE TEXT", MaskOf("").data(), true));
    EXPECT_TRUE(HandleCommand(ID_BACKLOG_FORWARD)) << "outside the backlog: nothing";
    EXPECT_EQ(g_BacklogView, 1);
}

TEST_F(WindowCommandTest, BacklogForwardToTheLiveMessage) {
    FillHistory(0, 3);
    // The window picture is kept while the backlog shows its own colour.
    for (size_t i = 0; i < ScreenBytes(); ++i) {
        // The bytes run 0 to 250 and start over, so a cleared or shifted picture cannot pass for
        // the original.
        g_SystemImage[i] = static_cast<uint8_t>(i % 251);
    }
    const std::vector<uint8_t> system(g_SystemImage, g_SystemImage + ScreenBytes());
    HandleCommand(ID_BACKLOG_BACK);
    HandleCommand(ID_BACKLOG_BACK);
    ASSERT_EQ(g_BacklogView, 2);
    // The live picture is wiped while the backlog is open at view 2. The match at the end can then
    // come only from a copy that the commands kept themselves.
    std::memset(g_SystemImage, 0, ScreenBytes());
    HandleCommand(ID_BACKLOG_FORWARD);
    HandleCommand(ID_BACKLOG_FORWARD);
    EXPECT_EQ(g_BacklogView, 0);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_TRUE(MaskShows(g_MessageHistory[0].text));
    EXPECT_EQ(std::memcmp(g_SystemImage, system.data(), system.size()), 0);
}

// A running effect refuses the command with false, except on the save and load screens, where the
// question is still asked. In a frame sequence the result is true, but no box opens.
TEST_F(WindowCommandTest, ReturnToTitleAsksUnlessAnEffectRuns) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t effect;
        int32_t saveMenuClosed;
        bool result;
        int32_t kind; // the box asked, 0 none
    };
    const Case cases[] = {
        {"in a fade", MODE_MESSAGE, FX_FADE_PICTURE, 0, false, 0},
        {"in a fade on the save screen", MODE_SAVE, FX_FADE_PICTURE, 0, true, CONFIRM_TITLE},
        {"in a fade on the load screen", MODE_LOAD, FX_FADE_PICTURE, 0, true, CONFIRM_TITLE},
        {"at a message", MODE_MESSAGE, 0, 0, true, CONFIRM_TITLE},
        {"with the save menu closed", MODE_MESSAGE, 0, 1, true, CONFIRM_TITLE_PLAY},
        {"in a frame sequence", MODE_TEMP_MOVIE, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameMode = c.mode;
        g_ActiveEffect = c.effect;
        g_SaveMenuClosed = c.saveMenuClosed;
        // Cleared for each row; otherwise the kind left by the row before could pass for a new
        // question.
        g_ConfirmKind = 0;
        EXPECT_EQ(HandleCommand(ID_RETURN_TO_TITLE), c.result);
        EXPECT_EQ(g_ConfirmKind, c.kind);
        // Asking moves the game to MODE_CONFIRM; when nothing is asked, the mode must be left as
        // it was.
        EXPECT_EQ(g_GameMode, c.kind != 0 ? MODE_CONFIRM : c.mode);
    }
    g_GameMode = MODE_MESSAGE;
    EXPECT_TRUE(HandleCommand(ID_EXIT_GAME));
    EXPECT_EQ(g_ConfirmKind, CONFIRM_QUIT);
}

TEST_F(WindowCommandTest, AScreenThatCannotBeBuiltIsNotEntered) {
    // The game folder holds no screen description.
    for (uint32_t id : {ID_SAVE_SCREEN, ID_LOAD_SCREEN}) {
        SCOPED_TRACE(id);
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 1;
        // Starts at 0 so that the check below shows a failed build does not set the script
        // running.
        g_ResumeScript = 0;
        EXPECT_FALSE(HandleCommand(id));
        EXPECT_EQ(g_GameMode, MODE_MESSAGE);
        EXPECT_EQ(g_ResumeScript.load(), 0);
    }
    // During the reveal nothing happens; with the save menu closed neither.
    g_ClickWait = 0;
    // True, where the failed build above gave false: the command stops before it tries to build
    // the screen.
    EXPECT_TRUE(HandleCommand(ID_SAVE_SCREEN));
    g_SaveMenuClosed = 1;
    g_ClickWait = 1;
    EXPECT_TRUE(HandleCommand(ID_SAVE_SCREEN));
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
}

TEST_F(WindowCommandTest, SlotSaveOnlyOnOkAndRenderingResumes) {
    struct Case {
        const char* name;
        // Left empty, no answer is queued and the box counts as failed, which must not save
        // either.
        std::optional<int> answer; // none: the box could not be shown
        bool saved;
    };
    const Case cases[] = {
        {"OK", MSGBOX_ANSWER_OK, true},
        {"Cancel", MSGBOX_ANSWER_CANCEL, false},
        {"failed", std::nullopt, false},
        {"an answer that is not OK", MSGBOX_ANSWER_YES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_Saved.clear();
        MessageBoxClearRecorded();
        if (c.answer) {
            MessageBoxQueueAnswer(*c.answer);
        }
        g_RenderEnabled = 1;
        EXPECT_TRUE(HandleCommand(ID_SAVE_SLOT_0 + 5));
        // ASSERT rather than EXPECT, because the lines below index element 0 and would read past
        // the end of an empty record.
        ASSERT_EQ(MessageBoxRecorded().size(), 1u);
        EXPECT_EQ(MessageBoxRecorded()[0].text, "セーブしますか？");
        EXPECT_EQ(MessageBoxRecorded()[0].caption, "確認");
        EXPECT_EQ(MessageBoxRecorded()[0].type, MSGBOX_OKCANCEL);
        EXPECT_EQ(g_RenderEnabled.load(), 1) << "rendering resumes";
        // Comparing the whole list checks the slot number and that the save ran exactly once:
        // offset 5 from ID_SAVE_SLOT_0 gives {5}.
        EXPECT_EQ(s_Saved, c.saved ? std::vector<int32_t>{5} : std::vector<int32_t>{});
        if (c.saved) {
            EXPECT_EQ(s_RenderingWhenSaved, 1) << "rendering resumed before the save";
        }
    }
}

TEST_F(WindowCommandTest, SlotLoadAsksOnlyForAFileAndStartsTheLoadOnOk) {
    EXPECT_TRUE(HandleCommand(ID_LOAD_SLOT_0 + 3));
    EXPECT_TRUE(MessageBoxRecorded().empty()) << "no file, no question";

    std::filesystem::create_directories(dir_ / "data");
    // Slot 3 maps to data/save03.odn. One byte is enough, since the test follows the load only up
    // to its start: the mode, the fade and the pending slot.
    dir_.Write("data/save03.odn", "x");
    MessageBoxQueueAnswer(MSGBOX_ANSWER_CANCEL);
    EXPECT_TRUE(HandleCommand(ID_LOAD_SLOT_0 + 3));
    ASSERT_EQ(MessageBoxRecorded().size(), 1u);
    EXPECT_EQ(MessageBoxRecorded()[0].text, "ロードしますか？");
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(g_RenderEnabled.load(), 1);

    MessageBoxQueueAnswer(MSGBOX_ANSWER_OK);
    // Reset so that the 3 expected below must come from this command.
    g_PendingLoadSlot = 0;
    EXPECT_TRUE(HandleCommand(ID_LOAD_SLOT_0 + 3));
    EXPECT_EQ(g_GameMode, MODE_LOADING);
    EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
    EXPECT_EQ(g_PendingLoadSlot, 3);
    EXPECT_EQ(g_ClickWait.load(), 0);
    EXPECT_EQ(LoadField(g_EffectSlots[FX_FADE_PICTURE].kind), 0x40000000);
    EXPECT_EQ(g_RenderEnabled.load(), 1);

    // Identifiers past the fourteen slots are not slot commands.
    MessageBoxClearRecorded();
    // The accepted load left MODE_LOADING behind; the mode goes back so that the last check can
    // show it unchanged.
    g_GameMode = MODE_MESSAGE;
    // Valid offsets run from 0 to COMMAND_SLOT_COUNT - 1, so this is the first one past the end.
    // It returns true like any unknown command, without a box.
    EXPECT_TRUE(HandleCommand(ID_SAVE_SLOT_0 + COMMAND_SLOT_COUNT));
    EXPECT_TRUE(HandleCommand(ID_LOAD_SLOT_0 + COMMAND_SLOT_COUNT));
    EXPECT_TRUE(MessageBoxRecorded().empty());
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
}

TEST_F(WindowCommandTest, PlaySwitchesAboveTheReplayModeAreRefused) {
    g_GameMode = MODE_MENU;
    g_AutoMode = 0;
    EXPECT_FALSE(HandleCommand(ID_AUTO_MODE));
    EXPECT_FALSE(HandleCommand(ID_SKIP_MODE));
    EXPECT_EQ(g_AutoMode.load(), 0);
    EXPECT_EQ(g_SkipMode, 0);
    g_GameMode = MODE_MESSAGE;
    // Skip is on beforehand to show that switching auto mode on turns it off.
    g_SkipMode = 1;
    EXPECT_TRUE(HandleCommand(ID_AUTO_MODE));
    EXPECT_EQ(g_AutoMode.load(), 1);
    EXPECT_EQ(g_SkipMode, 0);
    // Hiding the window and showing it again.
    g_ClickWait = 1;
    // One command works both ways: from a message it hides the window, and from MODE_WINDOW_HIDDEN
    // it returns to the message.
    EXPECT_TRUE(HandleCommand(ID_HIDE_WINDOW));
    EXPECT_EQ(g_GameMode, MODE_WINDOW_HIDDEN);
    EXPECT_TRUE(HandleCommand(ID_HIDE_WINDOW));
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_TRUE(HandleCommand(12345)) << "an unknown command does nothing";
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
}

TEST_F(WindowCommandTest, OptionScreenKeepsWhatItReturnsTo) {
    // The option screen reads its layout from the screen file.
    std::string error;
    // An empty section 0 is enough for the option screen to be entered.
    ASSERT_TRUE(KitWriteScreenFile(dir_ / "data06.odn", "@section 0\n", &error)) << error;
    // A refusal here still returns true, so only the unchanged mode shows it.
    for (int32_t mode : {MODE_CLICK_WAIT, MODE_OPTIONS, MODE_SAVE, MODE_LOAD, MODE_MOVIE}) {
        g_GameMode = mode;
        g_MovieFlags = 0;
        EXPECT_TRUE(HandleCommand(ID_OPTIONS));
        EXPECT_EQ(g_GameMode, mode) << "refused in mode " << mode;
    }
    g_GameMode = MODE_MESSAGE;
    g_ResumeScript = 1;
    // Mode, resume flag and effect get values that can be told apart from the cleared state. They
    // must turn up in the g_OptionsSaved variables, while the live flag and effect drop to 0.
    g_ActiveEffect = 6;
    g_BacklogView = 0;
    EXPECT_TRUE(HandleCommand(ID_OPTIONS));
    EXPECT_EQ(g_GameMode, MODE_OPTIONS);
    EXPECT_EQ(g_OptionsSavedMode, MODE_MESSAGE);
    EXPECT_EQ(g_OptionsSavedResume, 1);
    EXPECT_EQ(g_OptionsSavedEffect, 6);
    EXPECT_EQ(g_ResumeScript.load(), 0);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(WindowCommandTest, HelpOpensTheReadmeOfTheGameFolder) {
    std::vector<std::vector<std::string>> spawned;
    // The lambda holds a reference to the local list, so it must be uninstalled before this
    // function returns.
    ShellSetSpawner([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    });
    dir_.Write("ReadMe.TXT", "help");
    g_GameMode = MODE_LOADING;
    EXPECT_TRUE(HandleCommand(ID_HELP));
    EXPECT_TRUE(spawned.empty()) << "not while loading";
    g_GameMode = MODE_MESSAGE;
    g_AutoMode = 1;
    EXPECT_TRUE(HandleCommand(ID_HELP));
    // Comes before the ASSERT below, which returns from the test on failure and would leave the
    // spawner pointing at a dead local.
    ShellSetSpawner(nullptr);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].back(), dir_ / "ReadMe.TXT");
    EXPECT_EQ(g_AutoMode.load(), 0);
}

} // namespace

// The menu, setup and system commands: their results, the switches they set, the bounded
// copies of their texts, the chart and RChart set-up at both screen sizes, and the questions
// of the quick load and the end of the game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/name_archive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "save/save_files.h"
#include "screens/confirm_box.h"
#include "screens/option_screen.h"
#include "script/dispatch.h"
#include "shell/game_state.h"
#include "shell/system_ini.h"
#include "tests/support/effect_fixture.h"
#include "tests/support/script_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/message_records.h"

extern uint8_t g_NameSystemOn;

namespace {

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

// The switches are globals shared by the whole test program, so they are zeroed before a test and
// again after it.
class SystemCommandTest : public EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        ResetSwitches();
    }
    // Undoes what the tests change beyond the switches. The screen size needs it because
    // AtBothScreenSizes ends on its 640 round and does not put the old size back itself.
    void TearDown() override {
        ResetSwitches();
        g_InstantEffects = 0;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        EffectTest::TearDown();
    }
    static void ResetSwitches() {
        g_SaveMenuClosed = 0;
        g_SkipForbidden = 0;
        g_SystemLock = 0;
        g_SkipMode = 0;
        g_AutoMode = 0;
        g_OptionRequested = 0;
        g_OptionLayout = 0;
        g_NameSystemOn = 0;
        std::memset(g_NameArchive, 0, sizeof g_NameArchive);
    }

    // Runs `body` at both screen sizes with `buffer` in place of a layer: a buffer of the
    // 800 x 600 layout filled with `fill`, so what a command writes past the smaller screen
    // shows in its tail. `body` gets the buffer and the screen's bytes.
    void AtBothScreenSizes(uint8_t*& layer, size_t bytes, uint8_t fill,
                           const std::function<void(std::vector<uint8_t>&, size_t)>& body) {
        for (const int32_t width : {800, 640}) {
            SCOPED_TRACE("width " + std::to_string(width));
            const int32_t height = width == 640 ? 480 : 600;
            UseScreen(width, height);
            std::vector<uint8_t> buffer(bytes, fill);
            uint8_t* const own = layer;
            // `layer` refers to the global pointer, so commands now write into `buffer`. The
            // pointer must be put back before `buffer` dies; an ASSERT that fails inside `body`
            // leaves only the lambda, so the restore below still runs.
            layer = buffer.data();
            body(buffer, static_cast<size_t>(width) * height * 3);
            layer = own;
        }
    }
    // Counts the bytes in [from, to) that differ from `v`; 0 means the range is uniform, or empty.
    static size_t CountNot(const std::vector<uint8_t>& bytes, size_t from, size_t to, uint8_t v) {
        size_t n = 0;
        for (size_t i = from; i < to; ++i) {
            n += bytes[i] != v ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SystemCommandTest, ResultsOfTheCommands) {
    struct Case {
        const char* name;
        // The arrays behind these lists live as long as `cases`, in whose braces they are written.
        // A Case copied out to outlive it would point at dead arrays.
        std::initializer_list<int32_t> ints;
        int32_t result;
    } cases[] = {
        {"SetOptionSetup", {3, 1}, CMD_YIELD},
        {"SetSaveSysSetup", {4, 5}, CMD_YIELD},
        {"CloseSaveMenu", {}, CMD_YIELD},
        {"OpenSaveMenu", {}, CMD_YIELD},
        {"SetNameSystem", {0}, CMD_CONTINUE},
        {"SetInitialize", {}, CMD_CONTINUE},
        {"SetChartMode", {2, 0}, CMD_YIELD},
        {"SetOptionSetting", {}, CMD_CONTINUE},
        {"System_Skip", {1}, CMD_CONTINUE},
        {"System_Lock", {}, CMD_YIELD},
        {"System_UnLock", {}, CMD_YIELD},
        {"WriteLogFile", {1, 2}, CMD_YIELD},
        {"SetSysFontColor", {1, 2, 3}, CMD_CONTINUE},
        {"SetupRChart", {1, 0, 0, 0, 0, 0, 0}, CMD_ADVANCE_PAGE},
        {"Game_END", {0}, CMD_CONTINUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCommandForTest(c.name, c.ints, {""}), c.result) << c.name;
    }
}

// The order of the rows matters. CloseSaveMenu and System_Lock raise their switch first, so the 0
// after OpenSaveMenu and System_UnLock shows a real clearing. SetOptionSetup {7, 0} runs while
// both option values are still 0, to show that layout 7 is not taken over.
TEST_F(SystemCommandTest, SwitchesOfTheSystemCommands) {
    struct Case {
        const char* name;
        std::initializer_list<int32_t> ints;
        std::function<bool()> holds;
    } cases[] = {
        {"CloseSaveMenu", {}, [] { return g_SaveMenuClosed == 1; }},
        {"OpenSaveMenu", {}, [] { return g_SaveMenuClosed == 0; }},
        {"System_Lock", {}, [] { return g_SystemLock == 1; }},
        {"System_UnLock", {}, [] { return g_SystemLock == 0; }},
        {"System_Skip",
         {0},
         [] { return g_SkipForbidden == 1 && g_SkipMode == 0 && g_AutoMode == 0; }},
        {"System_Skip", {2}, [] { return g_SkipForbidden == 0; }},
        {"SetOptionSetup", {7, 0}, [] { return g_OptionRequested == 0 && g_OptionLayout == 0; }},
        {"SetOptionSetup", {7, 1}, [] { return g_OptionRequested == 1 && g_OptionLayout == 7; }},
        {"WriteLogFile",
         {12, 34},
         [] {
             return g_MessageHistory[0].voiceIndex == 12 && g_MessageHistory[0].effectEntry == 34;
         }},
        {"SetNameSystem", {1, 0, 0, 0, 0}, [] { return g_NameSystemOn == 1; }},
        {"SetNameSystem", {0, 0, 0, 0, 0}, [] { return g_NameSystemOn == 0; }},
    };
    for (const Case& c : cases) {
        // Both modes are raised before each row, so that System_Skip with 0 has something to
        // switch off; the 0 from ResetSwitches would pass by itself.
        g_SkipMode = 1;
        g_AutoMode = 1;
        RunCommandForTest(c.name, c.ints, {"names.odn"});
        EXPECT_TRUE(c.holds()) << c.name;
    }
    EXPECT_STREQ(g_NameArchive, "names.odn");
}

// The first text goes to the class name and the next three to the voice groups, in order. Of 150
// characters 99 are kept, while the group name of 199 fits and stays whole.
TEST_F(SystemCommandTest, SetInitializeCopiesItsTextsBounded) {
    const std::string longName(150, 'c');
    const std::string group(199, 'g');
    // ResetSwitches does not cover these names, so the test saves and restores them itself. Its
    // checks are EXPECTs, which do not leave the test on failure, so the restore at the end is
    // reached.
    char savedClass[sizeof g_WindowClassName];
    char savedGroups[3][256];
    std::memcpy(savedClass, g_WindowClassName, sizeof savedClass);
    std::memcpy(savedGroups, g_VoiceGroupNames, sizeof savedGroups);
    g_ResumeScript = 0;
    RunCommandForTest("SetInitialize", {}, {longName.c_str(), "a", group.c_str(), "c"});
    EXPECT_EQ(std::string(g_WindowClassName), longName.substr(0, 99));
    EXPECT_STREQ(g_VoiceGroupNames[0], "a");
    EXPECT_EQ(std::string(g_VoiceGroupNames[1]), group);
    EXPECT_STREQ(g_VoiceGroupNames[2], "c");
    EXPECT_EQ(g_ResumeScript.load(), 1);
    std::memcpy(g_WindowClassName, savedClass, sizeof savedClass);
    std::memcpy(g_VoiceGroupNames, savedGroups, sizeof savedGroups);
}

// With {3, 1} the 3 must reach the id of the picture fade and p4 of the message window, and the 1
// their p5 and p3. The mask starts at 0x44: zeros up to the screen's bytes and 0x44 after them
// show that the clear follows the current screen size, 921600 bytes at 640 x 480.
TEST_F(SystemCommandTest, ChartModeClearsTheMaskOfTheScreenItRunsAt) {
    AtBothScreenSizes(
        g_ThumbMask, LAYER_BYTES_800, 0x44, [](std::vector<uint8_t>& mask, size_t screen) {
            ASSERT_EQ(RunCommandForTest("SetChartMode", {3, 1}), CMD_YIELD);
            EXPECT_EQ(CountNot(mask, 0, screen, 0), 0u);
            EXPECT_EQ(CountNot(mask, screen, mask.size(), 0x44), 0u) << "nothing past the screen";
            const EffectSlot& fade = Slot(FX_FADE_PICTURE);
            EXPECT_EQ(fade.id, 3);
            EXPECT_EQ(fade.p5, 1);
            EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).p4, 3);
            EXPECT_EQ(Slot(FX_MESSAGE_WINDOW).p3, 1);
            EXPECT_EQ(fade.kind, EFFECT_FADE_OUT);
            EXPECT_EQ(fade.speed, SPEED_CHART_OPENING);
            EXPECT_EQ(fade.level, 255);
            EXPECT_EQ(g_EffectStartTime, T0);
            EXPECT_EQ(g_GameMode, MODE_CHART_OPENING);
            EXPECT_EQ(g_ActiveEffect, ACTIVE_EFFECT_EXTERNAL_WAIT);
            EXPECT_EQ(g_ResumeScript.load(), 0);
            EXPECT_EQ(g_ClickWait.load(), 1);
        });
    // With instant effects on, the same command gives start time 0 and level 15 instead of T0 and
    // 255. TearDown switches the flag off again.
    g_InstantEffects = 1;
    RunCommandForTest("SetChartMode", {3, 0});
    EXPECT_EQ(g_EffectStartTime, 0);
    EXPECT_EQ(Slot(FX_FADE_PICTURE).level, 15);
}

// The last three arguments are traced here: 2 selects a fade of kind 0x40, 6 becomes the id of the
// picture fade, and 3 the id of the parts fade.
TEST_F(SystemCommandTest, RChartFillsTheOverlayMaskOfTheScreenItRunsAt) {
    AtBothScreenSizes(
        g_OverlayMask, WIDE_LAYER_BYTES_800, 0x33, [](std::vector<uint8_t>& mask, size_t screen) {
            // Seeded inside the body, because the 800 round clears these records and the 640 round
            // needs them set again for the zeros below to mean anything.
            for (const int record : {FX_HIGHLIGHT, FX_MESSAGE_WINDOW, FX_MESSAGE_TEXT,
                                     FX_NAME_PLATE, FX_SKIP_INDICATOR}) {
                Slot(record).kind = 1;
            }
            Slot(FX_INCOMING_BACKGROUND).id = 9;
            g_SkipMode = 1;
            ASSERT_EQ(RunCommandForTest("SetupRChart", {4, 0, 0, 0, 2, 6, 3}), CMD_ADVANCE_PAGE);
            EXPECT_EQ(CountNot(mask, 0, screen, 255), 0u);
            EXPECT_EQ(CountNot(mask, screen, mask.size(), 0x33), 0u) << "nothing past the screen";
            const EffectSlot& fade = Slot(FX_FADE_PICTURE);
            EXPECT_EQ(fade.kind, 0x40) << "the opening fade goes through the rule";
            EXPECT_EQ(fade.id, 6);
            EXPECT_EQ(fade.speed, SPEED_CHART_OPENING);
            EXPECT_EQ(Slot(FX_PARTS_FADE).id, 3) << "the intro kind";
            EXPECT_EQ(Slot(FX_INCOMING_BACKGROUND).id, 0);
            for (const int record : {FX_HIGHLIGHT, FX_MESSAGE_WINDOW, FX_MESSAGE_TEXT,
                                     FX_NAME_PLATE, FX_SKIP_INDICATOR}) {
                EXPECT_EQ(Slot(record).kind, 0) << record;
            }
            EXPECT_EQ(g_GameMode, MODE_RCHART_OPENING);
            EXPECT_EQ(g_SkipMode, 0);
            EXPECT_EQ(g_ResumeScript.load(), 0);
        });
    // Only the fifth argument differs from the call above: 0 in place of 2 gives EFFECT_FADE_OUT.
    // The helper has put g_OverlayMask back by now, so this call no longer writes to the test
    // buffer.
    RunCommandForTest("SetupRChart", {4, 0, 0, 0, 0, 6, 3});
    EXPECT_EQ(Slot(FX_FADE_PICTURE).kind, EFFECT_FADE_OUT) << "a plain fade without a rule";
}

// The questions need the layer buffers of a game folder (the box freezes the screen).
class SystemQuestionTest : public ScriptTest {
  protected:
    // The render thread body and the game folder are saved before they are replaced, since
    // TearDown needs both. The data folder exists before the paths point at the temporary folder.
    void SetUp() override {
        ScriptTest::SetUp();
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        ClockUseManual(true);
        ClockSetManual(100000);
        MessageBoxRecord(true);
        std::filesystem::create_directory(dir_ / "data");
        savedFolder_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        CreateLayerBuffers();
        LoadScripts({""}, {""});
        g_GameMode = MODE_MESSAGE;
        g_ConfirmKind = 0;
    }
    // The old game folder is put back while dir_ still exists; as a member it is destroyed only
    // after TearDown. Zeroing the confirm kind and the quit request keeps them from leaking into
    // the next test.
    void TearDown() override {
        DestroyLayerBuffers();
        g_RenderEnabled = 0;
        g_RenderThreadBody = savedBody_;
        PathsSetGameFolder(savedFolder_);
        MessageBoxRecord(false);
        MessageBoxClearRecorded();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ConfirmKind = 0;
        g_QuitRequest = 0;
        ClockUseManual(false);
        ScriptTest::TearDown();
    }

    TempDir dir_;
    std::string savedFolder_;
    void (*savedBody_)() = nullptr;
};

// The command yields with and without a save file, so its result cannot tell the cases apart; the
// game mode and the confirm kind do.
TEST_F(SystemQuestionTest, QuickLoadIsAskedOnlyWithAQuickSave) {
    EXPECT_EQ(RunCommandForTest("SetQldDialog"), CMD_YIELD);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE) << "no quick save: nothing to ask";
    EXPECT_EQ(g_ConfirmKind, 0);

    ASSERT_TRUE(SaveToPath(QUICK_SAVE_FILE));
    EXPECT_EQ(RunCommandForTest("SetQldDialog"), CMD_YIELD);
    EXPECT_EQ(g_GameMode, MODE_CONFIRM);
    EXPECT_EQ(g_ConfirmKind, CONFIRM_QUICK_LOAD);
}

// Argument 0 opens the question and leaves g_QuitRequest at 0; argument 1 sets it to 1 without
// asking, even while another box is open.
TEST_F(SystemQuestionTest, GameEndAsksOnceOrEndsAtOnce) {
    RunCommandForTest("Game_END", {0});
    EXPECT_EQ(g_GameMode, MODE_CONFIRM);
    EXPECT_EQ(g_ConfirmKind, CONFIRM_QUIT);
    EXPECT_EQ(g_QuitRequest.load(), 0);

    g_ConfirmKind = CONFIRM_QUICK_LOAD; // another box is open: no question over it
    RunCommandForTest("Game_END", {0});
    EXPECT_EQ(g_ConfirmKind, CONFIRM_QUICK_LOAD);

    RunCommandForTest("Game_END", {1});
    EXPECT_EQ(g_QuitRequest.load(), 1);
}

} // namespace

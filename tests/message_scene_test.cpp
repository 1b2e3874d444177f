// One message end to end: shown by the script, revealed by the effect engine, completed by a
// click and advanced by a second one, in-process and through the headless player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/click.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "render/effect_engine.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "save/settings.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "tests/message_fixture.h"
#include "tests/play_fixture.h"
#include "text/glyph_font.h"
#include "text/message_records.h"
#include "text/text_layout.h"
#include "tools/play/player.h"

namespace {

// Checks the same message flow at two levels. The first test drives the engine's globals directly:
// it fixes the clock at T0, runs "SetMessage", and then reads the message-text effect slot, the
// resume flag, the read flags and the history after each step. The second writes two script images
// into a temporary game, plays it with scripted clicks and compares the whole trace with a stored
// golden file. Both depend on order, since a click means something different while the reveal runs
// than after it has ended.
constexpr uint32_t T0 = 500000;

TEST(MessageScene, ShownRevealedCompletedAndAdvancedInProcess) {
    // The manual clock moves by ClockAdvance alone here, so the number of revealed cells can be
    // stated exactly.
    ClockUseManual(true);
    ClockSetManual(T0);
    SetFakeGlyphSource({RenderBoxGlyph, false});
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    ApplyLayoutConstants(800);
    ASSERT_TRUE(CreateGlyphFont());
    // These zeroed buffers stand in for the engine's text layers and die with the test, so the
    // saved pointers have to go back before it returns.
    std::vector<uint8_t> mask(TEXT_LAYER_BYTES), image(TEXT_LAYER_BYTES);
    uint8_t* savedMask = g_TextMask;
    uint8_t* savedImage = g_TextImage;
    g_TextMask = mask.data();
    g_TextImage = image.data();
    std::memset(g_EffectSlots, 0, sizeof(g_EffectSlots));
    std::memset(g_ReadFlags, 0, sizeof(g_ReadFlags));
    ClearMessageHistory();
    SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
    g_GameMode = MODE_MESSAGE;
    g_ScriptNumber = 2;
    g_MessageIndex = 0;
    g_TextSpeed = 2; // 60 ms a cell
    g_RevealReadText = 0;
    g_SkipMode = 0;
    g_ClickWait = 0;
    g_ActiveEffect = 0;
    g_ClickUnlockTime = 0;

    // "はなみの" then a line break and "にわ".
    const char* text = "\x82\xCD\x82\xC8\x82\xDD\x82\xCC/r\x82\xC9\x82\xED";
    ASSERT_EQ(RunCommandForTest("SetMessage", {255, 255, 255, 0, 0}, {text}), CMD_CONTINUE);
    EffectSlot& reveal = g_EffectSlots[FX_MESSAGE_TEXT];
    // Six characters are visible but the reveal counts 28 cells, so the line break takes up the
    // other 22. A full reveal therefore means 28, not 6.
    EXPECT_EQ(reveal.p5, 28);
    EXPECT_EQ(g_ResumeScript, 0);

    // Two cells after 120 ms.
    ClockAdvance(125);
    // 125 ms at 60 ms a cell gives two whole cells; the remaining 5 ms do not show a third.
    UpdateEffect();
    EXPECT_EQ(reveal.speed, 2);
    EXPECT_EQ(reveal.kind, 0x40);

    // A click completes the reveal.
    HandleLeftClick(400, 300);
    EXPECT_EQ(reveal.kind, 1);
    EXPECT_EQ(reveal.speed, 28);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript, 1);
    // Completing the reveal lets the script go on but does not yet file the message in the
    // history; that happens with the click that advances.
    EXPECT_EQ(g_MessageHistory[1].text[0], '\0');

    // The page end waits for one click (what "MoveAll" sets), and the click advances.
    g_ResumeScript = 0;
    // The script itself is not running here, so the state it would leave at the page end is set by
    // hand. Without it the next click would not meet a waiting page.
    g_ClickWait = 1;
    HandleLeftClick(400, 300);
    // The read flag is stored by script number and message index, here script 2 and message 0,
    // before the index moves on to 1.
    EXPECT_EQ(g_ReadFlags[2][0], 1);
    EXPECT_EQ(g_MessageIndex, 1);
    EXPECT_STREQ(g_MessageHistory[1].text, text);
    EXPECT_EQ(g_MessageHistory[0].text[0], '\0');
    EXPECT_EQ(g_ResumeScript, 1);

    // Shown again, the read message appears whole at once.
    g_MessageIndex = 0;
    // Message 0 now has its read flag set and g_RevealReadText is 0, so no cell-by-cell reveal is
    // started: all 28 cells count as shown straight away.
    RunCommandForTest("SetMessage", {255, 255, 255, 0, 0}, {text});
    EXPECT_EQ(reveal.speed, 28);
    EXPECT_EQ(reveal.p2, 1);

    g_TextMask = savedMask;
    g_TextImage = savedImage;
    DestroyGlyphFont();
    ClearFakeGlyphSource();
    ClearMessageHistory();
    std::memset(g_EffectSlots, 0, sizeof(g_EffectSlots));
    std::memset(g_ReadFlags, 0, sizeof(g_ReadFlags));
    g_ActiveEffect = 0;
    g_ClickWait = 0;
    ClockUseManual(false);
}

const char* SCENE_SYSTEM = "@script 0\n%LoadAdvScript(1);\n";
const char* SCENE_SCENARIO = "@script 1\n"
                             "%SetMode(0);\n"
                             "%SetNameWindow(2,0);\n"
                             "%SetMessage(255,255,255,0,0,\"はなみの/rにわ\");\n"
                             "%MoveAll(1);\n"
                             "%SetMessage(255,255,255,0,0,\"つぎの/sこと/wば\");\n"
                             "%MoveAll(1);\n"
                             "%Game_END(1);\n";

TEST(MessageScene, ThePlayerTracesTheMessagesAndTheClicks) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir, true, false, false));
    std::string error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data02.odn", SCENE_SYSTEM, &error)) << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn", SCENE_SCENARIO, &error)) << error;
    PlayOptions options = FixtureOptions(dir, 80);
    // The first two clicks belong to the first message. The second message contains a /s wait
    // mark, so it also needs two: one to get past the mark and one to leave its page.
    ASSERT_TRUE(ParsePlayInputs("# completes the first reveal, then advances past its page\n"
                                "4 left 400 300\n"
                                "12 left 400 300\n"
                                "# goes on past the wait mark, then advances to the end\n"
                                "30 left 400 300\n"
                                "45 left 400 300\n",
                                &options.inputs, &error))
        << error;
    std::string trace;
    PlayGame(options, &trace);
    const std::string path = std::string(HANAMI_SOURCE_DIR) + "/tests/golden/message_scene.trace";
    const char* update = std::getenv("HANAMI_UPDATE_GOLDEN");
    // In update mode the trace becomes the new golden file and the test returns without comparing
    // anything.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << trace;
        return;
    }
    // Both the writing and the reading are binary, so line endings are not translated and the
    // comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden trace " << path << " (run with HANAMI_UPDATE_GOLDEN=1)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(trace, expected.str());
}

} // namespace

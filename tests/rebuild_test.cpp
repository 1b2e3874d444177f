// The script passes outside the interpreter: the flag pass of the scene skip, and the rebuild
// of the name plate, the message and the voice after a load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/window_buttons.h"
#include "platform/font.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "script/rebuild.h"
#include "shell/system_commands.h"
#include "tests/message_fixture.h"
#include "tests/support/script_fixture.h"
#include "text/glyph_font.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

class FlagPassTest : public ScriptTest {
  protected:
    // The scenario image holds `scene` as script 0 (and a second script); the pass runs from
    // its start.
    void RunScene(const std::string& scene) {
        // Flag 99 is set only by the system image, so a pass over the wrong image leaves a trace.
        // The appended script 1 gives LoadScript a target, and its flag 7 shows whether the pass
        // got there.
        LoadSources("@script 0\n%SetFlag(99);\n",
                    "@script 0\n" + scene + "@script 1\n%SetFlag(7);\n%EndSkip();\n");
        // Both images have a script 0, so the image must be selected before GoToScript looks the
        // number up.
        SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
        GoToScript(0);
        EXPECT_TRUE(RunFlagPass());
    }
    std::string RestFrom() const {
        return std::string(reinterpret_cast<const char*>(g_ScriptPointer),
                           static_cast<size_t>(g_ScriptImageEnd - g_ScriptPointer));
    }
};

// EraseFlag and SetCount are stepped over but still counted: SetFlag, EraseFlag, SetCount and
// EndSkip make 4. The pass ends on the ';' of EndSkip, not behind it, so SetFlag(5) is never
// reached.
TEST_F(FlagPassTest, AppliesOnlyTheLastingCommands) {
    RunScene("%SetFlag(4);\n%EraseFlag(4);\n%SetCount(3,9);\n%EndSkip();\n%SetFlag(5);\n");
    EXPECT_EQ(g_GameFlags[4], 1);
    EXPECT_EQ(g_Counters[3], 0);
    EXPECT_EQ(g_GameFlags[5], 0);
    EXPECT_EQ(g_CommandCounter, 4);
    EXPECT_EQ(*g_ScriptPointer, ';');
    EXPECT_EQ(RestFrom().substr(0, 3), ";\n%");
}

// With flag 6 clear, the pass jumps behind the second '#', so only flag 2 is set. With flag 6 set,
// it goes on after the first '#' and runs both commands.
TEST_F(FlagPassTest, AFalseGetFlagContinuesAfterTheSecondMark) {
    RunScene("%GetFlag(6);#%SetFlag(1);#%SetFlag(2);\n%EndSkip();\n");
    EXPECT_EQ(g_GameFlags[1], 0);
    EXPECT_EQ(g_GameFlags[2], 1);
    // The first pass set flag 2 and left the pointer at EndSkip, so both are put back before the
    // second pass.
    g_GameFlags[2] = 0;
    g_GameFlags[6] = 1;
    GoToScript(0);
    EXPECT_TRUE(RunFlagPass());
    EXPECT_EQ(g_GameFlags[1], 1);
    EXPECT_EQ(g_GameFlags[2], 1);
}

// The digits on both sides of the minus join into one number: 1-2 is read as 12 and 3-0 as 30.
// Nothing is subtracted and no negative value comes out.
TEST_F(FlagPassTest, AMinusIsPassedOver) {
    RunScene("%SetFlag(1-2);\n%SetOmake(1,3-0);\n%EndSkip();\n");
    EXPECT_EQ(g_GameFlags[12], 1);
    EXPECT_EQ(g_GameFlags[1], 0);
    EXPECT_EQ(g_BonusTable[1][30], 1);
}

TEST_F(FlagPassTest, TitleAndLoadScript) {
    RunScene("%SetTitle(\"chapter\");\n%LoadScript(1);\n");
    EXPECT_STREQ(g_SaveTitle, "chapter");
    EXPECT_EQ(g_GameFlags[7], 1);
    EXPECT_EQ(g_ScriptNumber, 1);
    // LoadScript counts from -1; then SetFlag and EndSkip.
    EXPECT_EQ(g_CommandCounter, 2);
}

TEST_F(FlagPassTest, IndicesOutsideTheTablesDoNothing) {
    // 4294967295 is 2^32 - 1, which turns into -1 when held as an int32, so this covers an index
    // below the table as well as those past its end.
    RunScene("%SetFlag(100);\n%SetFlag(4294967295);\n%SetOmake(3,0);\n%SetOmake(0,1024);\n"
             "%LoadScript(77);\n%EndSkip();\n");
    // Scanning every entry also catches a bad index that was wrapped or clamped into the table,
    // and a LoadScript(77) that landed in script 1.
    for (uint8_t f : g_GameFlags) {
        ASSERT_EQ(f, 0);
    }
    for (const auto& row : g_BonusTable) {
        for (uint8_t b : row) {
            ASSERT_EQ(b, 0);
        }
    }
}

TEST_F(FlagPassTest, WithoutEndSkipItStopsAtTheImagesEnd) {
    // Unlike RunScene, this adds no script with an EndSkip behind the scene. The last command is
    // cut off before its ')', so it must not be applied.
    LoadScripts({"%SetFlag(99);\n"}, {"%SetFlag(3);\n%SetFlag(4"});
    SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
    GoToScript(0);
    EXPECT_TRUE(RunFlagPass());
    EXPECT_EQ(g_GameFlags[3], 1);
    EXPECT_EQ(g_GameFlags[4], 0);
    EXPECT_EQ(g_ScriptPointer, g_ScriptImageEnd);
}

// Both rebuild functions look at the commands that lie before the script pointer and write to
// global slots and the message history. These are cleared before and after each test so that no
// result leaks into the next.
class RebuildTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(text_.Open());
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        ClearMessageHistory();
        g_FontPositionSet = 0;
    }
    void TearDown() override {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        ClearMessageHistory();
        ScriptTest::TearDown();
    }
    // The scene as script 0 of the scenario, the pointer on the '%' of its "MARK" command.
    void LoadAt(const std::string& scene) {
        LoadSources("@script 0\n%SetFlag(99);\n", "@script 0\n" + scene);
        SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
        GoToScript(0);
        const std::string text(reinterpret_cast<const char*>(g_ScriptPointer),
                               static_cast<size_t>(g_ScriptImageEnd - g_ScriptPointer));
        // MARK only fixes the pointer's place in the scene: commands before it are there to be
        // found, commands after it must be ignored.
        const size_t at = text.find("%MARK");
        ASSERT_NE(at, std::string::npos);
        g_ScriptPointer += at;
    }
    BoxFontText text_;
};

// Scenes are written with the UTF-8 source text, while the history holds the CP932 bytes of the
// script image, so expected values use TWO_LINES.
const std::string TWO_LINES = "\x82\xA0\x82\xA2/r\x82\xA4"; // あい/rう in CP932
const std::string TWO_LINES_SOURCE = "あい/rう";

TEST_F(RebuildTest, NamePlatesOfOneAndTwoSetNameWindow) {
    struct Case {
        const char* name;
        std::string scene;
        bool layoutPosition;
        int32_t plateId;
        int32_t x, y;
        int32_t pendingName;
    };
    // The newest SetNameWindow before the pointer gives the plate, and the one before it becomes
    // the pending name: 3 then 7 shows plate 7 with 3 pending. An even older 1 changes nothing.
    const Case cases[] = {
        {"one", "%SetNameWindow(7,0);\n%MARK();\n", false, 7, 9, 435, 0},
        {"two", "%SetNameWindow(3,0);\n%SetNameWindow(7,2);\n%MARK();\n", false, 7, 9, 435, 3},
        {"three, the newest two count",
         "%SetNameWindow(1,0);\n%SetNameWindow(3,0);\n%SetNameWindow(7,2);\n%MARK();\n", false, 7,
         9, 435, 3},
        {"at the layout's name position", "%SetNameWindow(7,0);\n%MARK();\n", true, 7, 300, 200, 0},
        {"after the pointer does not count", "%MARK();\n%SetNameWindow(7,0);\n", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that finds no command writes no plate, so the plate of the case before would
        // still be there without this reset.
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearMessageHistory();
        g_WindowButtons[WB_NAME_POSITION] = {};
        if (c.layoutPosition) {
            g_WindowButtons[WB_NAME_POSITION].x = 300;
            g_WindowButtons[WB_NAME_POSITION].y = 200;
            g_WindowButtons[WB_NAME_POSITION].enabled = 1;
        }
        LoadAt(c.scene);
        RestoreMessageFromScript();
        const EffectSlot& plate = g_EffectSlots[FX_NAME_PLATE];
        EXPECT_EQ(plate.id, c.plateId);
        EXPECT_EQ(plate.kind, c.plateId != 0 ? 1 : 0);
        EXPECT_EQ(plate.p0, c.x);
        EXPECT_EQ(plate.p1, c.y);
        if (c.plateId != 0) {
            // Name 7 sits in the second row of five, third column.
            EXPECT_EQ(plate.p2, 2 * 136);
            // Name 7 is 1 * 5 + 2, so its cell starts one row of 34 down and two columns of 136
            // across.
            EXPECT_EQ(plate.p3, 34);
            EXPECT_EQ(plate.p4, 136);
        }
        EXPECT_EQ(g_MessageHistory[HISTORY_PENDING_NAME].nameId, c.pendingName);
        EXPECT_EQ(g_MessageHistory[HISTORY_PENDING_NAME].voiceIndex, c.pendingName != 0 ? 1 : 0);
    }
}

TEST_F(RebuildTest, TheLatestMessageIsShownCompleteAndNewestInTheHistory) {
    // The rebuilt text replaces entry 0, then the history moves down by one: "before the load" is
    // gone, "an older entry" goes from 1 to 2, and voice 5 travels from 0 to 1.
    std::strcpy(g_MessageHistory[0].text, "before the load");
    std::strcpy(g_MessageHistory[1].text, "an older entry");
    g_MessageHistory[0].voiceIndex = 5;
    // SetMessage takes red, green, blue, while the text image stores blue first, so 255,128,64 is
    // expected back as 64,128,255.
    LoadAt("%SetMessage(1,2,3,0,0,\"old\");\n%SetNameWindow(2,0);\n%SetMessage(255,128,64,0,0,\"" +
           TWO_LINES_SOURCE + "\");\n%MoveAll(1);\n%MARK();\n");
    RestoreMessageFromScript();
    EXPECT_STREQ(g_MessageHistory[0].text, TWO_LINES.c_str());
    EXPECT_STREQ(g_MessageHistory[1].text, TWO_LINES.c_str());
    EXPECT_STREQ(g_MessageHistory[HISTORY_CHOICE_MESSAGE].text, TWO_LINES.c_str());
    EXPECT_STREQ(g_MessageHistory[2].text, "an older entry");
    EXPECT_EQ(g_MessageHistory[1].voiceIndex, 5);
    const EffectSlot& text = g_TextRevealSlot;
    EXPECT_EQ(text.kind, 1);
    EXPECT_EQ(text.level, 255);
    std::vector<uint8_t> mask(TEXT_LAYER_BYTES, 0);
    // The expected cell count comes from laying out the same text into a scratch mask. A reveal
    // position equal to that count means the whole text is already showing.
    const int32_t cells = RenderMessageText(TWO_LINES.c_str(), mask.data(), true);
    EXPECT_GT(cells, 3);
    EXPECT_EQ(text.p5, cells);
    EXPECT_EQ(text.speed, cells);
    EXPECT_EQ(text.p0, 55);
    // Blue, green, red.
    EXPECT_EQ(g_TextImage[0], 64);
    EXPECT_EQ(g_TextImage[1], 128);
    EXPECT_EQ(g_TextImage[2], 255);
}

TEST_F(RebuildTest, WithoutSetMessageThereIsNoText) {
    std::strcpy(g_MessageHistory[0].text, "as loaded");
    g_TextRevealSlot.kind = 0;
    // The only SetMessage lies after the pointer, so no text is started. The history still moves
    // down, which copies "as loaded" into entry 1, and the name plate is rebuilt on its own.
    LoadAt("%SetNameWindow(2,0);\n%MARK();\n%SetMessage(255,255,255,0,0,\"later\");\n");
    RestoreMessageFromScript();
    EXPECT_STREQ(g_MessageHistory[0].text, "as loaded");
    EXPECT_STREQ(g_MessageHistory[1].text, "as loaded");
    EXPECT_EQ(g_TextRevealSlot.kind, 0);
    EXPECT_EQ(g_EffectSlots[FX_NAME_PLATE].id, 2);
}

TEST_F(RebuildTest, VoiceWithAndWithoutSetCVEx) {
    // The newest SetCVEx wins: 0-3 is read as 03, so the voice is 3. The 9 inside the string must
    // not be taken for a number, or character and pan would shift.
    LoadAt("%SetCVEx(12,3,4);\n%SetCVEx(0-3,\"x9\",5,6);\n%MARK();\n");
    RestoreVoiceFromScript();
    // The string is stepped over; the minus is passed over.
    EXPECT_EQ(g_MessageHistory[1].voiceIndex, 3);
    EXPECT_EQ(g_MessageHistory[1].voiceCharacter, 5);
    EXPECT_EQ(g_MessageHistory[1].voicePan, 6);
    ClearMessageHistory();
    // With no SetCVEx before the pointer the entry must stay as it is, and the 8 makes an unwanted
    // write visible.
    g_MessageHistory[1].voiceIndex = 8;
    LoadAt("%SetMessage(255,255,255,0,0,\"a\");\n%MARK();\n%SetCVEx(12,3,4);\n");
    RestoreVoiceFromScript();
    EXPECT_EQ(g_MessageHistory[1].voiceIndex, 8);
    EXPECT_EQ(g_MessageHistory[1].voiceCharacter, 0);
}

TEST_F(RebuildTest, TheWalkStopsAtTheImagesTextStart) {
    // The pointer on the first command of the image: nothing lies before it.
    LoadAt("%MARK();\n");
    // Both searches must end at once here and change nothing, rather than read on in front of the
    // image's text.
    RestoreMessageFromScript();
    RestoreVoiceFromScript();
    EXPECT_EQ(g_EffectSlots[FX_NAME_PLATE].kind, 0);
    EXPECT_EQ(g_MessageHistory[1].voiceIndex, 0);
}

} // namespace

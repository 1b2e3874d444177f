// The message and name commands: the text record and its reveal timing by option and state,
// the start cell, the cell limits, the empty-text box, additions after a retired message,
// the text and name positions, the name plate and the clearing commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/window_buttons.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/font.h"
#include "platform/msgbox.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "save/settings.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "tests/message_fixture.h"
#include "text/glyph_font.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

// Every test runs on a clock held at this value, so expected times are exact. It is also large
// enough that a start time moved back by a start cell stays positive.
constexpr uint32_t NOW = 300000;
// One full-width character as two CP932 bytes. The layout counts it as one cell, so Repeat(A, n)
// is a text of n cells and 2n bytes.
const std::string A = "\x82\xA0"; // あ
const std::string FWSPACE = "\x81\x40";

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// Returns a reference into the global slot table, so a test can preset fields before a command
// runs and read the result afterwards. Reset zeroes the slot in place.
EffectSlot& Text() {
    return g_EffectSlots[FX_MESSAGE_TEXT];
}
EffectSlot& Name() {
    return g_EffectSlots[FX_NAME_PLATE];
}

class MessageCommandTest : public ::testing::Test {
  protected:
    // The clock and the message box are replaced before anything else, so no command under test
    // depends on real time or opens a real box. Recorded boxes are cleared too, because tests
    // count them.
    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(NOW);
        MessageBoxRecord(true);
        MessageBoxClearRecorded();
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs and
        // puts the clock and the message box back.
        ASSERT_TRUE(text_.Open());
        Reset();
    }
    void TearDown() override {
        Reset();
        MessageBoxRecord(false);
        ClockUseManual(false);
    }
    // Puts the globals the commands read and write into one known state. It is static and leaves
    // the font, clock and box recording alone, so the table-driven test can call it again before
    // each case.
    static void Reset() {
        std::memset(g_EffectSlots, 0, sizeof(g_EffectSlots));
        std::memset(g_WindowButtons, 0, sizeof(g_WindowButtons));
        std::memset(g_ReadFlags, 0, sizeof(g_ReadFlags));
        ClearMessageHistory();
        g_FontPositionSet = 0;
        g_FontPosition = {0, 0};
        g_TextSpeed = 2;
        g_RevealReadText = 0;
        g_SkipMode = 0;
        g_GameMode = MODE_MESSAGE;
        g_ActiveEffect = 0;
        // Starts at 1 so that a test can see a command clear it to 0 when the script has to wait
        // for an effect.
        g_ResumeScript = 1;
        g_CallFrame = {};
        // Script 3 and message 5 together pick g_ReadFlags[3][5], the flag the tests set to mark
        // the current message as read.
        g_ScriptNumber = 3;
        g_MessageIndex = 5;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
    }
    // The first three numbers are the colour, and the record keeps them in reverse order: 255,
    // 128, 64 is stored as 64, 128, 255. The last number is the start cell.
    static int32_t SetMessage(const std::string& text, int32_t startCell = 0) {
        return RunCommandForTest("SetMessage", {255, 128, 64, 0, startCell}, {text.c_str()});
    }

    // A fixture member, so each test opens its own and it outlives the TearDown of that test.
    BoxFontText text_;
};

TEST_F(MessageCommandTest, SetMessageFillsRecordZeroAndStartsTheReveal) {
    g_MessageHistory[0].nameId = 4;
    g_MessageHistory[0].voiceIndex = 9;
    // Longer than the new text, so the comparison below fails if the new text is written without
    // its terminator.
    std::strcpy(g_MessageHistory[0].text, "old text that is longer");
    // With no position set, only the x origin gets a default, 55 at this screen width. The 77 must
    // survive.
    Text().p1 = 77;
    EXPECT_EQ(SetMessage(A + A + "/r" + A), CMD_CONTINUE);
    const MessageRecord& record = g_MessageHistory[0];
    EXPECT_EQ(std::string(record.text), A + A + "/r" + A);
    EXPECT_EQ(record.nameId, 4); // the first six fields stay
    EXPECT_EQ(record.voiceIndex, 9);
    EXPECT_EQ(record.colour[0], 64);
    EXPECT_EQ(record.colour[1], 128);
    EXPECT_EQ(record.colour[2], 255);
    // One byte at the start and one near the end of the image show that the colour fill reaches
    // both ends.
    EXPECT_EQ(g_TextImage[0], 64);
    EXPECT_EQ(g_TextImage[TEXT_LAYER_BYTES - 9], 255);
    EXPECT_EQ(Text().p0, 55);
    EXPECT_EQ(Text().p1, 77);
    // A line holds 26 cells. The two characters and the break's padding fill the first line, so
    // the third character is cell 27 and p5 counts up to it.
    EXPECT_EQ(Text().p5, 27); // the break moves the third cell to the next line's first
    EXPECT_EQ(Text().kind, EFFECT_TEXT_REVEAL);
    EXPECT_EQ(Text().level, 255);
    EXPECT_EQ(Text().speed, 0);
    EXPECT_EQ(Text().p2, 6);
    EXPECT_EQ(Text().p4, static_cast<int32_t>(NOW));
    EXPECT_EQ(g_ActiveEffect, FX_MESSAGE_TEXT);
    EXPECT_EQ(g_ResumeScript, 0);
    // The 27-cell copy for the reveal: the break pads its line with full-width spaces.
    EXPECT_EQ(std::string(g_MessageLayout, 4), A + A);
    EXPECT_EQ(std::string(g_MessageLayout + 4, 2), "/r");
}

TEST_F(MessageCommandTest, RevealTimingByOptionAndState) {
    struct Case {
        const char* name;
        int32_t textSpeed;
        uint8_t skip;
        uint8_t inCall;
        uint8_t revealRead;
        bool read;
        uint8_t image;
        int32_t mode;
        int32_t p2;
        bool atOnce;  // speed = cells
        int32_t kind; // 0x40 revealing, 1 no effect
    };
    // Text speeds 0 to 3 give p2 of 1, 3, 6 and 12, and 9 gives the same as 3. Most other rows
    // keep speed 2 and change one condition, so a p2 of 1 there comes from that condition and not
    // from the speed option.
    const Case cases[] = {
        {"speed 0", 0, 0, 0, 0, false, 1, MODE_MESSAGE, 1, true, 0x40},
        {"speed 1", 1, 0, 0, 0, false, 1, MODE_MESSAGE, 3, false, 0x40},
        {"speed 2", 2, 0, 0, 0, false, 1, MODE_MESSAGE, 6, false, 0x40},
        {"speed 3", 3, 0, 0, 0, false, 1, MODE_MESSAGE, 12, false, 0x40},
        {"speed 9", 9, 0, 0, 0, false, 1, MODE_MESSAGE, 12, false, 0x40},
        {"skipping: no effect", 2, 1, 0, 0, false, 1, MODE_MESSAGE, 1, true, 1},
        {"read in the scenario", 2, 0, 0, 0, true, 1, MODE_MESSAGE, 1, true, 0x40},
        {"read, revealed by option", 2, 0, 0, 1, true, 1, MODE_MESSAGE, 6, false, 0x40},
        {"read flag in the system image", 2, 0, 0, 0, true, 0, MODE_MESSAGE, 6, false, 0x40},
        {"replay", 2, 0, 0, 0, false, 0, MODE_REPLAY, 1, true, 0x40},
        {"called scene", 2, 0, 1, 0, false, 1, MODE_MESSAGE, 1, true, 0x40},
        {"called scene, revealed by option", 2, 0, 1, 1, false, 1, MODE_MESSAGE, 6, false, 0x40},
    };
    for (const Case& c : cases) {
        // Named in each failure message, since all the cases share the same expectations below.
        SCOPED_TRACE(c.name);
        Reset();
        g_TextSpeed = c.textSpeed;
        g_SkipMode = c.skip;
        g_CallFrame.inCall = c.inCall;
        g_RevealReadText = c.revealRead;
        g_ReadFlags[3][5] = c.read ? 1 : 0;
        // Has to follow Reset, which selects the scenario image again.
        SelectScriptImage(c.image);
        g_GameMode = c.mode;
        ASSERT_EQ(SetMessage(Repeat(A, 5)), CMD_CONTINUE);
        EXPECT_EQ(Text().p2, c.p2);
        // The text has five cells, so a speed of 5 means all are already shown, while 0 means the
        // reveal starts from nothing.
        EXPECT_EQ(Text().speed, c.atOnce ? 5 : 0);
        EXPECT_EQ(Text().kind, c.kind);
        EXPECT_EQ(g_ActiveEffect, c.kind == 1 ? 0 : FX_MESSAGE_TEXT);
        EXPECT_EQ(Text().p4, c.atOnce ? 0 : static_cast<int32_t>(NOW));
    }
}

TEST_F(MessageCommandTest, StartCellCountsAsShownAtOnce) {
    g_TextSpeed = 2;
    SetMessage(Repeat(A, 30), 10);
    EXPECT_EQ(Text().speed, 10);
    EXPECT_EQ(Text().p3, 10);
    // The start time is moved back as if the first ten cells had already been revealed: at speed 2
    // that is 60 per cell, so 10 cells give 600.
    EXPECT_EQ(Text().p4, static_cast<int32_t>(NOW - 600));
}

TEST_F(MessageCommandTest, CellLimitsAndTheEmptyTextBox) {
    SetMessage(Repeat(A, 79));
    EXPECT_EQ(Text().p5, 79);
    SetMessage(Repeat(A, 80));
    // One cell past the limit does not clip to 79: the count falls back to 78, which is three full
    // lines of 26.
    EXPECT_EQ(Text().p5, 78);

    // Texts that lay out to no cell: the box, and nothing after it changes.
    for (const std::string& text : {std::string(), std::string("/w/w"), std::string("/")}) {
        SCOPED_TRACE(text);
        // These four values differ from what a successful SetMessage leaves, so any write after
        // the box would show.
        Text().kind = 1;
        Text().p5 = 7;
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        MessageBoxClearRecorded();
        EXPECT_EQ(SetMessage(text), CMD_CONTINUE);
        ASSERT_EQ(MessageBoxRecorded().size(), 1u);
        // The recorder holds UTF-8, so the expected CP932 bytes are converted before the
        // comparison.
        EXPECT_EQ(MessageBoxRecorded()[0].text,
                  Cp932ToUtf8("SetMessage\x96\xBD\x97\xDF\x82\xCC\x95\xB6\x8E\x9A\x97\xF1\x82\xAA"
                              "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42"));
        EXPECT_EQ(MessageBoxRecorded()[0].caption,
                  Cp932ToUtf8("\x95\xB6\x8E\x9A\x90\x94\x83\x47\x83\x89\x81\x5B"));
        EXPECT_EQ(Text().kind, 1);
        EXPECT_EQ(Text().p5, 7);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, 1);
    }
}

TEST_F(MessageCommandTest, FullWidthSpacesBecomeCodesInTheRecordNotInTheScript) {
    // The command is built by hand and passed straight to the handler, so its string can be
    // checked after the call. The numbers stay zero.
    ScriptCommand cmd{};
    std::strcpy(cmd.name, "SetMessage");
    const std::string text = A + FWSPACE + A;
    std::strcpy(cmd.strings[0], text.c_str());
    EXPECT_EQ(Cmd_SetMessage(cmd), CMD_CONTINUE);
    EXPECT_EQ(std::string(g_MessageHistory[0].text), A + "/s" + A);
    EXPECT_EQ(std::string(cmd.strings[0]), text);
    // The space still takes a cell after it becomes a code, and both forms are two bytes long, so
    // the text keeps its length.
    EXPECT_EQ(Text().p5, 3);
}

TEST_F(MessageCommandTest, TextOriginByLayoutRecordFontPositionOrDefault) {
    Text().p1 = 88;
    EXPECT_EQ(RunCommandForTest("SetFontPosition", {30, 450}), CMD_YIELD);
    EXPECT_EQ(Text().p0, 30);
    // The y value is stored shifted up by 324: 450 becomes 126. The same 126 goes into the layout
    // record.
    EXPECT_EQ(Text().p1, 126);
    EXPECT_EQ(g_FontPositionSet, 1);
    EXPECT_EQ(g_WindowButtons[WB_FONT_POSITION].enabled, 1);
    EXPECT_EQ(g_WindowButtons[WB_FONT_POSITION].y, 126);

    // A layout record wins over the stored position.
    g_WindowButtons[WB_FONT_POSITION] = {70, 90, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    SetMessage(A);
    EXPECT_EQ(Text().p0, 70);
    EXPECT_EQ(Text().p1, 90);
    // With the record disabled, the position stored by SetFontPosition applies again.
    g_WindowButtons[WB_FONT_POSITION].enabled = 0;
    SetMessage(A);
    EXPECT_EQ(Text().p0, 30);
    EXPECT_EQ(Text().p1, 126);
    g_FontPositionSet = 0;
    g_ScreenWidth = 640;
    SetMessage(A);
    // The default x depends on the screen width: 60 at 640 against 55 at 800. The default leaves y
    // alone, so 126 remains from the previous message.
    EXPECT_EQ(Text().p0, 60);
    EXPECT_EQ(Text().p1, 126);
}

TEST_F(MessageCommandTest, AddMessageAfterTheClickBringsTheMessageBack) {
    SetMessage(A + A);
    // Stands for a finished reveal of two cells with its own start time, so that values kept by
    // AddMessage can be told from freshly computed ones.
    Text().speed = 2;
    Text().p4 = 1234;
    std::strcpy(g_MessageHistory[1].text, "older");
    // Retiring moves the history along by one and leaves record 0 empty. AddMessage has to undo
    // that shift, which is why "older" is expected back in record 1.
    RetireCurrentMessage(1);
    ASSERT_EQ(g_MessageHistory[0].text[0], '\0');
    // Acts as the script moving on to the next message. AddMessage steps the index back to 5, so
    // read flags again refer to the message being extended.
    g_MessageIndex = 6;
    EXPECT_EQ(RunCommandForTest("AddMessage", {}, {(A + A).c_str()}), CMD_YIELD);
    EXPECT_EQ(std::string(g_MessageHistory[0].text), A + A + A + A);
    EXPECT_STREQ(g_MessageHistory[1].text, "older");
    EXPECT_EQ(g_MessageIndex, 5);
    EXPECT_EQ(Text().p5, 4);
    EXPECT_EQ(Text().kind, EFFECT_TEXT_REVEAL);
    EXPECT_EQ(Text().p4, 1234); // the reveal goes on from its own clock
    EXPECT_EQ(Text().speed, 2);
    EXPECT_EQ(g_ActiveEffect, FX_MESSAGE_TEXT);
    EXPECT_EQ(g_ResumeScript, 0);

    // Appending to the live message: no pull-back; a read message shows at once.
    g_ReadFlags[3][5] = 1;
    RunCommandForTest("AddMessage", {}, {A.c_str()});
    EXPECT_EQ(std::string(g_MessageHistory[0].text), Repeat(A, 5));
    EXPECT_EQ(g_MessageIndex, 5);
    EXPECT_EQ(Text().speed, 5);
    EXPECT_EQ(Text().p2, 1);
}

TEST_F(MessageCommandTest, NamePlateShownAtOnceOrFaded) {
    EXPECT_EQ(RunCommandForTest("SetNameWindow", {7, 0}), CMD_CONTINUE);
    EXPECT_EQ(Name().p0, 9);
    EXPECT_EQ(Name().p1, 435);
    // Plates lie five to a row in the source image: id 7 is column 2, row 1, giving 2 * 136 and 1
    // * 34. At width 640 a plate is 120 wide.
    EXPECT_EQ(Name().p2, 2 * 136);
    EXPECT_EQ(Name().p3, 1 * 34);
    EXPECT_EQ(Name().p4, 136);
    EXPECT_EQ(Name().p5, 34);
    EXPECT_EQ(Name().id, 7);
    EXPECT_EQ(Name().kind, 1);
    EXPECT_EQ(Name().level, 255);
    EXPECT_EQ(g_MessageHistory[0].nameId, 7);

    g_ScreenWidth = 640;
    // A non-zero second number fades the plate in: it starts at level 0, becomes the active effect
    // and makes the command yield.
    EXPECT_EQ(RunCommandForTest("SetNameWindow", {3, 2}), CMD_YIELD);
    EXPECT_EQ(Name().p0, 0);
    EXPECT_EQ(Name().p1, 345);
    EXPECT_EQ(Name().p2, 3 * 120);
    EXPECT_EQ(Name().kind, NAME_KIND_FADING_IN);
    EXPECT_EQ(Name().level, 0);
    EXPECT_EQ(Name().speed, 3);
    EXPECT_EQ(g_ActiveEffect, FX_NAME_PLATE);
    EXPECT_EQ(g_ResumeScript, 0);
    EXPECT_EQ(g_EffectStartTime, NOW);

    // "SetNamePosition" alone is undone by the next plate; an enabled layout record is not.
    g_ScreenWidth = 800;
    RunCommandForTest("SetNamePosition", {100, 200});
    EXPECT_EQ(Name().p0, 100);
    RunCommandForTest("SetNameWindow", {1, 0});
    EXPECT_EQ(Name().p0, 9);
    // Only the flag is set here. The coordinates 100, 200 are still in the record from
    // SetNamePosition, although the last plate was drawn at the default place.
    g_WindowButtons[WB_NAME_POSITION].enabled = 1;
    RunCommandForTest("SetNameWindow", {1, 0});
    EXPECT_EQ(Name().p0, 100);
    EXPECT_EQ(Name().p1, 200);
}

TEST_F(MessageCommandTest, ErasingNameAndMessage) {
    RunCommandForTest("SetNameWindow", {7, 0});
    EXPECT_EQ(RunCommandForTest("EraseNameWindow", {0}), CMD_CONTINUE);
    EXPECT_EQ(Name().kind, 0);
    EXPECT_EQ(Name().level, 0);
    EXPECT_EQ(Name().id, 0);
    EXPECT_EQ(g_MessageHistory[0].nameId, 0);
    // The plate is already gone, yet the fade still starts from full level 255, so the command
    // does not look at what is shown.
    EXPECT_EQ(RunCommandForTest("EraseNameWindow", {2}), CMD_YIELD);
    EXPECT_EQ(Name().kind, NAME_KIND_FADING_OUT);
    EXPECT_EQ(Name().level, 255);
    EXPECT_EQ(Name().speed, SPEED_CLASS_2);
    EXPECT_EQ(g_ActiveEffect, FX_NAME_PLATE);

    SetMessage(A);
    EXPECT_EQ(RunCommandForTest("EraseMessage", {0}), CMD_CONTINUE);
    EXPECT_EQ(Text().kind, 0);
    EXPECT_EQ(Text().level, 0);
    SetMessage(A);
    // SetMessage has just cleared this, so it is raised again to prove that EraseMessage clears it
    // itself.
    g_ResumeScript = 1;
    EXPECT_EQ(RunCommandForTest("EraseMessage", {3}), CMD_YIELD);
    EXPECT_EQ(Text().kind, EFFECT_FADE_OUT_BY_ID);
    // For the message text the speed class goes into id, whereas the name plate's fade keeps it in
    // speed.
    EXPECT_EQ(Text().id, SPEED_CLASS_3);
    EXPECT_EQ(g_ActiveEffect, FX_MESSAGE_TEXT);
    EXPECT_EQ(g_ResumeScript, 0);
    EXPECT_EQ(g_EffectStartTime, NOW);
}

TEST_F(MessageCommandTest, LogResetZeroesTheWholeHistory) {
    // Fills every record, not just the first, so a reset that stops short of the end of the
    // history is caught.
    for (MessageRecord& r : g_MessageHistory) {
        r.nameId = 3;
        std::strcpy(r.text, "x");
    }
    EXPECT_EQ(RunCommandForTest("LogReset"), CMD_YIELD);
    for (const MessageRecord& r : g_MessageHistory) {
        EXPECT_EQ(r.nameId, 0);
        EXPECT_EQ(r.text[0], '\0');
    }
}

} // namespace

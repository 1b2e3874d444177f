// The option screen over kit-built pictures and layouts: the layout to the tables, the clicks
// per flag, the slider drags, the display buttons, Reset, the right click, the colour sliders,
// the voice panel, the help button, the Return, and the drawn frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "save/settings.h"
#include "screens/option_screen.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/window_commands.h"
#include "sound/sound.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/screen_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Section 1: one of each control; section 2: no Return; section 3: the voice panel; section 4:
// buttons and pop-ups past the tables and the screen.
const char* const LAYOUTS = R"(
@section 1
%SetOptionState(0,1);
%SetFontRank(100,100,40,20,0,40,0,0,0,0);
%SetFontRank(150,100,40,20,0,40,0,0,1,1);
%SetFontRank(200,100,40,20,0,40,0,0,2,2);
%SetFontRank(250,100,40,20,0,40,0,0,3,3);
%SetFontRank(300,100,40,20,0,40,0,0,7,4);
%SetFontFlag(100,130,40,20,0,40,0,0,0,5);
%SetFontFlag(150,130,40,20,0,40,0,0,1,6);
%SetSkipFlag(100,160,40,20,0,40,0,0,0,7);
%SetSkipFlag(150,160,40,20,0,40,0,0,1,8);
%SetFontShadow(200,160,40,20,0,40,0,0,9);
%SetAutoRank(100,190,40,20,0,40,0,0,0,10);
%SetAutoRank(150,190,40,20,0,40,0,0,1,11);
%SetAutoRank(200,190,40,20,0,40,0,0,2,12);
%SetAutoWait(250,190,40,20,0,40,0,0,13);
%SetEffectFlag(300,190,40,20,0,40,0,0,14);
%SetMovieMenu(350,190,40,20,0,40,0,0,15);
%SetBGMMute(400,300,40,20,0,40,0,0,16);
%SetSEMute(400,330,40,20,0,40,0,0,17);
%SetCVMute(400,360,40,20,0,40,0,0,1,18);
%SetScreenMode(100,220,40,20,0,40,0,0,19);
%SetFullMode(150,220,40,20,0,40,0,0,20);
%SetReturn(700,550,40,20,0,40,21);
%SetReset(640,550,40,20,0,40,22);
%SetCVMute(450,360,40,20,0,40,0,0,30,23);
%SetBGMVolume(100,300,8,10,0,60,1,30);
%SetBGMVolume(110,300,8,10,0,60,2,31);
%SetBGMVolume(120,300,8,10,0,60,3,32);
%SetBGMVolume(130,300,8,10,0,60,4,33);
%SetSEVolume(100,330,8,10,0,60,1,40,3);
%SetSEVolume(110,330,8,10,0,60,2,41,3);
%SetSEVolume(120,330,8,10,0,60,3,42,3);
%SetCVVolume(100,360,8,10,0,60,1,1,50,2);
%SetCVVolume(110,360,8,10,0,60,2,1,51,2);
%SetWindowColor_R(100,400,8,10,0,70);
%SetWindowColor_G(100,420,8,10,0,70);
%SetWindowColor_B(100,440,8,10,0,70);
%SetWindowColor_A(100,460,8,10,0,70);
%SetWindowSample(400,400,64,32,0,80);
%SetHelp(600,100,40,20,0,40);
%SetDefaultButton(600,150,40,20,0,40);
%SetPopUp(0,500,500,40,20,0,100);
@section 2
%SetOptionState(0,1);
%SetFontRank(100,100,40,20,0,40,0,0,0,0);
@section 3
%SetOptionState(0,1);
%SetOptionEx(2);
%SetCvSystem_Parts(0,0,80,80,0,300,80,20,1);
%SetCvSystem_Base(420,360,80,80,510,360,80,20);
%SetCvSystem_Roll(0,480,64,20,400,0,0,0);
%SetCvSelect(420,470,64,20,0,450,0,1);
%SetCvSelect(490,470,64,20,0,450,1,1);
%SetCvSelectAll(630,470,64,20,0,500,0,450,2);
%SetCvSystem_Volume(510,400,12,20,0,420,2,0);
%SetCvSystem_Volume(524,400,12,20,0,420,4,1);
%SetCvSystem_Volume(538,400,12,20,0,420,6,2);
@section 4
%SetOptionState(0,1);
%SetFontRank(790,590,100,100,900,900,700,700,0,0);
%SetReturn(10,10,40,20,0,40,300);
%SetPopUp(300,10,10,40,20,0,0);
%SetPopUp(1,780,580,100,100,790,590);
%SetCvSelect(420,470,64,20,0,450,44,1);
%SetCvSystem_Volume(510,400,12,20,0,420,2,99);
)";

// Panel sprite 0: a half-transparent wash over the left half; parts sprite 1 and extra
// sprite 2: every 4-pixel run tells its place, so a copy from the wrong spot shows.
KitPicture Panel() {
    // KitMakePicture calls the lambda with a pixel's position and its four bytes. Alpha 128 for x
    // below 400 and 0 beyond makes TheDrawnScreen blend only the left half, so its panel array,
    // factor and loop bound must change together with these values.
    return KitMakePicture(800, 600, [](int32_t x, int32_t, uint8_t* rgba) {
        rgba[0] = 200;
        rgba[1] = 40;
        rgba[2] = 90;
        rgba[3] = x < 400 ? 128 : 0;
    });
}
KitPicture Parts(int32_t salt) {
    // Dividing px by 4 gives four neighbouring pixels the same colour, and the casts wrap the sums
    // into a byte. The salt makes the two pictures differ: at the top left corner salt 0 gives red
    // 0 and blue 0, salt 50 gives red 50 and blue 100.
    return KitMakePicture(800, 600, [salt](int32_t px, int32_t y, uint8_t* rgba) {
        const int32_t x = px / 4;
        rgba[0] = static_cast<uint8_t>(x * 3 + y + salt);
        rgba[1] = static_cast<uint8_t>(y * 7 + x / 5);
        rgba[2] = static_cast<uint8_t>((x ^ y) + salt * 2);
        rgba[3] = 255;
    });
}

// Holds the argument list of each process the code asked to start. SetUp empties it and installs
// the spawner that fills it, so a count here belongs to the running test alone.
std::vector<std::vector<std::string>> s_Spawned;

// Builds a game folder in a temporary directory and puts the process-wide state into known values
// before each test. The tests then call the screen's click, hover and draw functions directly and
// read the globals back. Whatever SetUp changes outside its own members has to be set again or put
// back, because the next test runs in the same process.
class OptionScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedBody_ = g_RenderThreadBody;
        // The old value is saved on the line before and TearDown puts it back, so a render thread
        // test in the same program still finds its body.
        g_RenderThreadBody = nullptr;
        ClockUseManual(true);
        ClockSetManual(100000);
        std::string error;
        ASSERT_TRUE(KitWriteScreenFile(dir_ / "data06.odn", LAYOUTS, &error)) << error;
        // The order in this list sets the sprite numbers: the panel is 0, the parts picture 1 and
        // the salted one 2. Section 3 of the layouts asks for the last with SetOptionEx(2).
        ASSERT_TRUE(KitWriteArchiveB(dir_ / "data01.odn",
                                     {KitEncodeColourAlpha(Panel()), KitEncodeColourAlpha(Parts(0)),
                                      KitEncodeColourAlpha(Parts(50))},
                                     &error))
            << error;
        const SoundFixtureData& sounds = SoundFixture();
        dir_.Write("data04.odn", sounds.effects);
        dir_.Write("data05.odn", sounds.music);
        std::filesystem::create_directories(dir_ / "Snd");
        // The four voice archives share the same bytes; these tests look at voice levels and
        // switches, not at which recording belongs to which archive.
        for (const char* name : {"data00.odn", "data01.odn", "data02.odn", "data20.odn"}) {
            dir_.Write(std::string("Snd/") + name, sounds.voices);
        }
        dir_.Write("readme.txt", "help\n");
        std::filesystem::create_directories(dir_ / "data");
        // The tables an opening keeps (an earlier test's layout may have filled them).
        std::memset(g_OptionVoiceSteps, 0, sizeof g_OptionVoiceSteps);
        std::memset(g_OptionSubPopUps, 0, sizeof g_OptionSubPopUps);
        std::memset(g_WideOptionButtons, 0, sizeof g_WideOptionButtons);
        // The folder in force is read before it is replaced, as TearDown needs the old one.
        savedFolder_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        ProbeCpu();
        ResetGameState();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        // The screen size is set just before, and the buffers must exist before the loop further
        // down writes the frame.
        CreateLayerBuffers();
        DefaultSoundSettings();
        AudioOpenManual();
        InitSound();
        MessageBoxRecord(true);
        WindowClearInputState();
        s_Spawned.clear();
        // Returning true reports a successful start, while the command is only noted. The help
        // test can thus check what would be opened without starting a viewer.
        ShellSetSpawner([](const std::vector<std::string>& argv) {
            s_Spawned.push_back(argv);
            return true;
        });
        g_QuitRequest = 0;
        g_FullScreen = 0;
        g_WideOption = 0;
        g_TextSpeed = 2;
        g_AutoSpeed = 1;
        g_RevealReadText = 1;
        g_SkipReadOnly = 0;
        g_FontShadow = 1;
        g_AutoWaitsForVoice = 1;
        g_InstantEffects = 0;
        g_MovieMenuOption = 0;
        ApplyWindowColor(0, 0, 0, 255);
        // A changing pattern under the screen lets a wrong blend or a shifted copy show. The cast
        // wraps it: byte 5 becomes 11, and byte 117 gives 257, stored as 1.
        for (size_t i = 0; i < ScreenBytes(); ++i) {
            g_FrameBuffer[i] = static_cast<uint8_t>(i * 11 / 5);
        }
        // Taken after the fill and before a test opens the screen, this copy is the base on which
        // TheDrawnScreen builds its expected frame.
        under_ = Bytes(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
        g_GameMode = MODE_MESSAGE;
    }
    // Runs after a failed test too, so the cleanup does not count on the test having closed the
    // screen. The window leaves full screen first, while sound, buffers and folders are still in
    // place.
    void TearDown() override {
        if (g_FullScreen != 0) {
            LeaveFullScreen(RESTORE_DESKTOP);
        }
        WindowClearInputState();
        ShellSetSpawner(nullptr);
        ShutdownSound();
        AudioClose();
        MessageBoxRecord(false);
        FreeOptionExImage();
        DestroyLayerBuffers();
        g_RenderThreadBody = savedBody_;
        g_GameMode = MODE_MESSAGE;
        g_OptionsSavedMode = 0;
        g_OptionsSavedResume = 0;
        g_QuitRequest = 0;
        PathsSetGameFolder(savedFolder_);
        ClockUseManual(false);
    }

    // Opens the screen over a message, as the options command does.
    void Open(int32_t layout) {
        // The layout section has to be chosen before OpenOptionScreen reads it. A failed ASSERT in
        // this helper returns from Open alone, and the calling test carries on.
        g_OptionLayout = layout;
        ASSERT_TRUE(OpenOptionScreen());
        g_OptionsSavedMode = MODE_MESSAGE;
        g_OptionsSavedResume = 1;
        // The 7 and the resume flag 1 are marks for ReturnRestoresTheModeTheEffectAndTheResume,
        // which zeroes the live values and expects these back. They are written after the opening
        // succeeded.
        g_OptionsSavedEffect = 7;
        ASSERT_EQ(g_GameMode, MODE_OPTIONS);
    }
    static void Button(bool down) {
        // The event goes through the window's queue, and the loop below polls until the queue is
        // empty. HoverOptionScreen takes only a position, so the held button has to be known to
        // the window layer before it is called.
        WindowInjectEvent(WindowEvent{down ? WEV_BUTTON_DOWN : WEV_BUTTON_UP, 1, 0, 0, 0});
        WindowEvent ev;
        while (WindowPollEvent(&ev)) {
        }
    }
    // Goes straight to the screen's handler and leaves the button state alone; a test that drags
    // must call Button(true) as well.
    static void Click(int32_t x, int32_t y) { ClickOptionScreen(x, y); }
    // The middle of a button.
    static void ClickButton(int i) {
        // The position comes from the table the opening filled, so Open must come first. Button 31
        // at 110, 300 with size 8 by 10 is clicked at 114, 305.
        const OptionButton& b = g_OptionButtons[i];
        Click(b.x + b.width / 2, b.y + b.height / 2);
    }
    // Returns a copy, so a later draw does not change a frame that was kept for comparison.
    Bytes Frame() const { return Bytes(g_FrameBuffer, g_FrameBuffer + ScreenBytes()); }

    TempDir dir_;
    Bytes under_;
    std::string savedFolder_;
    void (*savedBody_)() = nullptr;
};

// Compares the whole record, so a position or value left over from an earlier layout fails the
// test even where the flags agree.
bool SameButton(const OptionButton& a, const OptionButton& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
std::string Show(const OptionButton& b) {
    char text[160];
    // The flags are printed in hex to match the way the expected records are written, where the
    // single bits can be told apart.
    std::snprintf(text, sizeof text, "{%d,%d,%d,%d, on %d,%d, lit %d,%d, flags 0x%x, value %d}",
                  b.x, b.y, b.width, b.height, b.onX, b.onY, b.litX, b.litY,
                  static_cast<unsigned>(b.flags), b.value);
    return text;
}

TEST_F(OptionScreenTest, TheLayoutFillsTheTables) {
    Open(1);
    // The two picture positions of a layout line land in the record in the opposite order:
    // 0,40,0,0 becomes 0,0,0,40. The text speed choice moves a bit in the flags, 0x11 for choice 0
    // and 0x81 for choice 3. A voice step such as 51 keeps its voice, 1, in the fifth field, where
    // other buttons have a picture column.
    const struct {
        int index;
        OptionButton want;
    } cases[] = {
        {0, {100, 100, 40, 20, 0, 0, 0, 40, 0x11, 0}},
        {3, {250, 100, 40, 20, 0, 0, 0, 40, 0x81, 0}},
        {4, {300, 100, 40, 20, 0, 0, 0, 40, 0, 0}}, // choice 7: no button
        {6, {150, 130, 40, 20, 0, 0, 0, 40, 0x201, 0}},
        {8, {150, 160, 40, 20, 0, 0, 0, 40, 0x801, 0}},
        {9, {200, 160, 40, 20, 0, 0, 0, 40, 0x4, 0}},
        {12, {200, 190, 40, 20, 0, 0, 0, 40, 0x4001, 0}},
        {13, {250, 190, 40, 20, 0, 0, 0, 40, 0x8001, 0}},
        {18, {400, 360, 40, 20, 0, 0, 0, 40, 0x100001, 1}},
        {20, {150, 220, 40, 20, 0, 0, 0, 40, 0x8000001, 0}},
        {21, {700, 550, 40, 20, 0, 0, 0, 40, 0x40000001, 0}},
        {22, {640, 550, 40, 20, 0, 0, 0, 40, static_cast<int32_t>(0x80000001u), 0}},
        {23, {}}, // character 30: past the voices
        {31, {110, 300, 8, 10, 0, 0, 0, 60, 0x10002, 2}},
        {42, {120, 330, 8, 10, 0, 0, 0, 60, 0x20002, 3}},
        {51, {110, 360, 8, 10, 1, 0, 0, 60, 0x100002, 2}},
        {OPTION_HELP_BUTTON, {600, 100, 40, 20, 0, 0, 0, 40, 1, 0}},
        {OPTION_DEFAULT_BUTTON, {600, 150, 40, 20, 0, 0, 0, 40, 1, 0}},
        {OPTION_COLOR_SAMPLE, {400, 400, 64, 32, 0, 80, 0, 0, 1, 0}},
        {OPTION_COLOR_GREEN, {100, 420, 8, 10, 0, 70, 0, 0, 1, 0}},
        {OPTION_COLOR_ALPHA, {100, 460, 8, 10, 0, 70, 0, 0, 1, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SameButton(g_OptionButtons[c.index], c.want))
            << "button " << c.index << ": " << Show(g_OptionButtons[c.index]) << " instead of "
            << Show(c.want);
    }
    // The sounds to test with come from the last argument of the volume lines: 3 for the effect
    // steps, 2 for the steps of voice 1.
    EXPECT_EQ(g_OptionTestEffect, 3);
    EXPECT_EQ(g_OptionTestVoices[1], 2);
    EXPECT_TRUE(SameButton(g_OptionPopUps[0], OptionButton{500, 500, 40, 20, 0, 100, 0, 0, 1, 0}));
    // No button is hovered after an opening; -1 is needed for that, as 0 is a real button index.
    EXPECT_EQ(g_OptionHovered, -1);
    EXPECT_EQ(g_WideOptionHovered, -1);
}

TEST_F(OptionScreenTest, OpeningKeepsTheColourInForce) {
    ApplyWindowColor(10, 20, 30, 200);
    Open(1);
    for (int i = 0; i < 4; ++i) {
        // The formula yields 10, 20 and 30 for red, green and blue, and 4 * 10 + 160 = 200 for the
        // alpha, the four values set before the opening.
        EXPECT_EQ(g_OptionButtons[OPTION_COLOR_RED + i].value, (i + 1) * 10 + (i == 3 ? 160 : 0))
            << "record " << OPTION_COLOR_RED + i;
    }
    // Returning without touching the sliders leaves the colour as it was.
    ClickButton(21);
    EXPECT_EQ(GetWindowColorR(), 10);
    EXPECT_EQ(GetWindowColorG(), 20);
    EXPECT_EQ(GetWindowColorB(), 30);
    EXPECT_EQ(GetWindowAlpha(), 200);
}

TEST_F(OptionScreenTest, ClicksPerFlag) {
    // Each wanted value but the last differs from the starting one, so a click that did nothing
    // would fail. The last row is the reverse: button 4 has no flags, and the text speed must stay
    // at 2.
    const struct {
        const char* name;
        int button;
        std::function<int32_t()> setting;
        int32_t want;
    } cases[] = {
        {"text speed 0", 0, [] { return g_TextSpeed; }, 0},
        {"text speed 3", 3, [] { return g_TextSpeed; }, 3},
        {"reveal 0", 5, [] { return int32_t{g_RevealReadText}; }, 0},
        {"skip read only", 8, [] { return int32_t{g_SkipReadOnly}; }, 1},
        {"shadow toggled", 9, [] { return int32_t{g_FontShadow}; }, 0},
        {"auto speed 0", 10, [] { return g_AutoSpeed; }, 0},
        {"auto speed 2", 12, [] { return g_AutoSpeed; }, 2},
        {"auto wait toggled", 13, [] { return int32_t{g_AutoWaitsForVoice}; }, 0},
        {"instant toggled", 14, [] { return g_InstantEffects; }, 1},
        {"movie menu toggled", 15, [] { return g_MovieMenuOption; }, 1},
        {"music off", 16, [] { return int32_t{g_SoundSettings.musicOn}; }, 0},
        {"effects off", 17, [] { return int32_t{g_SoundSettings.effectsOn}; }, 0},
        {"voice 1 off", 18, [] { return int32_t{g_SoundSettings.voiceOn[1]}; }, 0},
        {"music level", 32, [] { return g_SoundSettings.musicLevel; }, 3},
        {"effect level", 41, [] { return g_SoundSettings.effectLevel; }, 2},
        {"voice 1 level", 51, [] { return g_SoundSettings.voiceLevel[1]; }, 2},
        {"a choice out of range is no button", 4, [] { return g_TextSpeed; }, 2},
    };
    for (const auto& c : cases) {
        Open(1);
        ClickButton(c.button);
        EXPECT_EQ(c.setting(), c.want) << c.name;
        EXPECT_EQ(g_GameMode, MODE_OPTIONS) << c.name;
        // Back to the starting settings for the next case.
        DefaultSoundSettings();
        // SetUp runs once for the whole test, not once per row, so its values are repeated here. A
        // new row for another setting needs its starting value here too, or the click leaks into
        // the rows after it.
        g_TextSpeed = 2;
        g_RevealReadText = 1;
        g_SkipReadOnly = 0;
        g_FontShadow = 1;
        g_AutoSpeed = 1;
        g_AutoWaitsForVoice = 1;
        g_InstantEffects = 0;
        g_MovieMenuOption = 0;
    }
}

TEST_F(OptionScreenTest, AMusicDragPassesOverTheEffectSlider) {
    Open(1);
    const OptionButton& music2 = g_OptionButtons[31];
    // No click comes first: hovering a step with the button held is enough to start the drag and
    // set the level.
    Button(true);
    HoverOptionScreen(music2.x + 2, music2.y + 2);
    EXPECT_EQ(g_OptionDrag, 1);
    EXPECT_EQ(g_SoundSettings.musicLevel, 2);
    // Down onto the effect slider with the button held: the effects keep their level.
    const OptionButton& effect3 = g_OptionButtons[42];
    // This step would set the level to 3 if the drag took it, so the 12 expected below shows that
    // the effects were left out.
    HoverOptionScreen(effect3.x + 2, effect3.y + 2);
    EXPECT_EQ(g_SoundSettings.effectLevel, 12);
    EXPECT_EQ(g_OptionDrag, 1);
    // Past every button and back onto the music slider: the drag goes on.
    HoverOptionScreen(20, 580);
    EXPECT_EQ(g_OptionDrag, 1);
    const OptionButton& music4 = g_OptionButtons[33];
    HoverOptionScreen(music4.x + 2, music4.y + 2);
    EXPECT_EQ(g_SoundSettings.musicLevel, 4);
    // Released beside the buttons: the drag ends.
    Button(false);
    // The release is followed by one more hover before the drag is checked; the position lies
    // outside the buttons, so nothing is left hovered either.
    HoverOptionScreen(20, 580);
    EXPECT_EQ(g_OptionDrag, 0);
    EXPECT_EQ(g_OptionHovered, -1);
}

TEST_F(OptionScreenTest, TheDisplayButtonsDoNothingInTheModeTheyAskFor) {
    Open(1);
    // The switch count shows a needless mode change that g_FullScreen alone would hide, since
    // switching to the mode already in force leaves the flag the same.
    const uint64_t before = WindowMode().switches;
    ClickButton(19); // back to a window, while windowed
    EXPECT_EQ(WindowMode().switches, before);
    EXPECT_EQ(g_FullScreen, 0);
    ClickButton(20); // to full screen
    EXPECT_EQ(g_FullScreen, 1);
    EXPECT_TRUE(WindowMode().fullScreen);
    const uint64_t full = WindowMode().switches;
    ClickButton(20); // to full screen, while full screen
    EXPECT_EQ(WindowMode().switches, full);
    ClickButton(19);
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_FALSE(WindowMode().fullScreen);
}

TEST_F(OptionScreenTest, ResetInFullScreenLeavesTheDisplayAlone) {
    Open(1);
    ClickButton(20);
    ASSERT_TRUE(WindowMode().fullScreen);
    // Both settings are moved off their defaults first, so the values expected after Reset can't
    // simply be the untouched ones.
    g_TextSpeed = 0;
    g_SoundSettings.musicLevel = 3;
    ClickButton(22);
    // Setting and display part here: Reset clears g_FullScreen, but the window itself stays in
    // full screen.
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_TRUE(WindowMode().fullScreen);
    EXPECT_EQ(g_TextSpeed, 2);
    EXPECT_EQ(g_SoundSettings.musicLevel, 10);
    // Reset has its own level for the effects. The fixture starts them at 12, as the music drag
    // test shows, and after Reset they are at 10.
    EXPECT_EQ(g_SoundSettings.effectLevel, 10);
    EXPECT_EQ(g_GameMode, MODE_OPTIONS);
}

TEST_F(OptionScreenTest, TheRightClickNeedsAReturnButton) {
    // SetUp does not clear g_OptionButtons, so a Return from an earlier layout may still be in the
    // table. The refused right click therefore also needs the opening to drop old buttons.
    Open(2);
    EXPECT_FALSE(RightClickOptionScreen());
    EXPECT_EQ(g_GameMode, MODE_OPTIONS);
    Open(1);
    EXPECT_TRUE(RightClickOptionScreen());
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
}

TEST_F(OptionScreenTest, ReturnRestoresTheModeTheEffectAndTheResume) {
    Open(1);
    // Both are zeroed after the opening, so the 7 and the 1 expected below can only come from the
    // values Open saved.
    g_ResumeScript = 0;
    g_ActiveEffect = 0;
    ClickButton(21);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(g_ActiveEffect, 7);
    EXPECT_EQ(g_ResumeScript.load(), 1);
    EXPECT_EQ(g_OptionsSavedMode, 0);
    EXPECT_EQ(g_OptionsSavedResume, 0);
    EXPECT_EQ(g_ColourSliderActive, -1);
}

TEST_F(OptionScreenTest, AColourDragFollowsThePointerWithinRange) {
    Open(1);
    const OptionButton& red = g_OptionButtons[OPTION_COLOR_RED];
    // The value is the pointer's distance from the slider's left edge: red starts at x 100, so a
    // click at 140 gives 40.
    Click(red.x + 40, red.y + 2);
    EXPECT_EQ(red.value, 40);
    EXPECT_EQ(g_ColourSliderActive, OPTION_COLOR_RED);
    Button(true);
    // The distance is held between 0 and 255: pointer 190 gives 90, 50 would give -50 and gives 0,
    // 1000 would give 900 and gives 255. The last move, to 228, goes back into the range and gives
    // 128.
    const struct {
        int32_t x;
        int32_t want;
    } moves[] = {{red.x + 90, 90}, {red.x - 50, 0}, {red.x + 900, 255}, {red.x + 128, 128}};
    for (const auto& m : moves) {
        HoverOptionScreen(m.x, 10); // far below or above the slider: the drag follows anyway
        EXPECT_EQ(red.value, m.want) << "pointer at " << m.x;
        // For a colour drag g_OptionDrag holds the index of the slider's record, where the music
        // drag holds 1.
        EXPECT_EQ(g_OptionDrag, OPTION_COLOR_RED);
    }
    // The other sliders stay where they were while this one is dragged.
    EXPECT_EQ(g_OptionButtons[OPTION_COLOR_GREEN].value, 0);
    Button(false);
    HoverOptionScreen(20, 580);
    EXPECT_EQ(g_OptionDrag, 0);
    ClickButton(21);
    // The last move of the drag is the colour in force after the Return, and the alpha keeps the
    // 255 it was opened with.
    EXPECT_EQ(GetWindowColorR(), 128);
    EXPECT_EQ(GetWindowAlpha(), 255);
}

TEST_F(OptionScreenTest, TheVoicePanelSetsOneVoiceOrAll) {
    Open(3);
    ASSERT_TRUE(IsOptionExLoaded());
    // The value of this record is the voice the panel works on. It starts at 1, the last argument
    // of SetCvSystem_Parts in section 3.
    EXPECT_EQ(g_OptionButtons[OPTION_VOICE_PARTS].value, 1);
    // One voice: the step sets voice 1 only.
    Click(538 + 3, 405);
    // The click at 541, 405 falls on the third step, which starts at x 538 and carries the level
    // 6. Voice 0 keeps its default of 10.
    EXPECT_EQ(g_SoundSettings.voiceLevel[1], 6);
    EXPECT_EQ(g_SoundSettings.voiceLevel[0], 10);
    // The select button of voice 0, then the base switches voice 0 off.
    Click(420 + 3, 475);
    EXPECT_EQ(g_OptionButtons[OPTION_VOICE_PARTS].value, 0);
    Click(430, 370);
    EXPECT_EQ(g_SoundSettings.voiceOn[0], 0);
    EXPECT_EQ(g_SoundSettings.voiceOn[1], 1);
    // All voices: a step reaches voices 0 to 19 and the base switches them together.
    Click(630 + 3, 475);
    EXPECT_EQ(g_OptionButtons[OPTION_VOICE_PARTS].value, OPTION_ALL_VOICES);
    Click(510 + 3, 405);
    for (int v = 0; v <= OPTION_ALL_VOICES; ++v) {
        EXPECT_EQ(g_SoundSettings.voiceLevel[v], 2) << "voice " << v;
    }
    Click(430, 370);
    // Voice 0 was already off and the others were on. One click leaves them all off, so the base
    // gives the voices a common state; flipping each one would have switched voice 0 back on.
    for (int v = 0; v <= OPTION_ALL_VOICES; ++v) {
        EXPECT_EQ(g_SoundSettings.voiceOn[v], 0) << "voice " << v;
    }
    // The first entry past the loop's range that is checked stays on, which marks the end of what
    // the all-voices choice may touch.
    EXPECT_EQ(g_SoundSettings.voiceOn[21], 1);
}

TEST_F(OptionScreenTest, HelpLeavesFullScreenAndOpensTheReadme) {
    Open(1);
    ClickButton(20);
    ASSERT_EQ(g_FullScreen, 1);
    ClickButton(OPTION_HELP_BUTTON);
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_FALSE(WindowMode().fullScreen);
    // Exactly one start is expected, and the path is the last argument of its command.
    ASSERT_EQ(s_Spawned.size(), 1u);
    ASSERT_FALSE(s_Spawned[0].empty());
    const std::string opened = s_Spawned[0].back();
    EXPECT_EQ(opened.substr(opened.size() - std::string("/readme.txt").size()), "/readme.txt");
    // Both paths are resolved before they are compared, so a temporary folder reached through a
    // symbolic link still counts as the same file.
    EXPECT_EQ(std::filesystem::canonical(opened), std::filesystem::canonical(dir_ / "readme.txt"));
    EXPECT_EQ(g_GameMode, MODE_OPTIONS);
}

TEST_F(OptionScreenTest, TheBackgroundIsTheScreensOwn) {
    Open(1);
    const Bytes drawnFirst = (DrawOptionScreen(), Frame());
    // The picture loaders read their entries through g_ReadBuffer: the background stays.
    std::memset(g_ReadBuffer, 0x5A, g_WideLayerBytes);
    // Equal frames also show that a draw starts from the stored background and not from the last
    // frame. The wash is half transparent, so blending it twice would show: a byte of 0 under
    // panel value 200 becomes 100, and a second pass would make it 150.
    EXPECT_EQ((DrawOptionScreen(), Frame()), drawnFirst);
}

TEST_F(OptionScreenTest, TheDrawnScreen) {
    Open(1);
    DrawOptionScreen();
    // The reference: the frame under the panel (sprite 0 blended over the left half), then
    // the selected buttons' "on" looks from the parts picture (sprite 1).
    const Bytes parts = KitLayerBytes(Parts(0));
    // The frame is stored bottom row first with three bytes per pixel, so screen row y is stored
    // row 599 - y. The pixel 400, 400 starts at (199 * 800 + 400) * 3 = 478800.
    auto at = [](int32_t x, int32_t y) { return (static_cast<size_t>(599 - y) * 800 + x) * 3; };
    // Repeats the renderer's byte arithmetic, including the wrap for a negative difference. From
    // 200 towards 0 at 128, -25600 becomes 39936, shifted 156, and 200 + 156 wraps to 100. Factor
    // 255 can stop one short going up, 0 towards 200 giving 199, while 256 lands exactly on the
    // source. An ordinary rounded blend would differ by one in places.
    auto step = [](int32_t s, int32_t d, int32_t f) {
        return static_cast<uint8_t>(d + (static_cast<uint16_t>((s - d) * f) >> 8));
    };
    Bytes want = under_;
    // These are the panel's red 200, green 40 and blue 90 in the frame's order, blue first.
    const uint8_t panel[3] = {90, 40, 200};
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 400; ++x) {
            for (int c = 0; c < 3; ++c) {
                uint8_t& d = want[at(x, y) + c];
                d = step(panel[c], d, 128);
            }
        }
    }
    // Copies a w by h piece of the parts picture from sx, sy to x, y. Each byte is blended at 255
    // and then at 256; the second pass keeps the result as it is, so only the first one leaves a
    // trace of what was below.
    auto on = [&](int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
        for (int32_t r = 0; r < h; ++r) {
            for (int32_t i = 0; i < w * 3; ++i) {
                uint8_t& d = want[at(x, y + r) + i];
                d = step(step(parts[at(sx, sy + r) + i], d, 255), d, 256);
            }
        }
    };
    // Selected: text speed 2, reveal 1, skip 0, shadow, auto 1, auto wait, the movie menu
    // at 0, music, effects and voice 1 on, windowed; music steps 1-4 (level 10), effect steps
    // 1-3 (level 12), voice 1 steps 1-2.
    for (int i : {2, 6, 7, 9, 11, 13, 15, 16, 17, 18, 19}) {
        // A button missing from this list is expected to show the bare panel, so an unselected
        // button that gets drawn fails the comparison.
        const OptionButton& b = g_OptionButtons[i];
        on(b.x, b.y, b.width, b.height, b.onX, b.onY);
    }
    for (int i : {30, 31, 32, 33, 40, 41, 42, 50, 51}) {
        const OptionButton& b = g_OptionButtons[i];
        // Steps take their look from the lit position, unlike the buttons above. A step is lit
        // when its number does not exceed the level, so the fixture's levels light all nine.
        on(b.x, b.y, b.width, b.height, b.litX, b.litY);
    }
    // The sample: black at alpha 255 over its rectangle, then its on look.
    for (int32_t y = 400; y < 432; ++y) {
        for (int32_t x = 400; x < 464; ++x) {
            for (int c = 0; c < 3; ++c) {
                uint8_t& d = want[at(x, y) + c];
                // Towards black, factor 255 ends exactly at 0: for 200, -51000 wraps to 14536,
                // shifted 56, and 200 + 56 wraps to 0.
                d = step(0, d, 255);
            }
        }
    }
    on(400, 400, 64, 32, 0, 80);
    // The knobs, twice the slider's width, at x + value (0 for the colour, 255 for the alpha).
    for (int k = 0; k < 4; ++k) {
        on(100 + (k == 3 ? 255 : 0), 400 + 20 * k, 16, 10, 0, 70);
    }
    // This piece depends on the desktop the test runs on, so the expected frame asks the same
    // question. It is a plain copy of 16 rows of 184 pixels, without the blending of the buttons.
    if (IsDesktop4by3()) {
        for (int32_t r = 0; r < 16; ++r) {
            std::memcpy(&want[at(525, 320 + r)], &parts[at(0, 340 + r)], 184 * 3);
        }
    }
    const Bytes got = Frame();
    // The size of the frame stands for no difference. The loop stops at the first one, and the
    // message turns its byte offset back into a position: 478800 is pixel 159600, thus x 400 and y
    // 599 - 199 = 400.
    size_t firstDiff = got.size();
    for (size_t i = 0; i < got.size() && firstDiff == got.size(); ++i) {
        if (got[i] != want[i]) {
            firstDiff = i;
        }
    }
    EXPECT_EQ(firstDiff, got.size()) << "first difference at pixel x " << (firstDiff / 3) % 800
                                     << ", y " << 599 - static_cast<int>(firstDiff / 3 / 800);
}

TEST_F(OptionScreenTest, IndexesPastTheTablesAndBlitsPastTheScreenAreSafe) {
    Open(4);
    // The selected text speed's look runs past the frame and its source past the picture.
    EXPECT_TRUE(SameButton(g_OptionButtons[0], {790, 590, 100, 100, 700, 700, 900, 900, 0x11, 0}));
    // Speed 0 selects button 0, whose box reaches 90 pixels past the right and bottom edges; with
    // SetUp's speed of 2 its look would not be called for. The draws in this test have no expected
    // picture and pass by coming to an end.
    g_TextSpeed = 0;
    DrawOptionScreen();
    // Section 4 places pop-up 1 at 780, 580 with size 100 by 100, so it too runs 80 pixels past
    // both edges.
    g_OptionHovered = 1;
    DrawOptionScreen();
    g_OptionHovered = 300;
    g_WideOptionHovered = 999;
    // The highlight starts 50 pixels before the top left corner and ends far past the opposite
    // one, so it has to be cut on all four sides in a single draw.
    g_OptionHighlight = OptionHighlight{-50, -50, 2000, 2000, 0, 0, HIGHLIGHT_PARTS};
    DrawOptionScreen();
    // No button 300, no voice 44, no step 99.
    for (const OptionButton& b : g_OptionVoiceSelect) {
        // A record with no flags is no button, so voice 44 and step 99 must not have been written
        // under some other index.
        EXPECT_EQ(b.flags, 0);
    }
    for (const OptionButton& b : g_OptionVoiceSteps) {
        EXPECT_EQ(b.flags, 0);
    }
    // The Return in section 4 asks for index 300 and is refused, so the right click finds no
    // Return, as with section 2.
    EXPECT_FALSE(RightClickOptionScreen());
    // Positions outside the screen on both axes must match no button, and the mode checked at the
    // end shows that neither call closed the screen.
    HoverOptionScreen(-5, 100000);
    ClickOptionScreen(100000, -5);
    EXPECT_EQ(g_GameMode, MODE_OPTIONS);
}

} // namespace

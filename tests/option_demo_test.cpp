// The demo's option screen played headless from demo/play/options.txt: OPTION opens it, the
// text speed shows on the next message, the sliders move the music and tint the sample, the
// full screen toggles, RETURN resumes; the settings written on RETURN are read back by the
// next run; and the same play with the render thread composing beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "render/effects.h"
#include "render/layers.h"
#include "save/settings.h"
#include "screens/option_screen.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "tests/play_fixture.h"
#include "tests/support/demo_play.h"
#include "tests/support/render_thread_play.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "tools/play/player.h"

namespace {

constexpr int32_t FRAMES = 720;
constexpr int32_t OPENED = 480;      // OPTION clicked
constexpr int32_t COLOUR_FROM = 555; // before the red slider is clicked
constexpr int32_t COLOUR_TO = 575;   // while it is dragged to 150
constexpr int32_t FULL_AT = 600;     // after FULL, before WINDOW
constexpr int32_t WINDOW_AT = 620;   // after WINDOW
constexpr int32_t RETURNED = 630;    // RETURN clicked
// Inside the colour sample (520, 440, 200 x 74).
constexpr int32_t SAMPLE_X = 620;
constexpr int32_t SAMPLE_Y = 477;

bool HasLine(const std::string& trace, const std::string& line) {
    std::istringstream lines(trace);
    for (std::string l; std::getline(lines, l);) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

// The demo in dir with the inputs of demo/play/options.txt, as a first run of the game.
bool OptionsPlay(const TempDir& dir, PlayOptions* options, std::string* error) {
    if (!DemoOptions(dir, FRAMES, options, error)) {
        return false;
    }
    if (!ParsePlayInputs(ReadDemoPlayInputs("options.txt"), &options->inputs, error)) {
        return false;
    }
    // The window colour an earlier run in this process chose is not in force.
    ApplyWindowColor(0, 0, 0, 255);
    return true;
}

class OptionDemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(OptionsPlay(dir_, &options_, &error)) << error;
    }
    std::string SettingsPath() const { return dir_ / "game/data/System.odn"; }

    TempDir dir_;
    PlayOptions options_;
};

struct Watch {
    uint8_t sampleRedFrom = 0;
    uint8_t sampleRedTo = 0;
    int32_t fullAt = -1;
    int32_t windowAt = -1;
    int32_t nextMessageFrame = -1;
    int32_t nextMessageCellTime = -1;
    std::string nextText;
    std::string settingsOnReturn;
};

// Notes, frame by frame, what the test checks.
void WatchFrame(Watch& w, int32_t f, const std::string& settingsPath) {
    auto sampleRed = [] { return g_FrameBuffer[PixelOffset(SAMPLE_X, SAMPLE_Y) + 2]; };
    if (f == COLOUR_FROM) {
        w.sampleRedFrom = sampleRed();
    }
    if (f == COLOUR_TO) {
        w.sampleRedTo = sampleRed();
    }
    if (f == FULL_AT) {
        w.fullAt = g_FullScreen;
    }
    if (f == WINDOW_AT) {
        w.windowAt = g_FullScreen;
    }
    if (f == RETURNED) {
        w.nextText = g_MessageHistory[0].text;
        std::ifstream in(settingsPath, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        w.settingsOnReturn = bytes.str();
    }
    if (f > RETURNED && w.nextMessageFrame < 0 && w.nextText != g_MessageHistory[0].text &&
        g_MessageHistory[0].text[0] != '\0') {
        w.nextMessageFrame = f;
        w.nextMessageCellTime = g_EffectSlots[FX_MESSAGE_TEXT].p2;
    }
}

TEST_F(OptionDemoTest, OptionOpensTheScreenAndReturnResumesWithTheNewSettings) {
    Watch w;
    const std::string settings = SettingsPath();
    options_.afterFrame = [&w, &settings](int32_t f) { WatchFrame(w, f, settings); };
    std::string trace;
    PlayGame(options_, &trace);

    EXPECT_TRUE(HasLine(trace, std::to_string(OPENED) + " mode 50")) << trace;
    EXPECT_TRUE(HasLine(trace, "500 settings text=0")) << trace;
    // The music drag goes from step 5 to step 11 and passes the effect slider by.
    EXPECT_TRUE(HasLine(trace, "520 settings music=1,5"));
    EXPECT_TRUE(HasLine(trace, "530 settings music=1,11"));
    EXPECT_EQ(trace.find("settings effects="), std::string::npos) << trace;
    // The red slider: clicked at 100, dragged to 150; the sample takes the colour at once.
    EXPECT_TRUE(HasLine(trace, "560 settings color=100,0,0,255"));
    EXPECT_TRUE(HasLine(trace, "570 settings color=150,0,0,255"));
    EXPECT_LT(w.sampleRedFrom, w.sampleRedTo);
    // Full screen and back.
    EXPECT_EQ(w.fullAt, 1);
    EXPECT_EQ(w.windowAt, 0);
    EXPECT_TRUE(HasLine(trace, "590 settings full=1"));
    EXPECT_TRUE(HasLine(trace, "610 settings full=0"));
    // RETURN: the message mode, and the next click's message shows whole at once (text
    // speed 0), in the window colour the sliders chose.
    EXPECT_TRUE(HasLine(trace, std::to_string(RETURNED) + " mode 0")) << trace;
    ASSERT_GT(w.nextMessageFrame, RETURNED) << trace;
    EXPECT_EQ(w.nextMessageCellTime, 1);
    EXPECT_NE(trace.find(" message index=1 "), std::string::npos);
    EXPECT_EQ(GetWindowColorR(), 150);
    EXPECT_EQ(g_SoundSettings.musicLevel, 11);
}

TEST_F(OptionDemoTest, TheSettingsWrittenOnReturnSurviveARestart) {
    Watch w;
    const std::string settings = SettingsPath();
    options_.afterFrame = [&w, &settings](int32_t f) { WatchFrame(w, f, settings); };
    std::string trace;
    PlayGame(options_, &trace);
    ASSERT_EQ(w.settingsOnReturn.size(), static_cast<size_t>(SETTINGS_FILE_SIZE)) << trace;

    // The next run starts from the file as RETURN wrote it, with other settings in memory.
    {
        std::ofstream out(settings, std::ios::binary | std::ios::trunc);
        out << w.settingsOnReturn;
    }
    g_TextSpeed = 2;
    g_SoundSettings.musicLevel = 10;
    ApplyWindowColor(0, 0, 0, 255);
    PlayOptions again = options_;
    again.inputs.clear();
    again.afterFrame = nullptr;
    again.frames = 1;
    int32_t textSpeed = -1;
    int32_t musicLevel = -1;
    int32_t red = -1;
    again.afterFrame = [&](int32_t) {
        textSpeed = g_TextSpeed;
        musicLevel = g_SoundSettings.musicLevel;
        red = GetWindowColorR();
    };
    PlayGame(again, nullptr);
    EXPECT_EQ(textSpeed, 0);
    EXPECT_EQ(musicLevel, 11);
    EXPECT_EQ(red, 150);
}

} // namespace

// The option screen hovered, dragged and clicked while the render thread composes it (the
// ThreadSanitizer run watches the two threads): opened over the title menu by the options
// command, then the text speed, a music drag, a colour drag, full screen and back, RETURN.
TEST(ComposeThread, OptionScreenHoverDragAndClicksWhileComposing) {
    TempDir dir;
    PlayOptions options;
    std::string error;
    ASSERT_TRUE(OptionsPlay(dir, &options, &error)) << error;
    options.frames = 160;
    options.inputs.clear();
    ASSERT_TRUE(ParsePlayInputs("40 command 40062\n"
                                "50 left 240 72\n"
                                "60 press 253 240\n70 move 330 240\n80 move 330 280\n"
                                "90 release 330 280\n"
                                "100 press 300 446\n110 move 350 446\n120 release 350 446\n"
                                "130 left 330 552\n140 left 240 552\n150 left 690 552\n",
                                &options.inputs, &error))
        << error;
    std::string trace;
    PlayWithRenderThread(options, &trace);
    EXPECT_TRUE(HasLine(trace, "40 mode 50")) << trace;
    EXPECT_TRUE(HasLine(trace, "70 settings music=1,11")) << trace;
    EXPECT_TRUE(HasLine(trace, "110 settings color=150,0,0,255")) << trace;
    EXPECT_TRUE(HasLine(trace, "150 mode 2")) << trace;
}

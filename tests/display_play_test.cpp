// A game whose settings start it in the wide full screen, played headless on a 1920 x 1080
// desktop: the switch is traced, clicks in the letterbox's logical coordinates land on the
// full log's arrows, clicks on the bars do nothing, and the filter's held keys are traced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/game_state.h"
#include "tests/play_fixture.h"
#include "tests/support/golden.h"
#include "text/full_log.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/settings_files.h"
#include "tools/play/player.h"

namespace {

// Writes a small scripted game whose settings file starts it in full screen, plays it headless
// with typed inputs, and checks the trace and the log position sampled between the inputs. This
// system script does nothing but start the scenario below, which fills the history that the log
// shows. WriteWideGame has to finish before PlayGame, since the display settings are read from the
// folder at the start of the play. The desktop size is given through the play options and decides
// between the wide and the plain full screen.
const char* WIDE_SYSTEM = "@script 0\n%LoadAdvScript(1);\n";
// Six messages read into the history with the log switched on, then a seventh that waits.
const char* WIDE_SCENARIO = "@script 1\n"
                            "%SetFullLogMode(0);\n"
                            "%SetMode(0);\n"
                            "%SetMessage(255,255,255,0,0,\"いち\");\n"
                            "%MoveAll(1);\n"
                            "%SetMessage(255,255,255,0,0,\"に\");\n"
                            "%MoveAll(1);\n"
                            "%SetMessage(255,255,255,0,0,\"さん\");\n"
                            "%MoveAll(1);\n"
                            "%SetMessage(255,255,255,0,0,\"し\");\n"
                            "%MoveAll(1);\n"
                            "%SetMessage(255,255,255,0,0,\"ご\");\n"
                            "%MoveAll(1);\n"
                            "%SetMessage(255,255,255,0,0,\"ろく\");\n"
                            "%MoveAll(1);\n"
                            "%SetMessage(255,255,255,0,0,\"なな\");\n"
                            "%MoveAll(1);\n"
                            "%Game_END(1);\n";

// The fixture with settings that start it full screen and wide.
void WriteWideGame(const TempDir& dir, const std::string& settings) {
    // The fixture is written first, because the System.ini whose key is read further down comes
    // from it. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(WriteFixtureGame(dir, true, false, false));
    std::string error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data02.odn", WIDE_SYSTEM, &error)) << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn", WIDE_SCENARIO, &error)) << error;
    // Sprite 0, the log's frame: a dim full-screen picture.
    const KitPicture frame = KitMakePicture(800, 600, [](int32_t, int32_t, uint8_t* rgba) {
        rgba[0] = 20;
        rgba[1] = 30;
        rgba[2] = 60;
        rgba[3] = 200;
    });
    // The archive holds a single picture, which therefore gets index 0.
    ASSERT_TRUE(KitWriteArchiveB(dir / "data01.odn", {KitEncodeColourAlpha(frame)}, &error))
        << error;
    KitSettingsKey key;
    ASSERT_TRUE(KitReadSettingsKey(dir / "System.ini", &key, &error)) << error;
    // Starts from the default settings, so the text passed in needs to name just the values it
    // changes.
    std::string plain = KitDefaultSettings();
    ASSERT_TRUE(KitParseSettingsSource(settings, &plain, &error)) << error;
    std::filesystem::create_directories(dir / "data");
    // The settings are stored scrambled with the key from the game's own System.ini, so the key
    // has to be read before this write.
    ASSERT_TRUE(KitWriteFile(dir / "data/System.odn", KitScrambleSettings(plain, key), &error))
        << error;
}

// Clicks in the middle of the picture (640, 360 of the 1280 x 720 letterbox) every 6 frames
// from frame 4 to 46: the six messages are read and the seventh waits.
std::string ReadingClicks() {
    std::string inputs;
    // Gives eight clicks, at frames 4, 10, 16 and so on to 46. The point maps to the middle of the
    // game's picture: (640 - 160) / 1.2 = 400 and 360 / 1.2 = 300.
    for (int32_t f = 4; f <= 46; f += 6) {
        inputs += std::to_string(f) + " left 640 360\n";
    }
    return inputs;
}

// Reads the messages, opens the log and clicks once on the bar and once on the arrow, with the log
// position sampled between the inputs. The bar must leave the position as it was and the arrow
// must move it by one.
TEST(DisplayPlay, TheWideFullScreenTakesClicksInItsLetterbox) {
    TempDir dir;
    WriteWideGame(dir, "g_FullScreen = 1\ng_WideOption = 1\n");
    PlayOptions options = FixtureOptions(dir, 90);
    options.desktopWidth = 1920;
    options.desktopHeight = 1080;
    std::string error;
    // The picture covers x 160 to 1119, so the click at 1130 falls on the right bar. The click at
    // 1048, 36 becomes (1048 - 160) / 1.2 = 740 and 36 / 1.2 = 30 in the game, on the older arrow.
    ASSERT_TRUE(ParsePlayInputs(ReadingClicks() +
                                    "# the log opens, the bar beside its older arrow is no arrow,\n"
                                    "# the arrow itself scrolls\n"
                                    "60 keydown pgup\n"
                                    "62 keyup pgup\n"
                                    "66 left 1130 36\n"
                                    "72 left 1048 36\n"
                                    "# Alt+Tab is held back, a plain key is not\n"
                                    "80 keydown alt\n"
                                    "81 keydown tab\n"
                                    "82 keyup tab\n"
                                    "83 keyup alt\n"
                                    "84 keydown a\n"
                                    "85 keyup a\n",
                                &options.inputs, &error))
        << error;
    // With all the samples left at -1 the bar check would pass, but the mode and arrow checks
    // would still fail, so a play that ended early is noticed.
    int32_t topBeforeBar = -1;
    int32_t topAfterBar = -1;
    int32_t topAfterArrow = -1;
    int32_t modeAtArrow = -1;
    // The samples sit between the inputs: frame 64 after PgUp and before the bar click at 66,
    // frame 70 before the arrow click at 72, and frame 76 after it. Moving an input means moving
    // the sample next to it.
    options.afterFrame = [&](int32_t f) {
        if (f == 64) {
            topBeforeBar = g_FullLogTop;
        } else if (f == 70) {
            topAfterBar = g_FullLogTop;
        } else if (f == 76) {
            topAfterArrow = g_FullLogTop;
            modeAtArrow = g_GameMode;
        }
    };
    std::string trace;
    PlayGame(options, &trace);
    // Frame -1 marks the switch made at start-up, ahead of frame 0.
    EXPECT_NE(trace.find("-1 display mode=wide logical=1280x720 border=160\n"), std::string::npos)
        << trace;
    EXPECT_EQ(modeAtArrow, MODE_FULL_LOG) << trace;
    EXPECT_EQ(topAfterBar, topBeforeBar) << "a click on the bar is no click";
    EXPECT_EQ(topAfterArrow, topBeforeBar + 1) << "the older arrow scrolls one record";
    EXPECT_NE(trace.find("81 key tab held\n"), std::string::npos) << trace;
    // Shows that the filter lets a plain key through, so the line for Tab above is not just a
    // record of any key pressed.
    EXPECT_EQ(trace.find("84 key a held"), std::string::npos);
    ExpectGoldenTrace("display_wide.trace", trace);
}

// The settings ask for the wide mode in all three runs, and just the desktop's shape differs. 1280
// x 1024 is 5:4 and 1024 x 768 is 4:3, so both fall back to the plain mode, while 1366 x 768 shows
// that the same files do lead to the wide one.
TEST(DisplayPlay, AFullScreenStartOnASquareDesktopIsThePlainFullScreen) {
    TempDir dir;
    WriteWideGame(dir, "g_FullScreen = 1\ng_WideOption = 1\n");
    for (const auto& [w, h, line] :
         {std::tuple{1280, 1024, "-1 display mode=full logical=800x600 border=0\n"},
          std::tuple{1024, 768, "-1 display mode=full logical=800x600 border=0\n"},
          std::tuple{1366, 768, "-1 display mode=wide logical=1280x720 border=160\n"}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        // Two frames are enough, because the line looked for is written at frame -1.
        PlayOptions options = FixtureOptions(dir, 2);
        options.desktopWidth = w;
        options.desktopHeight = h;
        std::string trace;
        PlayGame(options, &trace);
        EXPECT_NE(trace.find(line), std::string::npos) << trace;
    }
}

// The wide option is off, so the start is the plain full screen. The focus is lost at frame 5, and
// the switch back to the window must carry that same frame number in the trace.
TEST(DisplayPlay, LosingTheFocusLeavesTheFullScreen) {
    TempDir dir;
    WriteWideGame(dir, "g_FullScreen = 1\ng_WideOption = 0\n");
    PlayOptions options = FixtureOptions(dir, 12);
    std::string error;
    ASSERT_TRUE(ParsePlayInputs("5 focus out\n", &options.inputs, &error)) << error;
    std::string trace;
    PlayGame(options, &trace);
    EXPECT_NE(trace.find("-1 display mode=full logical=800x600 border=0\n"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("5 display mode=window logical=800x600 border=0\n"), std::string::npos)
        << trace;
}

} // namespace

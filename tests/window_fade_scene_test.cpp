// A scene with a title, the auto save, window-fade text under the interface lock and a
// picture message, run through the headless player against a committed trace; the band is
// seen over the scene while the text runs and is gone after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/play_fixture.h"
#include "tests/support/demo_play.h"
#include "tests/support/golden.h"
#include "tests/support/picture_scene.h"
#include "tests/support/trace_lines.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/play/player.h"

namespace {

// The band: a dark strip over rows BAND_TOP to BAND_TOP + BAND_ROWS of the screen, nothing
// elsewhere.
constexpr int32_t BAND_TOP = 240;
constexpr int32_t BAND_ROWS = 120;
KitPicture Band(int32_t w, int32_t h) {
    return KitMakePicture(w, h, [](int32_t, int32_t y, uint8_t* rgba) {
        const bool in = y >= BAND_TOP && y < BAND_TOP + BAND_ROWS;
        rgba[0] = 10;
        rgba[1] = 10;
        rgba[2] = 30;
        rgba[3] = in ? 255 : 0;
    });
}

// Text on the band fades in cell by cell (style 6) and fades out again; then the picture
// message cycles to picture 1 by its button and back to the scene when it is erased.
const char* const SCENE = "%SetBackGround(0,0);\n"
                          "%SetTitle(\"窓の場面\");\n"
                          "%AutoSave();\n"
                          "%System_Lock();\n"
                          "%SetTelopMode(0,200,3);\n"
                          "%SetTelopMessage(255,255,255,120,300,28,32,6,0,\"あいうえお\");\n"
                          "%MoveAll(1);\n"
                          "%EraseTelopMessage(3,0,0);\n"
                          "%EndTelopMode(0,3);\n"
                          "%System_UnLock();\n"
                          "%SetButton(1,2);\n"
                          "%SetMode(12);\n"
                          "%SetMessage(255,255,255,0,0,\"絵を見る\");\n"
                          "%MoveAll(1);\n"
                          "%EraseButton();\n"
                          "%Game_END(1);\n";

TEST(WindowFadeScene, PlaysThroughTheBandAndThePictureMessage) {
    TempDir dir;
    const SceneGame game = WriteSceneGame(dir, SCENE, false);
    std::string error;
    ASSERT_TRUE(KitWriteArchiveB(dir / "data01.odn",
                                 {KitEncodeColourAlpha(Band(game.width, game.height))}, &error))
        << error;
    PlayOptions options = FixtureOptions(dir, 200);
    ASSERT_TRUE(ParsePlayInputs("# the band's text has faded in: the page is clicked on\n"
                                "60 left 400 500\n"
                                "# the picture message: its button shows picture 1, a click\n"
                                "# elsewhere ends the page\n"
                                "120 left 60 40\n"
                                "150 left 400 500\n",
                                &options.inputs, &error))
        << error;
    options.pngs.push_back({50, dir / "band.png"});
    options.pngs.push_back({110, dir / "after.png"});
    options.pngs.push_back({145, dir / "picture.png"});
    std::string trace;
    PlayResult result;
    EXPECT_EQ(PlayGame(options, &trace, &result), 0);
    EXPECT_TRUE(result.quit) << trace;
    ExpectGoldenTrace("window_fade_scene.trace", trace);

    const KitPicture scene = SceneBackground(0, game.width, game.height);
    const KitPicture band = ReadShot(dir / "band.png");
    const KitPicture after = ReadShot(dir / "after.png");
    ASSERT_EQ(band.width, game.width);
    ASSERT_EQ(after.width, game.width);
    // Levels of 255 blend to within 1 of the picture.
    EXPECT_LE(RegionDifference(band, scene, 0, 0, 800, 200, 0, 0), 1) << "above the band";
    EXPECT_GT(RegionDifference(band, scene, 0, BAND_TOP + 80, 800, 16, 0, BAND_TOP + 80), 40)
        << "the band is over the scene";
    EXPECT_LE(RegionDifference(after, scene, 0, BAND_TOP, 800, BAND_ROWS, 0, BAND_TOP), 1)
        << "the band is gone";
    const KitPicture picture = ReadShot(dir / "picture.png");
    EXPECT_LE(RegionDifference(picture, SceneBackground(1, game.width, game.height), 0, 100, 800,
                               300, 0, 100),
              1)
        << "the button showed picture 1";
}

// The demo's night scene at the end of the story, played on from its title up to the
// return to the title, against a committed trace.
TEST(WindowFadeScene, TheDemosNightScenePlaysAsTraced) {
    const int32_t choiceFrame = DemoFirstChoiceFrame();
    ASSERT_GE(choiceFrame, 0) << "the first choice did not start";
    const int32_t answerFrame = choiceFrame + 5;
    const std::string trace =
        PlayDemo(DemoChoiceInputs(answerFrame, 500, 900), answerFrame + 900, false);
    // The night scene's title is the story's last one.
    const size_t from = trace.rfind(" SetTitle counter=");
    ASSERT_NE(from, std::string::npos) << trace;
    const size_t to = trace.find(" LoadSysScript counter=", from);
    ASSERT_NE(to, std::string::npos) << "the story did not end";
    const std::string scene =
        trace.substr(trace.rfind('\n', from) + 1, trace.find('\n', to) - trace.rfind('\n', from));
    EXPECT_NE(scene.find(" save file=\"data\\Auto.odn\" ok=1"), std::string::npos);
    EXPECT_NE(scene.find(" mode 21"), std::string::npos) << "the window-fade mode";
    EXPECT_NE(scene.find(" mode 12"), std::string::npos) << "the picture message";
    ExpectGoldenTrace("demo_night_scene.trace", scene);
}

} // namespace

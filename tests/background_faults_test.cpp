// Background and effect commands end to end through the headless player: arguments outside
// their tables never stop the script for good, the first background shows, and the slides
// run over the whole screen whatever its size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/picture_scene.h"
#include "tools/play/player.h"

namespace {

struct SceneRun {
    std::string trace;
    PlayResult result;
    std::vector<KitPicture> shots; // one for each frame asked for, in order
};

constexpr int32_t W = 640, H = 480;

// Plays `scene` in a fresh 640 x 480 game for `frames` frames and reads back the PNGs of
// `shotFrames`.
SceneRun PlayScene(const std::string& scene, int32_t frames,
                   const std::vector<int32_t>& shotFrames) {
    TempDir dir;
    WriteSceneGame(dir, scene, true);
    SceneRun run;
    PlayOptions options = FixtureOptions(dir, frames);
    for (size_t i = 0; i < shotFrames.size(); ++i) {
        options.pngs.push_back({shotFrames[i], dir / ("shot" + std::to_string(i) + ".png")});
    }
    PlayGame(options, &run.trace, &run.result);
    for (size_t i = 0; i < shotFrames.size(); ++i) {
        run.shots.push_back(ReadShot(dir / ("shot" + std::to_string(i) + ".png")));
    }
    return run;
}

// A scene that ends the game once the command under test has let the script go on.
struct EndCase {
    const char* name;
    const char* scene;
    const char* command;  // the command under test
    int32_t shownPicture; // the picture the screen shows while the scene waits at its end
};

// Rule kinds outside 0 to 4 fade at once; shake types outside 0 to 3 neither shake nor wait.
// (A minus sign in a script stands in for the comma before a negative number.)
TEST(BackgroundFaults, ArgumentsOutsideTheirTablesLetTheScriptGoOn) {
    const EndCase cases[] = {
        {"fade out, kind 5", "%SetBackGround(0,0);\n%EffectFadeOut(1,0,8,5);\n", "EffectFadeOut",
         1},
        {"fade out, kind -1", "%SetBackGround(0,0);\n%EffectFadeOut(2,0,8-1,0);\n", "EffectFadeOut",
         2},
        {"fade in, kind 9", "%SetBackGround(0,0);\n%FadeOUT(1,0,0,0);\n%EffectFadeIn(0,8,9);\n",
         "EffectFadeIn", 0},
        {"fade in, kind -3", "%SetBackGround(3,0);\n%FadeOUT(1,0,0,0);\n%EffectFadeIn(0,8-3,0);\n",
         "EffectFadeIn", 3},
        {"shake type 7", "%SetBackGround(0,0);\n%SetEffect(7,1,300);\n", "SetEffect", 0},
        {"shake type 1000", "%SetBackGround(2,0);\n%SetEffect(1000,2,300);\n", "SetEffect", 2},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneRun run =
            PlayScene(std::string(c.scene) + "%SetWait(300,0);\n%Game_END(1);\n", 40, {6});
        EXPECT_TRUE(run.result.quit) << run.trace;
        EXPECT_LT(run.result.framesRun, 20);
        // Nothing waits for the effect: the next command runs on the next frame, as after
        // any command that goes on at once.
        EXPECT_EQ(FrameOf(run.trace, "SetWait"), FrameOf(run.trace, c.command) + 1) << run.trace;
        EXPECT_LE(WholeDifference(run.shots[0], SceneBackground(c.shownPicture, W, H)),
                  SHOWN_TOLERANCE);
    }
}

// "SetBackGround" loads its picture unless the background buffer already holds it: record 1's
// id 0 ("no background" after start-up or an erase) is no proof that it holds picture 0.
TEST(BackgroundFaults, SetBackGroundShowsThePictureTheBufferDoesNotHold) {
    const EndCase cases[] = {
        {"the first picture fades in", "%SetBackGround(0,2);\n", "", 0},
        {"shown at once", "%SetBackGround(0,0);\n", "", 0},
        {"after an erase", "%SetBackGround(2,0);\n%EraseBackGround(0);\n%SetBackGround(0,0);\n", "",
         0},
        {"after a reset", "%SetBackGround(1,0);\n%Reset();\n%SetBackGround(1,0);\n", "", 1},
        {"the same picture again", "%SetBackGround(3,0);\n%SetBackGround(3,2);\n", "", 3},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneRun run = PlayScene(std::string(c.scene) + "%SetWait(9000,0);\n", 70, {69});
        EXPECT_LE(WholeDifference(run.shots[0], SceneBackground(c.shownPicture, W, H)),
                  SHOWN_TOLERANCE)
            << run.trace;
    }
}

// The fade-in of the first picture rises from black: part-way it is neither black nor whole.
TEST(BackgroundFaults, TheFirstPictureRisesFromBlack) {
    const SceneRun run = PlayScene("%SetBackGround(0,1);\n%SetWait(9000,0);\n", 12, {0, 8});
    const KitPicture black = KitMakePicture(W, H, [](int32_t, int32_t, uint8_t* rgba) {
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = 255;
    });
    const KitPicture hills = SceneBackground(0, W, H);
    EXPECT_LE(WholeDifference(run.shots[0], black), 8) << "the fade starts from black";
    EXPECT_GT(WholeDifference(run.shots[1], black), 8) << "the picture rises";
    EXPECT_GT(WholeDifference(run.shots[1], hills), 8) << "and is not whole yet";
}

struct SlideCase {
    int32_t direction;
    int32_t steps; // composed frames until the slide is over, at 40 pixels a frame
    // Where the second slide frame shows the incoming picture: a rectangle of the screen and
    // the corner of the picture it shows; and the same for the outgoing picture.
    int32_t inX, inY, inW, inH, inPx, inPy;
    int32_t outX, outY, outW, outH, outPx, outPy;
};

// "ScrollBackGround" on a 640 x 480 screen: two frames into the slide the incoming picture has
// come 80 pixels in from its edge, and the slide takes the screen's size over 40 frames.
TEST(BackgroundFaults, SlidesRunOverTheWholeScreen) {
    constexpr int32_t IN = 80;
    const SlideCase cases[] = {
        // 0: enters from the right, 640 / 40 frames.
        {0, 16, W - IN, 0, IN, H, 0, 0, 0, 0, W - IN, H, IN, 0},
        // 1: enters from the left.
        {1, 16, 0, 0, IN, H, W - IN, 0, IN, 0, W - IN, H, 0, 0},
        // 2: enters from the top, 480 / 40 frames.
        {2, 12, 0, 0, W, IN, 0, H - IN, 0, IN, W, H - IN, 0, 0},
        // 3: enters from the bottom.
        {3, 12, 0, H - IN, W, IN, 0, 0, 0, 0, W, H - IN, 0, IN},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.direction);
        const std::string scene = "%SetBackGround(0,0);\n%ScrollBackGround(1," +
                                  std::to_string(c.direction) +
                                  ",40);\n%SetWait(100,0);\n%Game_END(1);\n";
        const SceneRun first = PlayScene(scene, 60, {});
        const int32_t start = FrameOf(first.trace, "ScrollBackGround");
        ASSERT_GE(start, 0) << first.trace;
        // The slide steps once a composed frame from the command's own frame on; the frame
        // after the last step ends it and lets the script go on.
        EXPECT_EQ(FrameOf(first.trace, "SetWait") - start, c.steps) << first.trace;

        const SceneRun run = PlayScene(scene, start + 2, {start + 1});
        const KitPicture outgoing = SceneBackground(0, W, H);
        const KitPicture incoming = SceneBackground(1, W, H);
        ASSERT_EQ(run.shots[0].width, W);
        EXPECT_LE(
            RegionDifference(run.shots[0], incoming, c.inX, c.inY, c.inW, c.inH, c.inPx, c.inPy),
            SHOWN_TOLERANCE)
            << "the incoming picture";
        EXPECT_LE(RegionDifference(run.shots[0], outgoing, c.outX, c.outY, c.outW, c.outH, c.outPx,
                                   c.outPy),
                  SHOWN_TOLERANCE)
            << "the outgoing picture";
    }
}

} // namespace

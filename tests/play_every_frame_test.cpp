// The headless player composes every frame once, after it ran, whether or not a PNG is asked
// for: what advances while a frame is composed keeps the game's pace, and PNGs are taken from
// the frames as they were composed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/picture_scene.h"
#include "tools/kit/archive_writer.h"
#include "tools/play/player.h"

namespace {

// The slide of "ScrollBackGround" steps while frames are composed, so it ends in a run that
// asks for no PNG, then a shake runs its time and the game ends.
const char* SLIDE_SCENE = "%SetBackGround(0,0);\n"
                          "%ScrollBackGround(1,0,40);\n"
                          "%SetEffect(0,1,200);\n"
                          "%ScrollBackGround(2,3,40);\n"
                          "%Game_END(1);\n";

TEST(PlayEveryFrame, ASlideEndsWithoutAnyPng) {
    TempDir dir;
    WriteSceneGame(dir, SLIDE_SCENE, false);
    std::string trace;
    PlayResult result;
    PlayGame(FixtureOptions(dir, 120), &trace, &result);
    EXPECT_TRUE(result.quit) << trace;
    // 800 / 40 frames of the first slide, then the shake, then 600 / 40 of the second.
    const int32_t first = FrameOf(trace, "ScrollBackGround");
    EXPECT_EQ(FrameOf(trace, "SetEffect") - first, 20) << trace;
    EXPECT_LT(result.framesRun, 80);
}

TEST(PlayEveryFrame, PngsChangeNeitherTheTraceNorEachOther) {
    TempDir dir;
    WriteSceneGame(dir, SLIDE_SCENE, false);
    std::string plain;
    PlayGame(FixtureOptions(dir, 60), &plain);

    // One PNG of frame 12, then the same frame among PNGs of every frame around it (and twice).
    PlayOptions one = FixtureOptions(dir, 60);
    one.pngs.push_back({12, dir / "one.png"});
    std::string oneTrace;
    PlayGame(one, &oneTrace);
    PlayOptions many = FixtureOptions(dir, 60);
    for (int32_t f = 4; f < 30; ++f) {
        many.pngs.push_back({f, dir / ("many" + std::to_string(f) + ".png")});
    }
    many.pngs.push_back({12, dir / "again.png"});
    std::string manyTrace;
    PlayGame(many, &manyTrace);

    EXPECT_EQ(oneTrace, plain);
    EXPECT_EQ(manyTrace, plain);
    std::string a, b, c, error;
    ASSERT_TRUE(KitReadFile(dir / "one.png", &a, &error)) << error;
    ASSERT_TRUE(KitReadFile(dir / "many12.png", &b, &error)) << error;
    ASSERT_TRUE(KitReadFile(dir / "again.png", &c, &error)) << error;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    // Frame 12 is in the middle of the first slide: both pictures are on screen.
    const KitPicture shot = ReadShot(dir / "one.png");
    ASSERT_EQ(shot.width, 800);
    EXPECT_GT(WholeDifference(shot, SceneBackground(0, 800, 600)), SHOWN_TOLERANCE);
    EXPECT_GT(WholeDifference(shot, SceneBackground(1, 800, 600)), SHOWN_TOLERANCE);
}

} // namespace

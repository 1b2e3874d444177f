// End to end on the headless player: a script that fades a background and the screen waits
// for the effect and resumes on the frame the timing rule gives.
#include <gtest/gtest.h>

#include <string>

#include "render/effects.h"
#include "tests/compose_fixture.h"
#include "tests/play_fixture.h"
#include "tools/kit/script_image.h"
#include "tools/kit/system_ini.h"
#include "tools/play/player.h"

namespace {

constexpr int32_t FRAME_MS = 33;

// The frames after the arming frame on which a fade at `speed` ends: the first frame whose
// level (elapsed ms x speed / 10000 in single precision, truncated) exceeds 255.
int32_t FramesToEnd(int32_t speed) {
    const float f = static_cast<float>(speed / 10000.0);
    for (int32_t j = 1;; ++j) {
        const float level = static_cast<float>(static_cast<float>(j * FRAME_MS) * f);
        if (static_cast<int32_t>(level) > 255) {
            return j;
        }
    }
}

TEST(ComposeResume, ScriptFadesResumeOnTheComputedFrame) {
    TempDir dir;
    std::string error;
    KitSystemIni ini;
    ini.string1 = "fixture";
    ini.string2 = "hanami-fade";
    ini.screen = 0;
    ASSERT_TRUE(KitWriteSystemIni(dir / "System.ini", ini, &error)) << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data02.odn",
                                        "@script 0\n"
                                        "%SetBackGround(1,2);\n"
                                        "%SetFlag(5);\n"
                                        "%FadeOUT(2,1,0,0);\n"
                                        "%SetFlag(6);\n"
                                        "%ChangeBackGround(3,3,0);\n"
                                        "%SetFlag(7);\n"
                                        "%Game_END(1);\n",
                                        &error))
        << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn", "@script 0\n%SetFlag(1);\n", &error))
        << error;
    std::vector<std::string> backgrounds;
    for (int32_t n = 0; n < 4; ++n) {
        backgrounds.push_back(KitEncodeBackground(FixtureBackground(n)));
    }
    ASSERT_TRUE(KitWriteArchiveA(dir / "Data00.odn", backgrounds, &error)) << error;

    PlayOptions options;
    options.gameDir = dir.path();
    options.frames = 200;
    options.lockFolder = dir.path();
    std::string trace;
    PlayGame(options, &trace);

    const int32_t fadeIn = FrameOf(trace, "SetBackGround");
    const int32_t fadeOut = FrameOf(trace, "FadeOUT");
    const int32_t crossfade = FrameOf(trace, "ChangeBackGround");
    ASSERT_GE(fadeIn, 0) << trace;
    EXPECT_EQ(FrameOf(trace, "SetFlag", 0), fadeIn + FramesToEnd(SPEED_CLASS_2)) << trace;
    ASSERT_GE(fadeOut, 0) << trace;
    EXPECT_EQ(FrameOf(trace, "SetFlag", 1), fadeOut + FramesToEnd(SPEED_CLASS_1)) << trace;
    ASSERT_GE(crossfade, 0) << trace;
    EXPECT_EQ(FrameOf(trace, "SetFlag", 2), crossfade + FramesToEnd(SPEED_CLASS_3)) << trace;
}

} // namespace

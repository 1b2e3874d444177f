// The demo's choices through the headless player: the window choice answered 1 and 2 (two
// different lines follow), the sliding three-answer panel, the timed choice left alone until
// its time-out branch plays, and the single plate beside the free sprite. Each run is held
// against a committed trace from the first choice on; HANAMI_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <string>

#include "tests/play_fixture.h"
#include "tests/support/golden.h"
#include "tools/kit/demo.h"
#include "tools/play/player.h"

namespace {

// The frames the title menu stands before its first entry is clicked.
constexpr int32_t TITLE_FRAMES = 30;

// Clicks that pick the title's first entry and advance the scenes up to the first choice, its
// answer (row 1 or 2 of the window), then clicks that answer the panel choices away from the
// timed choice's plates.
std::string Inputs(int32_t answerY) {
    std::string inputs;
    for (int32_t f = 20; f <= 1200 + TITLE_FRAMES; f += 30) {
        inputs += std::to_string(f) + " left 400 300\n";
    }
    inputs += std::to_string(1230 + TITLE_FRAMES) + " left 400 " + std::to_string(answerY) + "\n";
    for (int32_t f = 1260 + TITLE_FRAMES; f < 1600 + TITLE_FRAMES; f += 15) {
        inputs += std::to_string(f) + ((f / 15) % 2 == 0 ? " left 400 190\n" : " left 400 270\n");
    }
    return inputs;
}

std::string PlayFromFirstChoice(int32_t answerY) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = 1600 + TITLE_FRAMES;
    options.lockFolder = dir.path();
    EXPECT_TRUE(ParsePlayInputs(Inputs(answerY), &options.inputs, &error)) << error;
    std::string trace;
    EXPECT_EQ(PlayGame(options, &trace), 0);
    const size_t first = trace.find(" SetSelect counter=");
    if (first == std::string::npos) {
        return {};
    }
    return trace.substr(trace.rfind('\n', first) + 1);
}

TEST(ChoiceScene, TheDemosChoicesPlayAsTraced) {
    const std::string first = PlayFromFirstChoice(500);
    const std::string second = PlayFromFirstChoice(530);
    ASSERT_FALSE(first.empty()) << "the first choice did not start";
    EXPECT_NE(first.find("message index=10 text=\"右の道を選んだ。\""), std::string::npos);
    EXPECT_NE(second.find("message index=10 text=\"左の道を選んだ。\""), std::string::npos);
    EXPECT_NE(first, second);
    // The timed choice ran out unanswered and its own branch played.
    EXPECT_NE(first.find("timebar count=0 flags=0x10"), std::string::npos);
    EXPECT_NE(first.find("……何も答えなかった。"), std::string::npos);
    EXPECT_NE(first.find("choice mode=28 answers=1"), std::string::npos);
    ExpectGoldenTrace("choice_scene_1.trace", first);
    ExpectGoldenTrace("choice_scene_2.trace", second);
}

} // namespace

// The demo's choices through the headless player: the window choice answered 1 and 2 (two
// different lines follow), the sliding three-answer panel, the timed choice left alone until
// its time-out branch plays, and the single plate beside the free sprite. Each run is held
// against a committed trace from the first choice on; HANAMI_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <string>

#include "tests/play_fixture.h"
#include "tests/support/demo_play.h"
#include "tests/support/golden.h"

namespace {

// Clicks that advance the scenes (at a point where no answer lies) until frame `answerFrame`,
// the answer there (row 1 or 2 of the window, or none for `answerY` 0), then clicks that
// answer the panel choices away from the timed choice's plates.
std::string Inputs(int32_t answerFrame, int32_t answerY) {
    std::string inputs;
    for (int32_t f = 20; f < answerFrame; f += 30) {
        inputs += std::to_string(f) + " left 400 300\n";
    }
    if (answerY == 0) {
        return inputs;
    }
    inputs += std::to_string(answerFrame) + " left 400 " + std::to_string(answerY) + "\n";
    for (int32_t f = answerFrame + 30; f < answerFrame + 370; f += 15) {
        inputs += std::to_string(f) + ((f / 15) % 2 == 0 ? " left 400 190\n" : " left 400 270\n");
    }
    return inputs;
}

// The frame the first choice starts at, found by a run that never answers it: the answers
// are then given a few frames later, wherever the scenes before it put it.
int32_t FirstChoiceFrame() {
    const std::string trace = PlayDemo(Inputs(3000, 0), 3000, false);
    const size_t at = trace.find(" choice mode=9 answers=2");
    if (at == std::string::npos) {
        return -1;
    }
    return std::stoi(trace.substr(trace.rfind('\n', at) + 1));
}

std::string PlayFromFirstChoice(int32_t answerY, bool renderThread = false) {
    static const int32_t choiceFrame = FirstChoiceFrame();
    EXPECT_GE(choiceFrame, 0) << "the first choice did not start";
    if (choiceFrame < 0) {
        return {};
    }
    const int32_t answerFrame = choiceFrame + 5;
    const std::string trace =
        PlayDemo(Inputs(answerFrame, answerY), answerFrame + 370, renderThread);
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

// The same play with the render thread composing beside it (the ThreadSanitizer run plays
// this): panels, bar and marker are read by the compositor while the clicks and the countdown
// change them.
TEST(ComposeThread, TheDemosChoicesPlayBesideTheRenderThread) {
    const std::string first = PlayFromFirstChoice(500, true);
    ASSERT_FALSE(first.empty()) << "the first choice did not start";
    EXPECT_NE(first.find("message index=10 text=\"右の道を選んだ。\""), std::string::npos);
    EXPECT_NE(first.find("timebar count=0 flags=0x10"), std::string::npos);
    EXPECT_NE(first.find("choice mode=28 answers=1"), std::string::npos);
}

} // namespace

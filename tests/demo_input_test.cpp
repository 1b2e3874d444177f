// The demo played headless with the keys, the window's buttons and the wheel: Esc asks to
// end the game and Left, Enter answer Yes; AUTO pages on alone; the wheel pages back.
#include <gtest/gtest.h>

#include <string>

#include "tests/play_fixture.h"
#include "tools/play/player.h"

namespace {

class DemoInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(DemoOptions(dir_, 0, &options_, &error)) << error;
    }
    // Clicks every 30 frames from 20 up to (not including) `until`, then `more`.
    std::string Play(int32_t until, const std::string& more, int32_t frames,
                     PlayResult* result = nullptr) {
        std::string inputs;
        for (int32_t f = 20; f < until; f += 30) {
            inputs += std::to_string(f) + " left 400 300\n";
        }
        inputs += more;
        PlayOptions options = options_;
        options.frames = frames;
        options.inputs.clear();
        std::string error;
        EXPECT_TRUE(ParsePlayInputs(inputs, &options.inputs, &error)) << error;
        std::string trace;
        PlayGame(options, &trace, result);
        return trace;
    }
    // The frame a trace line containing `text` starts with (-1 when none).
    static int32_t FrameOf(const std::string& trace, const std::string& text) {
        const size_t at = trace.find(text);
        return at == std::string::npos ? -1 : std::stoi(trace.substr(trace.rfind('\n', at) + 1));
    }
    TempDir dir_;
    PlayOptions options_;
};

TEST_F(DemoInputTest, EscAsksAndLeftEnterAnswerYes) {
    // The story's first message waits for its click from the frame its page ends.
    const std::string read = Play(460, "", 460);
    const int32_t waiting = FrameOf(read, " MoveAll counter=");
    ASSERT_GT(waiting, 0) << read;
    const auto at = [waiting](int32_t d) { return std::to_string(waiting + 10 + d); };
    PlayResult result;
    const std::string trace =
        Play(waiting,
             at(0) + " keydown escape\n" + at(2) + " keyup escape\n" + at(4) + " keydown left\n" +
                 at(6) + " keyup left\n" + at(8) + " keydown return\n" + at(10) + " keyup return\n",
             waiting + 200, &result);
    EXPECT_NE(trace.find(" confirm kind=2 arg=0"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" mode 70"), std::string::npos);
    EXPECT_TRUE(result.quit) << trace;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(trace.find("end frames=" + std::to_string(result.framesRun) + " exit=0 quit=1"),
              std::string::npos);
}

TEST_F(DemoInputTest, AutoPagesOnAlone) {
    const std::string read = Play(460, "", 460);
    const int32_t first = FrameOf(read, "message index=0 ");
    ASSERT_GT(first, 0) << read;
    // No click after the first message starts: it shows whole and waits; then AUTO on the
    // window's bar (735, 527, 64 x 20), and the pages go on alone.
    const std::string trace =
        Play(first, std::to_string(first + 100) + " left 767 537\n", first + 1000);
    EXPECT_NE(trace.find("message index=1 "), std::string::npos) << trace;
    EXPECT_NE(trace.find("message index=2 "), std::string::npos) << trace;
}

TEST_F(DemoInputTest, TheWheelPagesBack) {
    const std::string read = Play(560, "", 560);
    const int32_t second = FrameOf(read, "message index=1 ");
    ASSERT_GT(second, 0) << read;
    // The second message shown whole and waiting, the first in the history: the wheel turned
    // away opens the backlog.
    const int32_t wheel = second + 100;
    const std::string trace = Play(second, std::to_string(wheel) + " wheel 120\n", wheel + 10);
    const size_t from = trace.find("\n" + std::to_string(wheel) + " ");
    ASSERT_NE(from, std::string::npos) << trace;
    EXPECT_NE(trace.find(" mode 6\n", from), std::string::npos) << trace.substr(from);
}

} // namespace

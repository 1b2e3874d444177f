// End-to-end runs of a fixture game through the headless player, against committed traces.
// HANAMI_UPDATE_GOLDEN=1 rewrites the traces instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "input/click.h"
#include "script/script.h"
#include "tests/play_fixture.h"
#include "tests/support/golden.h"
#include "tools/play/player.h"

namespace {

// The whole trace is compared with the committed file, and its lines carry frame numbers, so a
// command that moves to another frame fails here even when the game still ends.
TEST(PlayGolden, TheFixtureGameRunsToItsEnd) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    PlayOptions options = FixtureOptions(dir, 60);
    std::string error;
    ASSERT_TRUE(ParsePlayInputs("# a click, then Ctrl held in the called scene: the\n"
                                "# scene runs on through the skip loop\n"
                                "4 left 400 300\n"
                                "14 ctrl down\n"
                                "16 ctrl up\n",
                                &options.inputs, &error))
        << error;
    options.pngs.push_back({2, dir / "frame2.png"});
    std::string trace;
    PlayResult result;
    EXPECT_EQ(PlayGame(options, &trace, &result), 0);
    // Together these two checks tell an ending made by the script from a run that merely used up
    // its 60 frames.
    EXPECT_TRUE(result.quit) << "the scenario ends the game";
    EXPECT_LT(result.framesRun, 60);
    EXPECT_TRUE(std::filesystem::exists(dir / "frame2.png"));
    ExpectGoldenTrace("play_fixture.trace", trace);
}

TEST(PlayGolden, TwoRunsGiveTheSameTrace) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    std::string first;
    std::string second;
    PlayGame(FixtureOptions(dir, 30), &first);
    PlayGame(FixtureOptions(dir, 30), &second);
    EXPECT_EQ(first, second);
    // Two runs that traced nothing would also compare equal, so the trace must hold something.
    EXPECT_FALSE(first.empty());
}

std::vector<std::pair<int32_t, int32_t>> s_Clicks;
void RecordClick(int32_t x, int32_t y) {
    s_Clicks.push_back({x, y});
}

TEST(PlayInputs, AClickReachesTheGameAtItsPointOnItsFrame) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    for (int32_t frame : {0, 3}) {
        SCOPED_TRACE(frame);
        // The run stops right after the click's own frame: for frame 3 it runs frames 0 to 3. A
        // click delivered one frame late would leave s_Clicks empty.
        PlayOptions options = FixtureOptions(dir, frame + 1);
        options.inputs.push_back({frame, PLAY_LEFT_CLICK, 123, 45});
        s_Clicks.clear();
        g_LeftClickObserver = &RecordClick;
        PlayGame(options, nullptr);
        // Removed before the assertions, because a failing ASSERT_EQ returns from the test at once
        // and would leave the observer set for later tests.
        g_LeftClickObserver = nullptr;
        ASSERT_EQ(s_Clicks.size(), 1u);
        EXPECT_EQ(s_Clicks[0], (std::pair<int32_t, int32_t>{123, 45}));
    }
}

TEST(PlayInputs, TheInputListIsReadOrRefusedWithItsLine) {
    std::vector<PlayInput> inputs;
    std::string error;
    ASSERT_TRUE(ParsePlayInputs("0 left 10 20\n3 right 5 6 # cancel\n\n7 keydown return\n"
                                "8 keyup 0x20\n9 ctrl down\n12 wheel -120\n",
                                &inputs, &error))
        << error;
    // Seven lines give six inputs: the blank one adds nothing, and the text after # is dropped.
    ASSERT_EQ(inputs.size(), 6u);
    EXPECT_EQ(inputs[1].kind, PLAY_RIGHT_CLICK);
    EXPECT_EQ(inputs[1].x, 5);
    EXPECT_EQ(inputs[2].key, 0x0D);
    EXPECT_EQ(inputs[3].key, 0x20);
    EXPECT_EQ(inputs[4].kind, PLAY_KEY_DOWN);
    EXPECT_EQ(inputs[4].key, 0x11);
    EXPECT_EQ(inputs[5].delta, -120);

    const char* bad[] = {"left 1 2\n",      "-1 left 1 2\n",     "3 left 1\n", "3 keydown nokey\n",
                         "3 keydown 300\n", "3 ctrl sideways\n", "3 jump\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        inputs.clear();
        EXPECT_FALSE(ParsePlayInputs(std::string("0 left 1 1\n") + text, &inputs, &error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

} // namespace

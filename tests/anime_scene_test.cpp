// The demo's timed screen updates and animations through the headless player: the
// cross-fade and masked rule slideshow, the telop, the overlay picture's fade, move and fade
// out, the three-pose parts animation waited for with "Anime_Wait", and the raw-frame slot
// over the masked fade picture. No click is given once the scenes start: every wait must end
// on time. Held against a committed trace from the slideshow on, frames counted from it;
// HANAMI_UPDATE_GOLDEN=1 rewrites the trace instead of comparing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/play_fixture.h"
#include "tests/support/demo_play.h"
#include "tests/support/golden.h"

namespace {

constexpr const char* FIRST_COMMAND = "ScreenBackGround";
// The first command after the scenes: the characters' background change.
constexpr const char* NEXT_SCENE = " ChangeBackGround counter=";

// Clicks at a point where nothing lies, every 30 frames from frame 20 up to `until`.
std::string Clicks(int32_t until) {
    std::string inputs;
    for (int32_t f = 20; f < until; f += 30) {
        inputs += std::to_string(f) + " left 400 300\n";
    }
    return inputs;
}

// The frame the scenes start at, found by a run that clicks through the story before them.
int32_t ScenesFrame() {
    return FrameOf(PlayDemo(Clicks(1200), 1200, false), FIRST_COMMAND);
}

// The trace of the scenes, from their first command to the next scene's, with frame numbers
// counted from the first; clicks only before the scenes start.
std::string PlayScenes(bool renderThread) {
    static const int32_t start = ScenesFrame();
    EXPECT_GE(start, 0) << "the scenes did not start";
    if (start < 0) {
        return {};
    }
    // Frames are counted from where this run's scenes start: beside a render thread the story
    // before them may take a frame or two more.
    const std::string trace = PlayDemo(Clicks(start), start + 900, renderThread);
    const int32_t first = FrameOf(trace, FIRST_COMMAND);
    EXPECT_GE(first, 0) << "the scenes did not start";
    std::istringstream lines(trace);
    std::string line;
    std::string out;
    while (first >= 0 && std::getline(lines, line)) {
        std::istringstream fields(line);
        int32_t frame = 0;
        if (!(fields >> frame) || frame < first) {
            continue;
        }
        out += std::to_string(frame - first) + line.substr(line.find(' ')) + "\n";
        if (line.find(NEXT_SCENE) != std::string::npos) {
            break;
        }
    }
    return out;
}

// The lines the scenes must show. With the render thread beside the player a picture is
// composed more than once a frame, so there only the lines that do not depend on how often.
void ExpectScenesPlayed(const std::string& scenes, bool renderThread) {
    ASSERT_FALSE(scenes.empty());
    std::vector<std::string> lines = {
        " slideshow picture=0 index=0\n", // the cross-fade's picture
        " slideshow picture=2 index=1\n", // the rule sweep's
        " SetObjParts counter=",          // the overlay picture
        " Anime_Wait counter=",
        " anime slot=0 frame=0 mode=0x100\n", // the raw frames loop
        " anime slot=0 frame=0 mode=0x0\n",   // "StopAnime"
        NEXT_SCENE,                           // every wait ended without a click
    };
    if (!renderThread) {
        lines.push_back(" parts record=3 frame=1 kind=0x2000\n");
        lines.push_back(" parts record=3 frame=3 kind=0x60000\n"); // finished: the script goes on
        lines.push_back(" anime slot=0 frame=2 mode=0x100\n");
    }
    for (const std::string& line : lines) {
        EXPECT_NE(scenes.find(line), std::string::npos) << line << " in\n" << scenes;
    }
}

TEST(AnimeScene, TheDemosAnimationScenesEndOnTimeAsTraced) {
    const std::string scenes = PlayScenes(false);
    ExpectScenesPlayed(scenes, false);
    ExpectGoldenTrace("anime_scene.trace", scenes);
}

// The same scenes with the render thread composing beside the main thread (the
// ThreadSanitizer run plays this): the slideshow loader decodes, the raw frames are read and
// copied into the overlay mask, and the parts animation decodes a picture every composed
// frame while the compositor reads the same records and buffers.
TEST(ComposeThread, AnimationScenesPlayBesideTheRenderThreadAndLoaders) {
    ExpectScenesPlayed(PlayScenes(true), true);
}

} // namespace

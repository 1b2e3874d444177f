// The demo's character scenes through the headless player: the picture slots (a fade-in by
// name, a cross-fade, a slide out to the right, a slide in from below) and the character
// layers (two bodies with faces, a face change, a body change, the fade-out of all), against
// a committed trace from the first character command on, with frames counted from it.
// HANAMI_UPDATE_GOLDEN=1 rewrites the trace instead of comparing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/play_fixture.h"
#include "tests/support/golden.h"
#include "tools/kit/demo.h"
#include "tools/play/player.h"

namespace {

// The trace from the first line naming `from` on, each frame number made relative to it.
std::string TraceFrom(const std::string& trace, const std::string& from) {
    std::istringstream lines(trace);
    std::string line;
    std::string out;
    int32_t first = -1;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int32_t frame = 0;
        std::string word;
        if (!(fields >> frame >> word)) {
            if (first >= 0) {
                out += line + "\n";
            }
            continue;
        }
        if (first < 0 && word == from) {
            first = frame;
        }
        if (first >= 0) {
            out += std::to_string(frame - first) + line.substr(line.find(' ')) + "\n";
        }
    }
    return out;
}

TEST(CharaScene, TheDemosCharacterScenesPlayAsTraced) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = 1900; // 30 of them at the title menu, whose first entry the clicks pick
    options.lockFolder = dir.path();
    std::string inputs;
    for (int32_t f = 20; f < options.frames; f += 30) {
        inputs += std::to_string(f) + " left 400 300\n";
    }
    ASSERT_TRUE(ParsePlayInputs(inputs, &options.inputs, &error)) << error;
    std::string trace;
    EXPECT_EQ(PlayGame(options, &trace), 0);
    const std::string scenes = TraceFrom(trace, "SetCharactorLst");
    ASSERT_FALSE(scenes.empty()) << "the character scenes did not start";
    // Every record the scenes change shows in the trace.
    for (const char* record : {"record=3 ", "record=4 ", "record=15 ", "record=40 ", "record=41 ",
                               "record=43 ", "record=44 ", "record=46 ", "record=47 "}) {
        EXPECT_NE(scenes.find(std::string("chara ") + record), std::string::npos) << record;
    }
    ExpectGoldenTrace("chara_scene.trace", scenes);
}

} // namespace

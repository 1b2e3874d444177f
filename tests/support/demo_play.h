#pragma once
// The demo played through its choices by the headless player: clicks that read the scenes,
// the first choice answered a few frames after it starts, then clicks that answer the panel
// choices away from the timed choice's plates and read on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/play_fixture.h"
#include "tests/support/render_thread_play.h"
#include "tools/kit/demo.h"
#include "tools/play/player.h"

// Clicks that advance the scenes (at a point where no answer lies) until frame `answerFrame`,
// the answer there (row 1 or 2 of the window, or none for `answerY` 0), then for `tail`
// frames clicks that answer the panel choices away from the timed choice's plates.
inline std::string DemoChoiceInputs(int32_t answerFrame, int32_t answerY, int32_t tail = 370) {
    std::string inputs;
    for (int32_t f = 20; f < answerFrame; f += 30) {
        inputs += std::to_string(f) + " left 400 300\n";
    }
    if (answerY == 0) {
        return inputs;
    }
    inputs += std::to_string(answerFrame) + " left 400 " + std::to_string(answerY) + "\n";
    for (int32_t f = answerFrame + 30; f < answerFrame + tail; f += 15) {
        inputs += std::to_string(f) + ((f / 15) % 2 == 0 ? " left 400 190\n" : " left 400 270\n");
    }
    return inputs;
}

// The text of the hanami-play input script demo/play/`name`.
inline std::string ReadDemoPlayInputs(const std::string& name) {
    std::ifstream file(std::string(HANAMI_SOURCE_DIR) + "/demo/play/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The demo built into a fresh folder and played for `frames` frames; its trace.
inline std::string PlayDemo(const std::string& inputs, int32_t frames, bool renderThread) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = frames;
    options.lockFolder = dir.path();
    EXPECT_TRUE(ParsePlayInputs(inputs, &options.inputs, &error)) << error;
    std::string trace;
    const int code =
        renderThread ? PlayWithRenderThread(options, &trace) : PlayGame(options, &trace);
    EXPECT_EQ(code, 0);
    return trace;
}

// The frame the first choice starts at, found by a run that never answers it (-1 when it
// does not start).
inline int32_t DemoFirstChoiceFrame() {
    const std::string trace = PlayDemo(DemoChoiceInputs(3000, 0), 3000, false);
    const size_t at = trace.find(" choice mode=9 answers=2");
    if (at == std::string::npos) {
        return -1;
    }
    return std::stoi(trace.substr(trace.rfind('\n', at) + 1));
}

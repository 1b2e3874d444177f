#pragma once
// The demo game built by the kit into a temporary folder and played headless with the given
// inputs, on the player's thread or with the render thread composing beside it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/render_thread_play.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/demo.h"
#include "tools/play/player.h"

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

// The demo played headless with the render thread composing beside the main thread: the
// thread posts frames, and under ThreadSanitizer (scripts/tsan.sh) the run must report no
// race, also through the character scenes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/present.h"
#include "render/render_thread.h"
#include "tests/support/render_thread_play.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/demo.h"
#include "tools/play/player.h"

namespace {

// Plays the demo for `frames` frames with a click every 30 frames from `firstClick` (when it is
// negative, only the click at frame 30 that picks the title's first entry) while a render
// thread composes beside the player.
void PlayDemoBesideTheRenderThread(int32_t frames, int32_t firstClick) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = frames;
    options.lockFolder = dir.path();
    std::string inputs;
    for (int32_t f = firstClick; firstClick >= 0 && f < frames; f += 30) {
        inputs += std::to_string(f) + " left 400 300\n";
    }
    if (firstClick < 0) {
        inputs = "30 left 400 300\n";
    }
    ASSERT_TRUE(ParsePlayInputs(inputs, &options.inputs, &error)) << error;

    const uint64_t postedBefore = PresentPostedCount();
    const uint64_t renderedBefore = g_RenderedFrames.load();
    std::string trace;
    const int code = PlayWithRenderThread(options, &trace);

    EXPECT_EQ(code, 0) << trace;
    EXPECT_NE(trace.find("EffectBackGround"), std::string::npos) << trace;
    if (firstClick >= 0) {
        EXPECT_NE(trace.find("EraseCharaAllEx"), std::string::npos) << trace;
    }
    EXPECT_GT(g_RenderedFrames.load(), renderedBefore);
    std::printf("render thread: %llu frames beside %d main-thread frames\n",
                static_cast<unsigned long long>(g_RenderedFrames.load() - renderedBefore),
                options.frames);
    EXPECT_GT(PresentPostedCount(), postedBefore);
}

TEST(ComposeThread, DemoPlaysWithTheRenderThreadComposing) {
    PlayDemoBesideTheRenderThread(200, -1);
}

// On through the character scenes: the picture slots, the slides and the character layers
// with their faces, whose records and face timing the render thread reads.
TEST(ComposeThread, CharacterScenesPlayWithTheRenderThreadComposing) {
    PlayDemoBesideTheRenderThread(1900, 20);
}

} // namespace

// The demo played headless with the render thread composing beside the main thread: the
// thread posts frames, and under ThreadSanitizer (scripts/tsan.sh) the run must report no
// race.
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

TEST(ComposeThread, DemoPlaysWithTheRenderThreadComposing) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;

    const uint64_t postedBefore = PresentPostedCount();
    const uint64_t renderedBefore = g_RenderedFrames.load();
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = 200;
    options.lockFolder = dir.path();
    std::string trace;
    const int code = PlayWithRenderThread(options, &trace);

    EXPECT_EQ(code, 0) << trace;
    EXPECT_NE(trace.find("EffectBackGround"), std::string::npos) << trace;
    EXPECT_GT(g_RenderedFrames.load(), renderedBefore);
    std::printf("render thread: %llu frames beside %d main-thread frames\n",
                static_cast<unsigned long long>(g_RenderedFrames.load() - renderedBefore),
                options.frames);
    EXPECT_GT(PresentPostedCount(), postedBefore);
}

} // namespace

// The demo's save-and-load play (demo/play/save-load.txt): saved at a waiting message, played
// on and loaded back, the frame after the load is the frame that was saved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/layers.h"
#include "tests/play_fixture.h"
#include "tools/kit/demo.h"
#include "tools/play/player.h"

namespace {

// Builds the demo game into a temporary folder, plays the recorded inputs for 760 frames and
// copies the frame buffer twice from a callback. The copy at frame 470 shows the message being
// saved and the one at 730 the picture after the load. The trace must report both file operations
// as successful before the two copies are compared byte for byte.
TEST(DemoSaveLoad, TheLoadedFrameIsTheSavedFrame) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    std::ifstream file(std::string(HANAMI_SOURCE_DIR) + "/demo/play/save-load.txt");
    std::stringstream text;
    text << file.rdbuf();
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = 760;
    options.lockFolder = dir.path();
    ASSERT_TRUE(ParsePlayInputs(text.str(), &options.inputs, &error)) << error;
    std::vector<uint8_t> saved, loaded;
    options.afterFrame = [&](int32_t frame) {
        if (frame == 470) {
            saved.assign(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
        } else if (frame == 730) {
            loaded.assign(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
        }
    };
    std::string trace;
    ASSERT_EQ(PlayGame(options, &trace), 0);
    EXPECT_NE(trace.find("save file=\"data\\save00.odn\" ok=1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("load file=\"data\\save00.odn\" ok=1"), std::string::npos) << trace;
    // Two empty copies would compare equal, so a play that never reached frame 470 or 730 has to
    // fail here first.
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(loaded.empty());
    EXPECT_TRUE(saved == loaded) << "the frame after the load differs from the saved one";
}

} // namespace

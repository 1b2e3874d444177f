// A game saved at a waiting message, played on and loaded back through the headless player:
// the load comes back to the same command with the same picture on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render/layers.h"
#include "shell/game_state.h"
#include "tests/support/picture_scene.h"
#include "tools/play/player.h"

namespace {

const char* const SCENE = "%SetMode(0);\n"
                          "%SetBuffer(0);\n"
                          "%SetBackGround(1,0);\n"
                          "%SetNameWindow(2,0);\n"
                          "%SetMessage(255,255,255,0,0,\"はなみの/rにわ\");\n"
                          "%MoveAll(1);\n"
                          "%ChangeBackGround(2,0,0);\n"
                          "%SetMessage(255,255,255,0,0,\"つぎの/sことば\");\n"
                          "%MoveAll(1);\n"
                          "%SetWait(60000,0);\n";

uint64_t FrameHash() {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; g_FrameBuffer != nullptr && i < ScreenBytes(); ++i) {
        h = (h ^ g_FrameBuffer[i]) * 1099511628211ull;
    }
    return h;
}

struct SceneRun {
    std::string trace;
    std::vector<uint64_t> hashes;
};

SceneRun PlayScene(const TempDir& dir, const std::string& inputs, int32_t frames) {
    PlayOptions options = FixtureOptions(dir, frames);
    std::string error;
    EXPECT_TRUE(ParsePlayInputs(inputs, &options.inputs, &error)) << error;
    SceneRun run;
    options.afterFrame = [&run](int32_t) { run.hashes.push_back(FrameHash()); };
    PlayGame(options, &run.trace);
    return run;
}

// The scene's game with an interface atlas in the sprite archive, and a "data" folder.
void WriteGame(const TempDir& dir, bool dataFolder) {
    WriteSceneGame(dir, SCENE, false);
    const KitPicture clear = KitMakePicture(800, 600, [](int32_t, int32_t, uint8_t* rgba) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    });
    std::string error;
    ASSERT_TRUE(KitWriteArchiveB(dir / "data01.odn", {"", KitEncodeColourAlpha(clear)}, &error))
        << error;
    if (dataFolder) {
        std::filesystem::create_directory(dir / "data");
    }
}

// The trace lines of frame f that name a command, as "NAME counter=C".
std::vector<std::string> CommandsOf(const std::string& trace, int32_t f) {
    std::vector<std::string> out;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int32_t frame = -9;
        std::string name, counter;
        if (words >> frame >> name >> counter && frame == f && counter.rfind("counter=", 0) == 0) {
            out.push_back(name + " " + counter);
        }
    }
    return out;
}

// The counter of the last line of frames before `f` that runs `name` ("" none).
std::string CounterBefore(const std::string& trace, int32_t f, const std::string& name) {
    std::string found;
    for (int32_t k = 0; k < f; ++k) {
        for (const std::string& c : CommandsOf(trace, k)) {
            if (c.rfind(name + " ", 0) == 0) {
                found = c;
            }
        }
    }
    return found;
}

// The first frame from `from` whose commands include `name`, or -1.
int32_t FrameRunning(const SceneRun& run, int32_t from, const std::string& name) {
    for (int32_t f = from; f < static_cast<int32_t>(run.hashes.size()); ++f) {
        for (const std::string& c : CommandsOf(run.trace, f)) {
            if (c.rfind(name + " ", 0) == 0) {
                return f;
            }
        }
    }
    return -1;
}

TEST(SaveScene, ALoadComesBackToTheSavedMessageWithTheSameFrame) {
    TempDir dir;
    WriteGame(dir, true);
    // The first message is shown whole (click at 14) and waits; it is saved at frame 20, the
    // story goes on to the second message and background (click at 24), and at frame 40 the
    // save is loaded: after the load fade the first message is shown again and waits.
    const SceneRun run = PlayScene(dir,
                                   "14 left 400 300\n"
                                   "20 save 0\n"
                                   "24 left 400 300\n"
                                   "40 load 0\n",
                                   150);
    EXPECT_NE(run.trace.find("20 save file=\"data\\save00.odn\" ok=1"), std::string::npos)
        << run.trace;
    const size_t loadLine = run.trace.find(" load file=\"data\\save00.odn\" ok=1");
    ASSERT_NE(loadLine, std::string::npos) << run.trace;
    const int32_t loadFrame = std::stoi(run.trace.substr(run.trace.rfind('\n', loadLine) + 1));
    const int32_t changed = FrameRunning(run, 21, "ChangeBackGround");
    EXPECT_GE(changed, 24) << run.trace;
    EXPECT_LT(changed, loadFrame) << "the story went on before the load";
    // The same message command runs again, then the same wait.
    const int32_t again = FrameRunning(run, loadFrame, "SetMessage");
    ASSERT_GE(again, 0) << run.trace;
    EXPECT_EQ(CounterBefore(run.trace, again + 1, "SetMessage"),
              CounterBefore(run.trace, 20, "SetMessage"));
    const int32_t waiting = FrameRunning(run, again, "MoveAll");
    ASSERT_GE(waiting, 0) << run.trace;
    EXPECT_EQ(CounterBefore(run.trace, waiting + 1, "MoveAll"),
              CounterBefore(run.trace, 20, "MoveAll"));
    ASSERT_LT(waiting + 6, static_cast<int32_t>(run.hashes.size()));
    EXPECT_EQ(run.hashes[waiting + 6], run.hashes[20]) << run.trace;
    EXPECT_NE(run.hashes[38], run.hashes[20]) << "the scene had moved on before the load";
}

TEST(SaveScene, QuickSaveAndLoadAndAFailedLoadAreTraced) {
    TempDir dir;
    WriteGame(dir, false);
    // Nothing to load: the refusals are traced.
    const SceneRun none = PlayScene(dir, "8 qload\n9 load 3\n", 12);
    EXPECT_NE(none.trace.find("8 load file=\"data\\save99.odn\" ok=0"), std::string::npos)
        << none.trace;
    EXPECT_NE(none.trace.find("9 load file=\"data\\save03.odn\" ok=0"), std::string::npos);
    const SceneRun quick =
        PlayScene(dir, "4 left 400 300\n10 qsave\n14 left 400 300\n30 qload\n", 90);
    EXPECT_NE(quick.trace.find("10 save file=\"data\\save99.odn\" ok=1"), std::string::npos);
    EXPECT_NE(quick.trace.find(" load file=\"data\\save99.odn\" ok=1"), std::string::npos)
        << quick.trace;
}

} // namespace

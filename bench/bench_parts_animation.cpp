// A composed frame with a full-screen parts animation in draw record 3 (its current picture
// read from the archive and decoded on every frame, under the lock, as the render thread
// does) against the same frame with the picture simply shown, measured in the same run and
// reported as the ratio of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "render/animation.h"
#include "render/compose.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "shell/game_state.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t W = 800;
constexpr int32_t H = 600;
constexpr int32_t POSES = 3;

// A screen-size sprite: a figure of its own colour on a clear ground, with a gradient so the
// runs stay short where the figure is.
KitPicture Pose(int32_t n) {
    return KitMakePicture(W, H, [n](int32_t x, int32_t y, uint8_t* p) {
        const bool inside = x > 200 + 40 * n && x < 600 && y > 100 && y < 580;
        p[0] = static_cast<uint8_t>(x + 50 * n);
        p[1] = static_cast<uint8_t>(y + 30 * n);
        p[2] = static_cast<uint8_t>((x ^ y) + n);
        p[3] = inside ? 255 : 0;
    });
}

struct PartsScene {
    std::string folder;
    std::string savedFolder;
    PartsScene() {
        folder = (std::filesystem::temp_directory_path() / "hanami-bench-parts").string();
        std::filesystem::create_directories(folder);
        std::vector<std::string> sprites;
        for (int32_t n = 0; n < POSES; ++n) {
            sprites.push_back(KitEncodeColourAlpha(Pose(n)));
        }
        std::string error;
        KitWriteArchiveB(folder + "/data01.odn", sprites, &error, {W, H});
        savedFolder = PathsGameFolder();
        PathsSetGameFolder(folder);
        g_RenderThreadBody = nullptr;
        g_ScreenWidth = W;
        g_ScreenHeight = H;
        ProbeCpu();
        CreateLayerBuffers();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_GameMode = MODE_MESSAGE;
        ClearAnimationSlots();
        for (int32_t k = 0; k < POSES; ++k) {
            const int32_t args[9] = {k, k, 1, 0, 0, 0, 0, W, H};
            SetPartsAnimationFrame(0, args);
        }
        SetPartsAnimationCount(POSES, 0);
        g_EffectSlots[FX_BACKGROUND] = EffectSlot{0, 0, 0, 0, 0, 0, 255, 1, 1, 0};
        g_EffectSlots[FX_PICTURE_A] = EffectSlot{0, 0, 0, 0, W, H, 255, 1, 1, 0};
        // The picture the plain frame shows: the first pose, decoded once.
        StepPartsAnimation(g_EffectSlots[FX_PICTURE_A], 0, g_PictureA, g_PictureAMask);
        g_EffectSlots[FX_PICTURE_A].kind = 1;
    }
    ~PartsScene() {
        DestroyLayerBuffers();
        ClearAnimationSlots();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        PathsSetGameFolder(savedFolder);
        std::filesystem::remove_all(folder);
    }
};

// Mean nanoseconds of one ComposeFrame over `frames` frames.
double ComposeNs(int frames) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        ComposeFrame();
        benchmark::DoNotOptimize(g_FrameBuffer);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / frames;
}

void BM_ComposePartsAnimation(benchmark::State& state) {
    PartsScene scene;
    EffectSlot& record = g_EffectSlots[FX_PICTURE_A];
    double plain = 1e300;
    for (int batch = 0; batch < 5; ++batch) {
        plain = std::min(plain, ComposeNs(10));
    }
    record.kind = PARTS_PLAY_LOOP;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        ComposeFrame();
        benchmark::DoNotOptimize(g_FrameBuffer);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const double perFrame = ns / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["plain_frame_ns"] = plain;
    state.counters["ratio_to_plain_frame"] = perFrame / plain;
}
BENCHMARK(BM_ComposePartsAnimation);

} // namespace

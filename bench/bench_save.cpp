// SaveSlot (gather, compose the thumbnail, reduce, encode, write atomically) against what it
// cannot do without: one ComposeFrame and one atomic write of a slot file's bytes, measured in
// the same run. The goal is a ratio of at most 1.25.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/paths.h"
#include "render/compose.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "save/save_files.h"
#include "shell/game_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// A game folder with a "data" folder, and the layer buffers of an 800 x 600 message view.
struct SaveScene {
    std::filesystem::path folder;
    SaveScene() {
        folder = std::filesystem::temp_directory_path() /
                 ("hanami-bench-save-" + std::to_string(CalendarTime()));
        std::filesystem::create_directories(folder / "data");
        PathsSetGameFolder(folder.string());
        g_RenderThreadBody = nullptr;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        ProbeCpu();
        CreateLayerBuffers();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_GameMode = MODE_MESSAGE;
        uint32_t seed = 7;
        for (uint8_t* b : {g_BackgroundBuffer, g_PictureA, g_PictureAMask}) {
            for (size_t i = 0; i < ScreenBytes(); ++i) {
                seed = seed * 214013u + 2531011u;
                b[i] = static_cast<uint8_t>(seed >> 16);
            }
        }
        g_EffectSlots[FX_BACKGROUND] = EffectSlot{0, 0, 0, 0, 0, 0, 255, 1, 1, 0};
        g_EffectSlots[FX_PICTURE_A] = EffectSlot{280, 100, 280, 100, 240, 440, 255, 1, 1, 0};
        const LocalTime fixed = {2026, 1, 1, 1, 0, 0, 0, 0};
        ClockSetLocalTime(&fixed);
    }
    ~SaveScene() {
        ClockSetLocalTime(nullptr);
        DestroyLayerBuffers();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

template <typename Work> double TimedNs(Work work) {
    const Clock::time_point start = Clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_SaveSlot(benchmark::State& state) {
    SaveScene scene;
    const std::vector<uint8_t> bytes(SAVE_SLOT_BYTES, 0x5A);
    // The reference and the save take turns, so that both see the same disk and load.
    double referenceNs = 0;
    double saveNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        referenceNs += TimedNs([&] {
            ComposeFrame();
            WriteDataFileAtomic("data\\save13.odn", bytes.data(), bytes.size());
        });
        state.ResumeTiming();
        saveNs += TimedNs([] { benchmark::DoNotOptimize(SaveSlot(0)); });
    }
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["reference_ns"] = referenceNs / n;
    state.counters["ratio_to_compose_and_write"] = saveNs / std::max(1.0, referenceNs);
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);

} // namespace

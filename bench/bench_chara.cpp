// The character layers: one frame of three shown full-screen bodies with their faces, as a
// ratio to three full-screen BlendMasked calls measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "render/blend.h"
#include "render/chara_layers.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t W = 800;
constexpr int32_t H = 600;

// Each byte is bits 16 to 23 of a linear congruential generator, so a given seed yields the same
// picture on every run. Seed 1 becomes 2745024, whose first byte is 41.
void Fill(uint8_t* buffer, size_t bytes, uint32_t seed) {
    for (size_t i = 0; i < bytes; ++i) {
        seed = seed * 214013u + 2531011u;
        buffer[i] = static_cast<uint8_t>(seed >> 16);
    }
}

// Nanoseconds of three full-screen masked blends from the three layers' bodies: the best of a
// few batches.
double ThreeBlendsNs(uint8_t* frame) {
    const int32_t bytes = W * H * 3;
    double best = 1e300;
    for (int batch = 0; batch < 7; ++batch) {
        // Twenty rounds per batch make the clock's own cost negligible; keeping the fastest batch
        // discards those slowed by other work.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 20; ++i) {
            for (int layer = 0; layer < 3; ++layer) {
                BlendMasked(frame, CharaBodyImage(layer), CharaBodyMask(layer), bytes, 200);
            }
            // Keeps the compiler from dropping blends whose result is never read.
            benchmark::DoNotOptimize(frame);
            benchmark::ClobberMemory();
        }
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = std::min(best, ns / 20);
    }
    return best;
}

void BM_ComposeCharaLayers(benchmark::State& state) {
    ProbeCpu();
    g_LayerWidth = W;
    g_LayerHeight = H;
    std::vector<uint8_t> frame(LayerBytes(W, H), 0);
    g_FrameBuffer = frame.data();
    CreateCharaLayers();
    uint32_t seed = 1;
    // The bound is inclusive: the prepared layer is filled as well, though only layers 0 to 2 get
    // slots below.
    for (int32_t layer = 0; layer <= CHARA_PREPARED_LAYER; ++layer) {
        for (uint8_t* b : {CharaBodyImage(layer), CharaBodyMask(layer), CharaFaceImage(layer),
                           CharaFaceMask(layer)}) {
            Fill(b, CHARA_LAYER_BYTES, seed++);
        }
    }
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    for (int32_t layer = 0; layer < 3; ++layer) {
        // Bodies cover the whole screen and faces a 64 x 48 area, so the bodies make up nearly all
        // the pixels.
        g_EffectSlots[FX_CHARA_BODY_0 + layer] = {0, 0, 0, 0, W, H, 200, 20 + layer, 1, 0};
        g_EffectSlots[FX_CHARA_FACE_0 + layer] = {188, 186, 0, 0, 64, 48, 2, 21 + layer, 1, 3};
    }
    // Measured on the same buffers that DrawCharaLayers uses, so both sides of the ratio work on
    // identical bytes.
    const double referenceNs = ThreeBlendsNs(frame.data());
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        DrawCharaLayers();
        benchmark::DoNotOptimize(g_FrameBuffer);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // With no iterations the mean is reported as 0 instead of dividing by zero.
    const double mean = state.iterations() > 0 ? ns / static_cast<double>(state.iterations()) : 0;
    state.counters["ratio_vs_three_blends"] = referenceNs > 0 ? mean / referenceNs : 0;
    state.counters["three_blends_us"] = referenceNs / 1000;
    DestroyCharaLayers();
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    // The frame vector dies with this function, so the global must not keep pointing into it.
    g_FrameBuffer = nullptr;
}
BENCHMARK(BM_ComposeCharaLayers)->Unit(benchmark::kMicrosecond);

} // namespace

// A full-screen 800 x 600 background decode against memcpy of the same destination bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "archive/pictures.h"
#include "bench/bench_ratio.h"
#include "platform/random.h"
#include "tools/kit/picture_codec.h"

namespace {

// Painted-art-like content: smooth shading with grain, so nearly every pixel differs from
// the one before (single items), plus a flat band of runs.
KitPicture BenchPicture() {
    SRand(7);
    return KitMakePicture(800, 600, [](int32_t x, int32_t y, uint8_t* p) {
        const bool flat = y > 480;
        p[0] = static_cast<uint8_t>(flat ? 40 : x / 4 + (Rand() & 7));
        p[1] = static_cast<uint8_t>(flat ? 90 : y / 3 + (Rand() & 7));
        p[2] = static_cast<uint8_t>(flat ? 60 : (x + y) / 6);
        p[3] = 255;
    });
}

void BM_DecodeBackground_FullFrame(benchmark::State& state) {
    const std::string stream = KitEncodeBackground(BenchPicture());
    std::vector<uint8_t> destination(800 * 600 * 3 + 8);
    RunAgainstMemcpy(state, 800 * 600 * 3, [&] {
        DecodeBackgroundPicture(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                                destination.data(), 800 * 600);
    });
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_DecodeBackground_FullFrame);

} // namespace

// The reference every frame-sized benchmark is measured against: one full 800 x 600 frame
// copied with memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void BM_Memcpy_FullFrame(benchmark::State& state) {
    const size_t bytes = 800 * 600 * 3;
    std::vector<unsigned char> src(bytes, 0x55), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Memcpy_FullFrame);

} // namespace

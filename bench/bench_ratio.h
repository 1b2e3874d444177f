#pragma once
// Times a piece of work against memcpy of the same destination bytes in the same run, and
// reports the ratio as the counter "ratio_vs_memcpy".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

// Mean seconds of one memcpy of `bytes` bytes (buffers of their own, warmed first).
inline double MemcpySeconds(size_t bytes) {
    std::vector<unsigned char> src(bytes, 0x55), dst(bytes, 0);
    constexpr int REPS = 200;
    for (int i = 0; i < 10; ++i) {
        std::memcpy(dst.data(), src.data(), bytes);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < REPS; ++i) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / REPS;
}

// Runs work() once per iteration, timed, and reports its mean time over memcpy's.
template <typename Work>
void RunAgainstMemcpy(benchmark::State& state, size_t destinationBytes, Work work) {
    const double reference = MemcpySeconds(destinationBytes);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        total += elapsed.count();
    }
    const double mean =
        state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["ratio_vs_memcpy"] = reference > 0 ? mean / reference : 0;
    state.counters["memcpy_us"] = reference * 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * destinationBytes));
}

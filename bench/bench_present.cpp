// Presenting an unchanged frame against presenting a changed one: each iteration posts a
// frame and pumps the mailbox, on SDL's dummy video driver with the software renderer. The
// unchanged run reports its mean time over the changed run's as "ratio_vs_changed". The
// frame's conversion to upright 32-bit pixels alone is timed against memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/present.h"
#include "platform/window.h"

namespace {

constexpr int W = 800;
constexpr int H = 600;

using Clock = std::chrono::steady_clock;

struct Presenter {
    std::vector<uint8_t> frame;
    bool ready = false;
    Presenter() : frame(static_cast<size_t>(W) * H * 3 + 8) {
        for (size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<uint8_t>(i * 7);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ready = WindowDisplayAvailable() && WindowCreate("bench", W, H) && PresentInit(W, H);
    }
    ~Presenter() { WindowDestroy(); }
    // One frame posted and pumped; `change` makes it differ from the last one.
    void Step(bool change) {
        if (change) {
            ++frame[static_cast<size_t>(counter++ % (W * H * 3))];
        }
        PresentPostFrame(frame.data(), W, H);
        PresentPump();
    }
    uint64_t counter = 0;
};

double MeanSeconds(Presenter& p, bool change, int reps) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < reps; ++i) {
        p.Step(change);
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / reps;
}

void BM_PresentChanged(benchmark::State& state) {
    Presenter p;
    if (!p.ready) {
        state.SkipWithError("no dummy video");
        return;
    }
    for (auto _ : state) {
        p.Step(true);
    }
}
BENCHMARK(BM_PresentChanged)->Unit(benchmark::kMicrosecond);

void BM_PresentUnchanged(benchmark::State& state) {
    Presenter p;
    if (!p.ready) {
        state.SkipWithError("no dummy video");
        return;
    }
    const double changed = MeanSeconds(p, true, 50);
    p.Step(false);
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        p.Step(false);
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double mean =
        state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["ratio_vs_changed"] = changed > 0 ? mean / changed : 0;
    state.counters["changed_us"] = changed * 1e6;
}
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond);

// One 800 x 600 frame turned upright into 32-bit pixels, as every changed frame is before
// its upload, over one memcpy of the 1,920,000 bytes it writes.
void BM_PresentConvert(benchmark::State& state) {
    std::vector<uint8_t> frame(static_cast<size_t>(W) * H * 3 + 8);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(i * 13);
    }
    const size_t outBytes = static_cast<size_t>(W) * H * 4;
    std::vector<uint8_t> out(outBytes);
    RunAgainstMemcpy(state, outBytes, [&] {
        ConvertFrameToUpright(frame.data(), W, H, out.data(), W * 4);
        benchmark::DoNotOptimize(out.data());
    });
}
BENCHMARK(BM_PresentConvert)->Unit(benchmark::kMicrosecond);

} // namespace

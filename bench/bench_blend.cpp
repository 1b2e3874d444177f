// Full-screen 800 x 600 blends against memcpy of the same destination bytes, and the same
// masked blend done by pixman as the peer.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_ratio.h"
#include "render/blend.h"
#include "render/cpu.h"

#ifdef HANAMI_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int32_t FRAME_BYTES = 800 * 600 * 3;

struct Frame {
    std::vector<uint8_t> destination, source, mask;
    Frame() : destination(FRAME_BYTES), source(FRAME_BYTES), mask(FRAME_BYTES) {
        for (int32_t i = 0; i < FRAME_BYTES; ++i) {
            destination[i] = static_cast<uint8_t>(i * 7);
            source[i] = static_cast<uint8_t>(i * 13 + 5);
            mask[i] = static_cast<uint8_t>((i / 3) * 11);
        }
        ProbeCpu();
    }
};

void BM_BlendAlpha_FullFrame(benchmark::State& state) {
    Frame f;
    RunAgainstMemcpy(state, FRAME_BYTES,
                     [&] { BlendAlpha(f.destination.data(), f.source.data(), FRAME_BYTES, 180); });
}
BENCHMARK(BM_BlendAlpha_FullFrame);

void BM_BlendMasked_FullFrame(benchmark::State& state) {
    Frame f;
    RunAgainstMemcpy(state, FRAME_BYTES, [&] {
        BlendMasked(f.destination.data(), f.source.data(), f.mask.data(), FRAME_BYTES, 180);
    });
}
BENCHMARK(BM_BlendMasked_FullFrame);

void BM_BlendMaskedRounded_FullFrame(benchmark::State& state) {
    Frame f;
    RunAgainstMemcpy(state, FRAME_BYTES, [&] {
        BlendMaskedRounded(f.destination.data(), f.source.data(), f.mask.data(), FRAME_BYTES, 180);
    });
}
BENCHMARK(BM_BlendMaskedRounded_FullFrame);

// The scalar reference as the compiler vectorises it, for comparison.
void BM_BlendMaskedScalar_FullFrame(benchmark::State& state) {
    Frame f;
    RunAgainstMemcpy(state, FRAME_BYTES, [&] {
        BlendMaskedScalar(f.destination.data(), f.source.data(), f.mask.data(), FRAME_BYTES, 180);
    });
}
BENCHMARK(BM_BlendMaskedScalar_FullFrame);

#ifdef HANAMI_HAVE_PIXMAN
// 32-bit pixels with a component-alpha mask: source x mask + destination x (1 - mask) per
// channel, pixman's fastest path for this work. Its destination is 800 x 600 x 4 bytes.
void BM_PixmanMasked_FullFrame(benchmark::State& state) {
    constexpr int W = 800, H = 600;
    std::vector<uint32_t> destination(W * H), source(W * H), mask(W * H);
    for (int i = 0; i < W * H; ++i) {
        destination[i] = 0xFF000000u | (static_cast<uint32_t>(i) * 2654435761u >> 8);
        source[i] = 0xFF000000u | (static_cast<uint32_t>(i) * 40503u);
        const uint32_t m = static_cast<uint8_t>(i * 11);
        mask[i] = (m << 24) | (m << 16) | (m << 8) | m;
    }
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, destination.data(), W * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, source.data(), W * 4);
    pixman_image_t* msk = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, mask.data(), W * 4);
    pixman_image_set_component_alpha(msk, 1);
    RunAgainstMemcpy(state, static_cast<size_t>(W) * H * 4, [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, src, msk, dst, 0, 0, 0, 0, 0, 0, W, H);
    });
    pixman_image_unref(msk);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanMasked_FullFrame);
#endif

} // namespace

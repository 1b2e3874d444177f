// ComposeFrame for a message-view frame and for the heaviest stack, each reported as a ratio
// to one full-frame memcpy measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "render/compose.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "shell/game_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds of one 800 x 600 x 3 memcpy: the best of a few batches.
double MemcpyFrameNs() {
    const size_t bytes = 800 * 600 * 3;
    // Both vectors are written here, before the clock starts, so first-touch page costs stay out
    // of the timing.
    std::vector<unsigned char> src(bytes, 0x55), dst(bytes);
    double best = 1e300;
    for (int batch = 0; batch < 7; ++batch) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 40; ++i) {
            std::memcpy(dst.data(), src.data(), bytes);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        }
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        // One batch is 40 copies; the quotient is the time of one, and the minimum drops disturbed
        // batches.
        best = std::min(best, ns / 40);
    }
    return best;
}

void Fill(uint8_t* buffer, size_t bytes, uint32_t seed) {
    for (size_t i = 0; i < bytes; ++i) {
        // The same seed always gives the same bytes, which keeps runs comparable while avoiding
        // flat pictures.
        seed = seed * 214013u + 2531011u;
        buffer[i] = static_cast<uint8_t>(seed >> 16);
    }
}

// The layer buffers of an 800 x 600 screen with varied pictures, no render thread.
struct ComposeScene {
    std::vector<uint8_t> overlayImage, overlayMask;
    ComposeScene() {
        g_RenderThreadBody = nullptr;
        // The size has to be set before the buffers are created and before ScreenBytes is asked
        // for the fill length.
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        ProbeCpu();
        CreateLayerBuffers();
        // Both tables start from zero, so a benchmark sets only the entries it wants drawn, and
        // single fields can be set alone.
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        g_GameMode = MODE_MESSAGE;
        const size_t bytes = ScreenBytes();
        uint32_t seed = 1;
        // Seeds 1 to 7 give every buffer its own content.
        for (uint8_t* b : {g_BackgroundBuffer, g_OverlayImage, g_OverlayMask, g_PictureA,
                           g_PictureAMask, g_PictureB, g_PictureBMask}) {
            Fill(b, bytes, seed++);
        }
    }
    ~ComposeScene() {
        // These pointers may refer to this object's own vectors, which are destroyed right after
        // this body, so they are cleared here.
        g_OverlayPictureImage = nullptr;
        g_OverlayPictureMask = nullptr;
        g_OverlayPictureBytes = 0;
        DestroyLayerBuffers();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
    }
};

void RunCompose(benchmark::State& state) {
    // The reference is taken just before the loop, in the same run, so the ratio depends less on
    // the machine than the raw time does.
    const double memcpyNs = MemcpyFrameNs();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        ComposeFrame();
        benchmark::DoNotOptimize(g_FrameBuffer);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // The lower bound of 1 avoids a division by zero when no iteration ran.
    const double perFrame = ns / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["memcpy_ns"] = memcpyNs;
    state.counters["ratio_to_memcpy"] = perFrame / memcpyNs;
}

void SetRect(EffectSlot& slot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind) {
    // The position is stored twice and the remaining fields are fixed. For 280, 100, 240, 440 and
    // kind 1 the slot becomes 280, 100, 280, 100, 240, 440, 255, 1, 1, 0.
    slot = EffectSlot{x, y, x, y, w, h, 255, 1, kind, 0};
}

// Background, one sprite layer, a full-screen fade.
void BM_ComposeFrame_Message(benchmark::State& state) {
    // Comes before the slots are filled, because its constructor clears them; its destructor
    // clears them again for the next benchmark.
    ComposeScene scene;
    g_EffectSlots[FX_BACKGROUND] = EffectSlot{0, 0, 0, 0, 0, 0, 255, 1, 1, 0};
    SetRect(g_EffectSlots[FX_PICTURE_A], 280, 100, 240, 440, 1);
    g_EffectSlots[FX_FADE_PICTURE] = EffectSlot{0, 0, 0, 0, 0, 0, 128, 0, 0x2, 0};
    RunCompose(state);
}
BENCHMARK(BM_ComposeFrame_Message);

// Every layer the stack allows at once, full-screen where it can be.
void BM_ComposeFrame_Heavy(benchmark::State& state) {
    ComposeScene scene;
    // Read after the scene has set the screen size: 800 x 600 x 3 is 1440000 bytes.
    const size_t bytes = ScreenBytes();
    scene.overlayImage.assign(bytes, 0x33);
    scene.overlayMask.assign(bytes, 0x99);
    // The globals only borrow the vectors' memory, so the vectors must not be resized while frames
    // are composed.
    g_OverlayPictureImage = scene.overlayImage.data();
    g_OverlayPictureMask = scene.overlayMask.data();
    g_OverlayPictureBytes = bytes;
    // Has to precede the two fills, which take their pointers and length from the free-sprite
    // globals.
    AllocateFreeSpriteBuffers(800, 600);
    Fill(g_FreeSpriteImage, g_FreeSpriteBytes, 11);
    Fill(g_FreeSpriteMask, g_FreeSpriteBytes, 12);

    g_EffectSlots[FX_BACKGROUND] = EffectSlot{0, 0, 0, 0, 0, 0, 255, 1, 1, 0};
    // Only kind is set; the other fields keep the zeros from the scene's constructor.
    g_EffectSlots[FX_SLIDESHOW].kind = 0x10; // masked slideshow
    g_EffectSlots[FX_INCOMING_BACKGROUND] = EffectSlot{0, 0, 0, 0, 0, 0, 140, 0, 0x18, 0};
    g_EffectSlots[FX_RULE_FADE].kind = 0x4; // soft rule fade
    SetRect(g_EffectSlots[FX_PICTURE_A], 0, 0, 800, 600, 1);
    SetRect(g_EffectSlots[FX_PICTURE_B], 0, 0, 800, 600, 1);
    SetRect(g_EffectSlots[FX_CHARA_CROSSFADE], 0, 0, 800, 600, 1);
    // The overlay picture below the window, above it and at the top.
    g_EffectSlots[FX_OBJ_PARTS] = EffectSlot{0, 0, 0, 0, 800, 600, 200, 0, 0x07000000, 0};
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
    // The free sprite is described in g_EffectParams, not in g_EffectSlots like the layers around
    // it.
    g_EffectParams[FREE_SPRITE_PARAM] = EffectSlot{0, 0, 0, 0, 800, 600, 180, 0, 1, 0};
    // The fade uses both tables at the same index: kind 0x2 in its slot here and kind 0x4 in its
    // parameters on the next line.
    g_EffectSlots[FX_FADE_PICTURE] = EffectSlot{0, 0, 0, 0, 0, 0, 100, 1, 0x2, 0}; // masked
    g_EffectParams[FX_FADE_PICTURE].kind = 0x4;                                    // rule overlay
    g_EffectSlots[FX_SHAKE] = EffectSlot{4, 0, 0, 0, 0, 0, 0, 0, 0x04000000, 0};
    // Runs while the scene is alive, since the overlay pointers lead into its vectors.
    RunCompose(state);
}
BENCHMARK(BM_ComposeFrame_Heavy);

} // namespace

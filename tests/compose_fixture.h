#pragma once
// A small game folder of background, rule and sprite pictures and the layer buffers of a
// 640 x 480 screen, with the effect records cleared, the manual clock on and no render
// thread: every frame is composed on the test's thread. Expected frames are computed here
// from the blend arithmetic, independently of the engine's blend code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/paths.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "shell/game_state.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/play/player.h"

constexpr int32_t FIX_W = 640;
constexpr int32_t FIX_H = 480;
constexpr size_t FIX_BYTES = static_cast<size_t>(FIX_W) * FIX_H * 3;

using Frame = std::vector<uint8_t>;

// Background n of the fixture: a pattern that differs per picture and per channel.
inline KitPicture FixtureBackground(int32_t n) {
    return KitMakePicture(FIX_W, FIX_H, [n](int32_t x, int32_t y, uint8_t* rgba) {
        rgba[0] = static_cast<uint8_t>(x * (n + 1) + y * 3);
        rgba[1] = static_cast<uint8_t>(y * (n + 2) + 40 * n);
        rgba[2] = static_cast<uint8_t>((x ^ y) + 77 * n);
        rgba[3] = 255;
    });
}

// Rule 0: grey rising from left to right (x * 255 / 639).
inline KitPicture FixtureRule() {
    return KitMakePicture(FIX_W, FIX_H, [](int32_t x, int32_t, uint8_t* rgba) {
        const uint8_t g = static_cast<uint8_t>(x * 255 / (FIX_W - 1));
        rgba[0] = rgba[1] = rgba[2] = g;
        rgba[3] = 255;
    });
}

// The layer bytes (bottom-up B, G, R) of a picture.
inline Frame LayerOf(const KitPicture& picture) {
    Frame bytes = KitLayerBytes(picture);
    bytes.resize(FIX_BYTES);
    return bytes;
}

// One blend step on a byte: the 16-bit wrap-around product, shifted, added.
inline uint8_t RefStep(uint8_t s, uint8_t d, int32_t f) {
    const uint16_t w = static_cast<uint16_t>((static_cast<int32_t>(s) - d) * f);
    return static_cast<uint8_t>(d + (w >> 8));
}
inline void RefBlend(Frame& d, const Frame& s, int32_t level) {
    for (size_t i = 0; i < FIX_BYTES; ++i) {
        d[i] = RefStep(s[i], d[i], level);
    }
}
inline void RefBlendMasked(Frame& d, const Frame& s, const Frame& m, int32_t level) {
    for (size_t i = 0; i < FIX_BYTES; ++i) {
        d[i] = RefStep(RefStep(s[i], d[i], m[i]), d[i], level);
    }
}

inline uint64_t FrameHash(const uint8_t* bytes, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

// Compares the composed frame with the expected one by hash; on a mismatch both are written
// as PNG into the test output folder.
inline ::testing::AssertionResult FrameMatches(const Frame& expected, const std::string& name) {
    const uint64_t want = FrameHash(expected.data(), FIX_BYTES);
    const uint64_t got = FrameHash(g_FrameBuffer, FIX_BYTES);
    if (want == got) {
        return ::testing::AssertionSuccess();
    }
    const std::string base = ::testing::TempDir() + "hanami-" + name;
    std::string error;
    WriteFramePng(base + "-expected.png", expected.data(), FIX_W, FIX_H, &error);
    WriteFramePng(base + "-composed.png", g_FrameBuffer, FIX_W, FIX_H, &error);
    size_t first = 0;
    while (first < FIX_BYTES && expected[first] == g_FrameBuffer[first]) {
        ++first;
    }
    return ::testing::AssertionFailure()
           << name << ": frame differs first at byte " << first << " (expected "
           << int(expected[first]) << ", composed " << int(g_FrameBuffer[first]) << "); PNGs at "
           << base << "-*.png";
}

class ComposeFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        g_ScreenWidth = FIX_W;
        g_ScreenHeight = FIX_H;
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        ProbeCpu();
        CreateLayerBuffers();
        g_GameMode = MODE_MESSAGE;
        g_ActiveEffect = 0;
        g_EffectStartTime = 0;
        g_ResumeScript = 1;
        g_SkipMode = 0;
        g_InstantEffects = 0;
        ClockUseManual(true);
        ClockSetManual(100000);
        std::string error;
        std::vector<std::string> backgrounds;
        for (int32_t n = 0; n < 4; ++n) {
            backgrounds.push_back(KitEncodeBackground(FixtureBackground(n)));
        }
        ASSERT_TRUE(KitWriteArchiveA(dir_ / "Data00.odn", backgrounds, &error)) << error;
        ASSERT_TRUE(
            KitWriteArchiveA(dir_ / "Data07.odn", {KitEncodeBackground(FixtureRule())}, &error))
            << error;
        savedFolder_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
    }
    void TearDown() override {
        DestroyLayerBuffers();
        g_RenderThreadBody = savedBody_;
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        g_ActiveEffect = 0;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        ClockUseManual(false);
        PathsSetGameFolder(savedFolder_);
    }

    static Frame Copy(const uint8_t* buffer) { return Frame(buffer, buffer + FIX_BYTES); }

    TempDir dir_;
    void (*savedBody_)() = nullptr;
    std::string savedFolder_;
};

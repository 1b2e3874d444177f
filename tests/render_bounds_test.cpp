// Bounds of the rectangle rule and of the name-plate arithmetic: rectangles far outside the
// layer, heights up to 2^31 - 1, and a game whose name ids and speeds lie at the ends of
// int32 (the commands' own cases are in the interface-layer tests).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "render/blend.h"
#include "render/cpu.h"
#include "render/layers.h"
#include "tests/play_fixture.h"
#include "text/name_plate.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/script_image.h"
#include "tools/play/player.h"

namespace {

// A small layer keeps the reference cheap; the buffers have the exact layer size, so any
// run outside them is caught by the address sanitizer.
constexpr int32_t SMALL_W = 64;
constexpr int32_t SMALL_H = 48;

class RenderBoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CpuForceNoMmx(false);
        ProbeCpu();
        savedW_ = g_LayerWidth;
        savedH_ = g_LayerHeight;
    }
    void TearDown() override {
        g_LayerWidth = savedW_;
        g_LayerHeight = savedH_;
    }
    static void UseLayer(int32_t w, int32_t h) {
        g_LayerWidth = w;
        g_LayerHeight = h;
    }
    int32_t savedW_ = 0, savedH_ = 0;
};

struct Layer {
    std::vector<uint8_t> frame, source, mask;
    Layer(int32_t w, int32_t h) {
        const size_t bytes = static_cast<size_t>(w) * h * 3;
        frame.assign(bytes, 0);
        source.resize(bytes);
        mask.resize(bytes);
        for (size_t i = 0; i < bytes; ++i) {
            source[i] = static_cast<uint8_t>(i * 7 + 3);
            mask[i] = static_cast<uint8_t>(i / 3 * 5 + 1);
        }
    }
};

// The rectangle rule row by row: row r is drawn when its destination run and its source run
// both lie inside the layer. Only destination rows -2 to H + 1 are visited, which covers
// every drawable row while |x| and |sourceX| stay below the width.
int32_t ReferenceRect(Layer& l, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t sourceX, int32_t sourceY, int32_t level) {
    const int64_t w = g_LayerWidth, h = g_LayerHeight, bytes = w * h * 3;
    const int64_t rowBytes = static_cast<int64_t>(width) * 3;
    if (rowBytes <= 0 || rowBytes > INT32_MAX) {
        return BLEND_BAD_COUNT;
    }
    int32_t result = BLEND_OK;
    for (int64_t screenRow = -2; screenRow <= h + 1; ++screenRow) {
        const int64_t r = screenRow - y;
        if (r < 0 || r >= height) {
            continue;
        }
        const int64_t to = ((h - 1 - (y + r)) * w + x) * 3;
        const int64_t from = ((h - 1 - (sourceY + r)) * w + sourceX) * 3;
        if (to < 0 || to + rowBytes > bytes || from < 0 || from + rowBytes > bytes) {
            continue;
        }
        result = BlendMasked(l.frame.data() + to, l.source.data() + from, l.mask.data() + from,
                             static_cast<int32_t>(rowBytes), level);
        if (result != BLEND_OK) {
            return result;
        }
    }
    return result;
}

struct RectCase {
    const char* name;
    int32_t x, y, width, height, sourceX, sourceY;
};

const RectCase RECT_CASES[] = {
    {"inside", 8, 5, 16, 10, 0, 20},
    {"above the top", 0, -5, 8, 10, 8, 0},
    {"below the bottom", 16, 44, 24, 10, 0, 0},
    {"source below the bottom", 0, 0, 8, 20, 0, 40},
    {"source above the top", 0, 10, 8, 20, 0, -6},
    {"left of the edge wraps into the row below", -8, 10, 16, 4, 0, 0},
    {"right of the edge wraps into the row above", 56, 10, 16, 4, 8, 0},
    {"wider than the layer", 0, 10, SMALL_W + 8, 4, 0, 0},
    {"full height", 0, 0, SMALL_W, SMALL_H, 0, 0},
    {"zero height", 0, 0, 8, 0, 0, 0},
    {"negative height", 0, 0, 8, -100, 0, 0},
    {"huge height from the top", 0, 0, 8, INT32_MAX, 0, 0},
    {"huge height from far above", 8, -(INT32_MAX - 10), 8, INT32_MAX, 0, -(INT32_MAX - 20)},
    {"huge height entirely above", 0, INT32_MIN, 8, INT32_MAX, 0, 0},
    {"huge height, source far below", 0, 0, 8, INT32_MAX, 0, INT32_MAX},
    {"huge height, source far above", 0, -30, 8, INT32_MAX, 0, INT32_MIN},
    {"far below", 0, INT32_MAX, 8, INT32_MAX, 0, 0},
    {"width not a multiple of 8, drawable", 0, 0, 12, 4, 0, 0},
    {"width not a multiple of 8, nothing drawable", 0, -100, 12, 4, 0, 0},
    {"huge width", 0, 0, INT32_MAX / 2, 4, 0, 0},
};

// Every case draws exactly the rows the row-by-row rule draws, with the same result.
TEST_F(RenderBoundsTest, RectangleDrawsTheRowsTheRowRuleDraws) {
    UseLayer(SMALL_W, SMALL_H);
    for (const RectCase& c : RECT_CASES) {
        for (int32_t level : {255, 256}) {
            Layer got(SMALL_W, SMALL_H), want(SMALL_W, SMALL_H);
            const int32_t result =
                BlendRect(got.frame.data(), got.source.data(), got.mask.data(), c.x, c.y, c.width,
                          c.height, c.sourceX, c.sourceY, level);
            const int32_t expected =
                ReferenceRect(want, c.x, c.y, c.width, c.height, c.sourceX, c.sourceY, level);
            EXPECT_EQ(result, expected) << c.name;
            EXPECT_EQ(got.frame, want.frame) << c.name;
        }
    }
}

// A height of 2^31 - 1 costs only the rows that can be drawn: a page of 48 such rectangles
// composed for ten frames finishes at once and draws what the row rule draws.
TEST_F(RenderBoundsTest, HugeHeightsCostOnlyTheirDrawableRows) {
    UseLayer(800, 600);
    Layer got(800, 600), want(800, 600);
    for (int32_t frame = 0; frame < 10; ++frame) {
        for (int32_t object = 0; object < 48; ++object) {
            const int32_t x = object * 16;
            const int32_t y = -object * 1000;
            ASSERT_EQ(BlendRect(got.frame.data(), got.source.data(), got.mask.data(), x, y, 16,
                                INT32_MAX, x, y, 200),
                      BLEND_OK);
            ReferenceRect(want, x, y, 16, INT32_MAX, x, y, 200);
        }
    }
    EXPECT_EQ(got.frame, want.frame);
    EXPECT_NE(got.frame, Layer(800, 600).frame);
}

// The same ends of int32 from a script, run through the player: the plates are set and
// composed every frame, and the game plays to its end.
TEST(NameBoundsScene, HugeAndNegativeNameIdsPlayThrough) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir, true, false, false));
    std::string error;
    ASSERT_TRUE(
        KitWriteScriptImageFile(dir / "data02.odn", "@script 0\n%LoadAdvScript(1);\n", &error))
        << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn",
                                        "@script 1\n"
                                        "%SetMode(0);\n"
                                        "%LoadNameTemplate(0);\n"
                                        "%SetNameWindow(2147483647,2147483647);\n"
                                        "%SetMessage(255,255,255,0,0,\"はなみ\");\n"
                                        "%MoveAll(1);\n"
                                        "%SetNameWindow(-2147483648,-2147483648);\n"
                                        "%SetFontPosition(0,-2147483648);\n"
                                        "%SetMessage(255,255,255,0,0,\"にわ\");\n"
                                        "%MoveAll(1);\n"
                                        "%Game_END(1);\n",
                                        &error))
        << error;
    // The name atlas: a plain 800 x 600 picture.
    const KitPicture atlas = KitMakePicture(800, 600, [](int32_t x, int32_t y, uint8_t* rgba) {
        rgba[0] = static_cast<uint8_t>(x);
        rgba[1] = static_cast<uint8_t>(y);
        rgba[2] = 90;
        rgba[3] = 255;
    });
    ASSERT_TRUE(KitWriteArchiveA(dir / "data01.odn", {KitEncodeColourAlpha(atlas)}, &error))
        << error;
    PlayOptions options = FixtureOptions(dir, 60);
    ASSERT_TRUE(ParsePlayInputs("10 left 400 300\n20 left 400 300\n"
                                "30 left 400 300\n40 left 400 300\n",
                                &options.inputs, &error))
        << error;
    std::string trace;
    PlayResult result;
    PlayGame(options, &trace, &result);
    EXPECT_TRUE(result.quit) << trace;
    EXPECT_NE(trace.find("SetFontPosition"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Game_END"), std::string::npos) << trace;
    g_NameAtlasLoaded = 0;
}

} // namespace

// The blend primitives: every vector path against the scalar reference over all (source,
// destination) byte pairs, the reference against the closed formula, the edge cases, the
// count and processor checks, and the rectangle rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/blend.h"
#include "render/cpu.h"
#include "render/layers.h"

namespace {

// Checks the blend primitives in layers: the scalar code against a formula, the vector code
// against the scalar code, and then the public calls that choose a variant and refuse bad input.
// The fixture lays out 65536 source and destination bytes so that one pass over the buffers meets
// each byte pair, and tests blend into copies of the destination. The selected variant, the
// processor features and the layer size are globals shared with other tests, so they have to be
// put back after a change.
constexpr size_t PAIRS = 256 * 256;
// In range, the ends, and levels that only the 16-bit wrap-around gives a meaning.
const int32_t LEVELS[] = {0,   1,   2,    127, 128,  254,  255,        256,       257,
                          300, 511, 1000, -1,  -128, -256, 65536 + 77, INT32_MIN, INT32_MAX};

// src_ and dst_ serve as inputs and stay unchanged; a test copies dst_ before blending because the
// primitives write their result over the destination.
class BlendTest : public ::testing::Test {
  protected:
    // The override has to be lifted before ProbeCpu, since the probe is what brings g_CpuFeatures
    // in line with it.
    void SetUp() override {
        CpuForceNoMmx(false);
        ProbeCpu();
        saved_ = BlendCurrentVariant();
        // Source byte i & 255 over destination byte i >> 8: every pair once.
        for (size_t i = 0; i < PAIRS; ++i) {
            // For example, i = 0x1234 puts source 0x34 over destination 0x12.
            src_[i] = static_cast<uint8_t>(i & 255);
            dst_[i] = static_cast<uint8_t>(i >> 8);
        }
    }
    void TearDown() override { BlendSelectVariant(saved_); }

    std::vector<uint8_t> src_ = std::vector<uint8_t>(PAIRS);
    std::vector<uint8_t> dst_ = std::vector<uint8_t>(PAIRS);
    BlendVariant saved_ = BLEND_SCALAR;
};

// Masks: constant ones that matter and one that walks through every value.
std::vector<std::vector<uint8_t>> Masks() {
    std::vector<std::vector<uint8_t>> masks;
    for (int m : {0, 1, 127, 128, 255}) {
        masks.emplace_back(PAIRS, static_cast<uint8_t>(m));
    }
    std::vector<uint8_t> walking(PAIRS);
    for (size_t i = 0; i < PAIRS; ++i) {
        // Both factors are odd, so the mask takes all 256 values along a run of 256 source bytes,
        // and a given source byte also meets all 256 masks as the destination changes. At i = 0
        // the mask is 3; at i = 256, the same source byte over destination 1, it is 16.
        walking[i] = static_cast<uint8_t>(i * 7 + (i >> 8) * 13 + 3);
    }
    masks.push_back(walking);
    return masks;
}

TEST_F(BlendTest, ReferenceMatchesTheFormulaForLevelsInRange) {
    for (int32_t level : {0, 1, 127, 128, 255, 256}) {
        std::vector<uint8_t> d = dst_;
        BlendAlphaScalar(d.data(), src_.data(), PAIRS, level);
        for (size_t i = 0; i < PAIRS; ++i) {
            const int s = src_[i];
            const int d0 = dst_[i];
            // d + floor((s - d) * f / 256), with floor division for negative differences.
            const int diff = (s - d0) * level;
            // C++ division rounds toward zero, so negative differences are rounded by hand. With s
            // 99, d 100 and level 1 the difference is -1: plain division would give 0, while -((1
            // + 255) / 256) gives -1 and the result is 99.
            const int q = diff >= 0 ? diff / 256 : -((-diff + 255) / 256);
            ASSERT_EQ(d[i], static_cast<uint8_t>(d0 + q))
                << "s " << s << " d " << d0 << " f " << level;
        }
    }
}

TEST_F(BlendTest, VectorPathsMatchTheReferenceOverAllPairs) {
    const auto masks = Masks();
    for (BlendVariant variant : {BLEND_SSE2, BLEND_AVX2}) {
        // A processor without this instruction set skips the variant, so a pass there says nothing
        // about that path.
        if (!BlendVariantAvailable(variant)) {
            continue;
        }
        using Alpha = void (*)(uint8_t*, const uint8_t*, size_t, int32_t);
        using Masked = void (*)(uint8_t*, const uint8_t*, const uint8_t*, size_t, int32_t);
        // The functions are called directly here, so neither the selected variant nor the public
        // calls' count check plays a part.
        const Alpha alpha = variant == BLEND_SSE2 ? BlendAlphaSse2 : BlendAlphaAvx2;
        const Masked masked[2] = {variant == BLEND_SSE2 ? BlendMaskedSse2 : BlendMaskedAvx2,
                                  variant == BLEND_SSE2 ? BlendMaskedRoundedSse2
                                                        : BlendMaskedRoundedAvx2};
        const Masked reference[2] = {BlendMaskedScalar, BlendMaskedRoundedScalar};
        for (int32_t level : LEVELS) {
            std::vector<uint8_t> want = dst_;
            std::vector<uint8_t> got = dst_;
            BlendAlphaScalar(want.data(), src_.data(), PAIRS, level);
            alpha(got.data(), src_.data(), PAIRS, level);
            ASSERT_EQ(want, got) << "alpha, variant " << variant << " level " << level;
            for (int rounded = 0; rounded < 2; ++rounded) {
                for (size_t m = 0; m < masks.size(); ++m) {
                    // Both buffers start again from dst_ because the previous blend has
                    // overwritten them.
                    want = dst_;
                    got = dst_;
                    reference[rounded](want.data(), src_.data(), masks[m].data(), PAIRS, level);
                    masked[rounded](got.data(), src_.data(), masks[m].data(), PAIRS, level);
                    ASSERT_EQ(want, got) << (rounded ? "rounded" : "masked") << ", variant "
                                         << variant << " level " << level << " mask case " << m;
                }
            }
        }
    }
}

// Runs that do not fill a whole vector step, at unaligned addresses, through the public calls.
TEST_F(BlendTest, ShortAndUnalignedRunsMatchTheReference) {
    const auto masks = Masks();
    for (BlendVariant variant : {BLEND_SSE2, BLEND_AVX2}) {
        if (!BlendVariantAvailable(variant)) {
            continue;
        }
        // The counts are multiples of 8 because the public calls refuse others. 2400 bytes is a
        // row of 800 pixels at 3 bytes each.
        for (int32_t count : {8, 16, 24, 40, 56, 1000, 2400}) {
            for (size_t offset : {size_t{0}, size_t{3}, size_t{8}}) {
                std::vector<uint8_t> want = dst_;
                std::vector<uint8_t> got = dst_;
                // The source starts 1000 bytes further into its buffer than the destination, so
                // the two runs pair different bytes than the full pass does. An offset of 3 takes
                // all three pointers off the 8-byte grid of their buffers.
                const uint8_t* s = src_.data() + 1000 + offset;
                const uint8_t* m = masks.back().data() + offset;
                BlendSelectVariant(BLEND_SCALAR);
                // The three blends run one after another on the same bytes, so both variants must
                // use the same order and levels for the results to be comparable.
                ASSERT_EQ(BlendMaskedRounded(want.data() + offset, s, m, count, 200), 0);
                ASSERT_EQ(BlendMasked(want.data() + offset, s, m, count, 77), 0);
                ASSERT_EQ(BlendAlpha(want.data() + offset, s, count, 130), 0);
                BlendSelectVariant(variant);
                ASSERT_EQ(BlendMaskedRounded(got.data() + offset, s, m, count, 200), 0);
                ASSERT_EQ(BlendMasked(got.data() + offset, s, m, count, 77), 0);
                ASSERT_EQ(BlendAlpha(got.data() + offset, s, count, 130), 0);
                // Comparing the whole buffers also catches a write before or after the run.
                ASSERT_EQ(want, got) << "variant " << variant << " count " << count;
            }
        }
    }
}

struct EdgeCase {
    const char* what;
    int primitive; // 0 alpha, 1 masked, 2 masked rounded
    // The mask byte m has no effect for primitive 0, which takes no mask.
    uint8_t s, d, m;
    int32_t level;
    uint8_t expected;
};

TEST_F(BlendTest, EdgeCases) {
    // In the masked cases the mask step comes first and the level step follows. Mask 255 with 255
    // over 0 gives 65025 >> 8 = 254, and level 256 keeps it. For 99 over 100 with mask 1 the
    // product -1 is 65535 in 16 bits; adding the rounding 96 stops at 65535, whose high byte 255
    // takes 100 to 99 by wrapping. With mask 0 the rounding alone is 96 >> 8 = 0.
    const EdgeCase cases[] = {
        {"level 0 leaves the destination", 0, 200, 17, 0, 0, 17},
        {"level 256 copies the source", 0, 200, 17, 0, 256, 200},
        {"level 255: 255 over 0 gives 254", 0, 255, 0, 0, 255, 254},
        // The arithmetic gives 0 here: (-255 * 255) mod 65536 = 511, 511 >> 8 = 1, 255 + 1 wraps.
        {"level 255: 0 over 255 gives 0", 0, 0, 255, 0, 255, 0},
        {"mask 0 leaves the destination", 1, 255, 3, 0, 256, 3},
        {"mask 0 at any level", 1, 0, 250, 0, 1000, 250},
        {"mask 255 level 256", 1, 255, 0, 255, 256, 254},
        {"rounded: mask 255 level 256, 255 over 0", 2, 255, 0, 255, 256, 254},
        {"rounded: a small negative product lowers d by 1", 2, 99, 100, 1, 256, 99},
        {"rounded: mask 0 still rounds nothing", 2, 10, 100, 0, 256, 100},
    };
    for (BlendVariant variant : {BLEND_SCALAR, BLEND_SSE2, BLEND_AVX2}) {
        if (!BlendVariantAvailable(variant)) {
            continue;
        }
        BlendSelectVariant(variant);
        for (const EdgeCase& c : cases) {
            // 40 bytes: one vector step of either width plus a tail.
            std::vector<uint8_t> d(40, c.d), s(40, c.s), m(40, c.m);
            int32_t r = c.primitive == 0 ? BlendAlpha(d.data(), s.data(), 40, c.level)
                        : c.primitive == 1
                            ? BlendMasked(d.data(), s.data(), m.data(), 40, c.level)
                            : BlendMaskedRounded(d.data(), s.data(), m.data(), 40, c.level);
            ASSERT_EQ(r, BLEND_OK) << c.what;
            EXPECT_EQ(d, std::vector<uint8_t>(40, c.expected)) << c.what << ", variant " << variant;
        }
    }
}

TEST_F(BlendTest, BadCountsAndMissingMmxWriteNothing) {
    std::vector<uint8_t> d(64, 9), s(64, 200), m(64, 255);
    // -8 is a multiple of 8 and 0 has no remainder, so a remainder check alone would let both
    // through.
    for (int32_t count : {0, 4, 12, -8, 7}) {
        EXPECT_EQ(BlendAlpha(d.data(), s.data(), count, 256), BLEND_BAD_COUNT) << count;
        EXPECT_EQ(BlendMasked(d.data(), s.data(), m.data(), count, 256), BLEND_BAD_COUNT);
        EXPECT_EQ(BlendMaskedRounded(d.data(), s.data(), m.data(), count, 256), BLEND_BAD_COUNT);
    }
    EXPECT_EQ(d, std::vector<uint8_t>(64, 9));

    // The count is now a valid 64, which leaves the missing feature as the reason for the refusal.
    // The override takes effect with the new probe.
    CpuForceNoMmx(true);
    ProbeCpu();
    EXPECT_EQ(g_CpuFeatures, 0u);
    EXPECT_EQ(BlendAlpha(d.data(), s.data(), 64, 256), BLEND_NO_MMX);
    EXPECT_EQ(BlendMasked(d.data(), s.data(), m.data(), 64, 256), BLEND_NO_MMX);
    EXPECT_EQ(BlendMaskedRounded(d.data(), s.data(), m.data(), 64, 256), BLEND_NO_MMX);
    EXPECT_EQ(d, std::vector<uint8_t>(64, 9));
    CpuForceNoMmx(false);
    ProbeCpu();
    EXPECT_TRUE(g_CpuFeatures & CPU_FEATURE_MMX);
    // CPUID returns the vendor name in three 4-byte registers, hence 12 characters.
    EXPECT_EQ(std::strlen(g_CpuVendor), 12u);
}

// BlendRect on an 800 x 600 layer: rows counted from the top into a bottom-up buffer.
TEST_F(BlendTest, RectangleWidthsAndRows) {
    const int32_t savedW = g_LayerWidth, savedH = g_LayerHeight;
    g_LayerWidth = 800;
    g_LayerHeight = 600;
    const size_t bytes = LayerBytes(800, 600);
    std::vector<uint8_t> frame(bytes, 0), source(bytes, 0), mask(bytes, 255);
    // Source row y (from the top) holds the value y + 1.
    for (int32_t y = 0; y < 600; ++y) {
        // The values wrap after 255, so row 255 holds 0. PixelOffset turns the row counted from
        // the top into its place in the buffer.
        std::memset(&source[PixelOffset(0, y)], (y + 1) & 255, 800 * 3);
    }
    // 100 pixels are 300 bytes, which is no multiple of 8; the 96 pixels used below are 288 bytes,
    // or 36 groups of 8.
    EXPECT_EQ(BlendRect(frame.data(), source.data(), mask.data(), 10, 20, 100, 5, 0, 50, 256),
              BLEND_BAD_COUNT);
    EXPECT_EQ(frame, std::vector<uint8_t>(bytes, 0));

    ASSERT_EQ(BlendRect(frame.data(), source.data(), mask.data(), 10, 20, 96, 5, 0, 50, 256), 0);
    for (int32_t y = 18; y < 27; ++y) {
        // These columns lie just outside and just inside the left and right edges of the
        // rectangle.
        for (int32_t x : {9, 10, 105, 106}) {
            const bool inside = y >= 20 && y < 25 && x >= 10 && x < 106;
            // Mask 255 at level 256 gives the plain step's 255/256 of the source.
            const uint8_t v = static_cast<uint8_t>(y - 20 + 51);
            // Screen row 20 takes source row 50, which holds 51: 51 * 255 = 13005, and 13005 >> 8
            // = 50. The rounded step would give 13101 >> 8 = 51, so this value also tells the two
            // steps apart.
            const uint8_t want = inside ? static_cast<uint8_t>((v * 255) >> 8) : 0;
            EXPECT_EQ(frame[PixelOffset(x, y)], want) << x << "," << y;
        }
    }
    // Rows that would fall outside the buffer are left out, the others drawn.
    std::vector<uint8_t> before = frame;
    // Rows 598 and 599 are drawn and the other eight are dropped. Row 599 takes source row 1,
    // value 2, and becomes 510 >> 8 = 1 where it was 0.
    EXPECT_EQ(BlendRect(frame.data(), source.data(), mask.data(), 0, 598, 8, 10, 0, 0, 256), 0);
    EXPECT_NE(frame[PixelOffset(0, 599)], before[PixelOffset(0, 599)]);
    // Rows -5 to -3 all lie above the buffer, and a rectangle with nothing left to draw still
    // returns 0.
    EXPECT_EQ(BlendRect(frame.data(), source.data(), mask.data(), 0, -5, 8, 3, 0, 0, 256), 0);
    g_LayerWidth = savedW;
    g_LayerHeight = savedH;
}

} // namespace

// Composed frames of background effects, compared by hash with frames computed here from
// the blend arithmetic and the effects' rules.
#include <algorithm>
#include <cstring>

#include "render/compose.h"
#include "script/dispatch.h"
#include "tests/compose_fixture.h"

namespace {

// The level of a timed fade after `elapsed` ms at `speed`: single precision, truncated.
int32_t TimedLevel(int64_t elapsed, int32_t speed) {
    const float f = static_cast<float>(speed / 10000.0);
    return static_cast<int32_t>(static_cast<float>(static_cast<float>(elapsed) * f));
}

class ComposeFramesTest : public ComposeFixture {
  protected:
    // The expected frame of a shown background over what the frame held before.
    void ShowBackground(Frame& expected, const Frame& background) {
        RefBlend(expected, background, 255);
    }
    // Composes with `mask` as g_OverlayMask and expects the incoming picture through it over
    // the old background.
    void ExpectRevealed(Frame& expected, const Frame& old, const Frame& incoming, const Frame& mask,
                        const std::string& name) {
        std::memcpy(g_OverlayMask, mask.data(), FIX_BYTES);
        ComposeFrameNow();
        ShowBackground(expected, old);
        RefBlendMasked(expected, incoming, mask, 255);
        EXPECT_TRUE(FrameMatches(expected, name));
    }
};

TEST_F(ComposeFramesTest, BackgroundFadeInFollowsTheTimingRule) {
    ASSERT_EQ(RunCommandForTest("SetBackGround", {1, 2}), CMD_CONTINUE);
    const Frame background = LayerOf(FixtureBackground(1));
    ASSERT_EQ(Copy(g_BackgroundBuffer), background);
    Frame expected(FIX_BYTES, 0);
    // The frame keeps what the last frame left there, so each frame blends over the last.
    for (int64_t elapsed : {0, 33, 165, 330, 660, 900}) {
        const int32_t level = TimedLevel(elapsed, SPEED_CLASS_2);
        g_EffectSlots[FX_BACKGROUND].level = level;
        ComposeFrameNow();
        RefBlend(expected, background, level);
        EXPECT_TRUE(FrameMatches(expected, "fade-in-" + std::to_string(elapsed)));
    }
}

TEST_F(ComposeFramesTest, CrossFadeBlendsTheIncomingPictureOverTheBackground) {
    RunCommandForTest("SetBackGround", {1, 0});
    ASSERT_EQ(RunCommandForTest("ChangeBackGround", {2, 3, 0}), CMD_CONTINUE);
    const Frame old = LayerOf(FixtureBackground(1));
    const Frame incoming = LayerOf(FixtureBackground(2));
    Frame expected(FIX_BYTES, 0);
    for (int64_t elapsed : {0, 99, 297, 528}) {
        const int32_t level = TimedLevel(elapsed, SPEED_CLASS_3);
        g_EffectSlots[FX_INCOMING_BACKGROUND].level = level;
        ComposeFrameNow();
        ShowBackground(expected, old);
        RefBlend(expected, incoming, level);
        EXPECT_TRUE(FrameMatches(expected, "crossfade-" + std::to_string(elapsed)));
    }
}

TEST_F(ComposeFramesTest, StripeWipeShowsTheColumnsSetSoFar) {
    RunCommandForTest("SetBackGround", {1, 0});
    // Class 2: shift 1, one more column of every 32-pixel stripe per frame.
    ASSERT_EQ(RunCommandForTest("ChangeBackGround", {2, 2, 1}), CMD_CONTINUE);
    ASSERT_EQ(g_EffectSlots[FX_INCOMING_BACKGROUND].kind, 0x10);
    const Frame old = LayerOf(FixtureBackground(1));
    const Frame incoming = LayerOf(FixtureBackground(2));
    Frame expected(FIX_BYTES, 0);
    Frame mask(FIX_BYTES, 0);
    int32_t columns = 0;
    for (int32_t frames : {1, 5, 16, 31}) {
        for (; columns < frames; ++columns) {
            for (int32_t y = 0; y < FIX_H; ++y) {
                for (int32_t x = columns; x < FIX_W; x += 32) {
                    const size_t at = (static_cast<size_t>(y) * FIX_W + x) * 3;
                    mask[at] = mask[at + 1] = mask[at + 2] = 255;
                }
            }
        }
        ExpectRevealed(expected, old, incoming, mask, "wipe-" + std::to_string(frames));
    }
}

TEST_F(ComposeFramesTest, SoftRuleFadeRevealsThroughTheBuiltMask) {
    RunCommandForTest("SetBackGround", {1, 0});
    // Rule 0 (grey rising left to right), step 16, rule kind 1 (soft).
    ASSERT_EQ(RunCommandForTest("EffectBackGround", {2, 0, 16, 1}), CMD_YIELD);
    ASSERT_EQ(g_EffectSlots[FX_RULE_FADE].kind, 0x4);
    const Frame old = LayerOf(FixtureBackground(1));
    const Frame incoming = LayerOf(FixtureBackground(2));
    const Frame rule = LayerOf(FixtureRule());
    ASSERT_EQ(Copy(g_RuleMask), rule);
    Frame expected(FIX_BYTES, 0);
    Frame mask(FIX_BYTES, 0);
    int32_t steps = 0;
    for (int32_t upTo : {1, 4, 9, 20}) {
        // Each step lowers the threshold by the step; pixels whose rule is at least the
        // threshold gain the step in coverage.
        for (; steps < upTo; ++steps) {
            const int32_t threshold = 255 - 16 * (steps + 1);
            for (size_t p = 0; p < FIX_BYTES; p += 3) {
                if (rule[p] >= threshold) {
                    const uint8_t v = static_cast<uint8_t>(std::min(255, mask[p] + 16));
                    mask[p] = mask[p + 1] = mask[p + 2] = v;
                }
            }
        }
        g_EffectSlots[FX_RULE_FADE].level = 255 - 16 * steps;
        ExpectRevealed(expected, old, incoming, mask, "rule-" + std::to_string(upTo));
    }
}

TEST_F(ComposeFramesTest, ScreenFadeCoversTheSceneAtItsLevel) {
    RunCommandForTest("SetBackGround", {1, 0});
    ASSERT_EQ(RunCommandForTest("FadeOUT", {3, 1, 0, 0}), CMD_CONTINUE);
    ASSERT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, 0x2);
    const Frame old = LayerOf(FixtureBackground(1));
    const Frame cover = LayerOf(FixtureBackground(3));
    Frame expected(FIX_BYTES, 0);
    for (int64_t elapsed : {33, 800, 1600}) {
        const int32_t level = std::min(255, TimedLevel(elapsed, SPEED_CLASS_1));
        g_EffectSlots[FX_FADE_PICTURE].level = level;
        ComposeFrameNow();
        ShowBackground(expected, old);
        RefBlend(expected, cover, level);
        EXPECT_TRUE(FrameMatches(expected, "screen-fade-" + std::to_string(elapsed)));
    }
}

// Screen pixel (x, y from the top) of a bottom-up frame, or black outside the screen.
void PixelAt(const Frame& frame, int32_t x, int32_t y, uint8_t* out) {
    if (x < 0 || x >= FIX_W || y < 0 || y >= FIX_H) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    std::memcpy(out, &frame[((static_cast<size_t>(FIX_H - 1 - y)) * FIX_W + x) * 3], 3);
}

// The picture moved by (dx, dy) on screen, the uncovered margins black.
Frame Moved(const Frame& picture, int32_t dx, int32_t dy) {
    Frame out(FIX_BYTES, 0);
    for (int32_t y = 0; y < FIX_H; ++y) {
        for (int32_t x = 0; x < FIX_W; ++x) {
            PixelAt(picture, x - dx, y - dy,
                    &out[((static_cast<size_t>(FIX_H - 1 - y)) * FIX_W + x) * 3]);
        }
    }
    return out;
}

struct ShakeCase {
    const char* name;
    int32_t kind;
    int32_t amplitude;
    int32_t counter;
    int32_t dx; // the picture's move on screen (right and down positive)
    int32_t dy;
    int32_t counterAfter;
};

TEST_F(ComposeFramesTest, ShakeMovesThePictureByPhase) {
    const ShakeCase cases[] = {
        // Amplitude 8: four phases, down, unchanged, up, unchanged.
        {"v8-0", 0x01000000, 8, 0, 0, 8, 1},
        {"v8-1", 0x01000000, 8, 1, 0, 0, 2},
        {"v8-2", 0x01000000, 8, 2, 0, -8, 3},
        {"v8-3", 0x01000000, 8, 3, 0, 0, 4},
        {"v8-4", 0x01000000, 8, 4, 0, 8, 5},
        // Amplitude 9: three phases.
        {"v9-3", 0x01000000, 9, 3, 0, 9, 4},
        {"v9-5", 0x01000000, 9, 5, 0, -9, 6},
        // Horizontal: phase 0 right, 2 left.
        {"h16-0", 0x02000000, 16, 0, 16, 0, 1},
        {"h16-2", 0x02000000, 16, 2, -16, 0, 3},
        {"h6-1", 0x02000000, 6, 1, 0, 0, 2},
        // An amplitude of the screen size or more moves the whole picture out.
        {"v-huge", 0x01000000, 100000, 0, 0, 100000, 1},
        {"h-huge", 0x02000000, 700, 3, -700, 0, 4},
        // A negative amplitude moves nothing.
        {"v-negative", 0x01000000, -20, 0, 0, 0, 1},
    };
    RunCommandForTest("SetBackGround", {1, 0});
    Frame shown(FIX_BYTES, 0);
    RefBlend(shown, LayerOf(FixtureBackground(1)), 255);
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(g_FrameBuffer, 0, FIX_BYTES);
        EffectSlot& shake = g_EffectSlots[FX_SHAKE];
        shake.kind = c.kind;
        shake.p0 = c.amplitude;
        shake.speed = c.counter;
        ComposeFrameNow();
        const int32_t dx = std::clamp(c.dx, -FIX_W, FIX_W);
        const int32_t dy = std::clamp(c.dy, -FIX_H, FIX_H);
        EXPECT_TRUE(FrameMatches(Moved(shown, dx, dy), c.name));
        EXPECT_EQ(shake.speed, c.counterAfter);
    }
}

TEST_F(ComposeFramesTest, FourWayShakeNeverRepeatsADirection) {
    RunCommandForTest("SetBackGround", {1, 0});
    Frame shown(FIX_BYTES, 0);
    RefBlend(shown, LayerOf(FixtureBackground(1)), 255);
    ResetShakeDirection();
    EffectSlot& shake = g_EffectSlots[FX_SHAKE];
    shake.kind = 0x04000000;
    shake.p0 = 5;
    // Counters 1, 5: direction 1 (down and right) twice, so the second becomes 3 (down and
    // left); then counter 6 gives 2 (up and left) and 0 (up and right) at counter 8.
    struct Step {
        int32_t counter, dx, dy;
    } steps[] = {{1, 5, 5}, {5, -5, 5}, {6, -5, -5}, {8, 5, -5}};
    for (const Step& s : steps) {
        std::memset(g_FrameBuffer, 0, FIX_BYTES);
        shake.speed = s.counter;
        ComposeFrameNow();
        EXPECT_TRUE(
            FrameMatches(Moved(shown, s.dx, s.dy), "four-way-" + std::to_string(s.counter)));
        EXPECT_EQ(shake.speed, s.counter + 1);
    }
}

TEST_F(ComposeFramesTest, NegativeShakeInvertsEveryByteAndKeepsTheCounter) {
    RunCommandForTest("SetBackGround", {1, 0});
    Frame expected(FIX_BYTES, 0);
    RefBlend(expected, LayerOf(FixtureBackground(1)), 255);
    for (uint8_t& b : expected) {
        b = static_cast<uint8_t>(255 - b);
    }
    g_EffectSlots[FX_SHAKE].kind = 0x08000000;
    g_EffectSlots[FX_SHAKE].speed = 7;
    ComposeFrameNow();
    EXPECT_TRUE(FrameMatches(expected, "negative"));
    EXPECT_EQ(g_EffectSlots[FX_SHAKE].speed, 7);
}

TEST_F(ComposeFramesTest, BackgroundOffLeavesTheFrameAsTheLastPresentLeftIt) {
    for (size_t i = 0; i < FIX_BYTES; ++i) {
        g_FrameBuffer[i] = static_cast<uint8_t>(i * 13);
    }
    const Frame before = Copy(g_FrameBuffer);
    ComposeFrameNow();
    EXPECT_TRUE(FrameMatches(before, "background-off"));
}

TEST_F(ComposeFramesTest, ComposeIntoBackgroundCopiesOneFullScreen) {
    RunCommandForTest("SetBackGround", {1, 0});
    RunCommandForTest("FadeOUT", {2, 0, 0, 0});
    std::memset(g_BackgroundBuffer + FIX_BYTES, 0xAB, LAYER_SPARE_BYTES);
    ComposeIntoBackground();
    EXPECT_EQ(std::memcmp(g_BackgroundBuffer, g_FrameBuffer, FIX_BYTES), 0);
    for (size_t i = 0; i < LAYER_SPARE_BYTES; ++i) {
        EXPECT_EQ(g_BackgroundBuffer[FIX_BYTES + i], 0xAB);
    }
}

// A small picture of its own (16 x 4) for the overlay picture and the free sprite: every
// byte its own value, the mask full.
struct OwnPicture {
    Frame image = Frame(16 * 4 * 3);
    Frame mask = Frame(16 * 4 * 3, 255);
    OwnPicture() {
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = static_cast<uint8_t>(10 + i);
        }
    }
};

// The frame expected when rows `firstRow`.. of a 16 x 4 own picture (source x `sourceX`,
// width 16) are drawn at (x, y) over a black frame; row r comes from buffer row `rowOf(r)`
// (none when that is negative).
template <typename RowOf>
Frame OwnRowsAt(const OwnPicture& picture, int32_t firstRow, int32_t x, int32_t y, int32_t sourceX,
                RowOf rowOf) {
    Frame expected(FIX_BYTES, 0);
    for (int32_t r = firstRow; r < 4; ++r) {
        if (rowOf(r) < 0) {
            continue;
        }
        const size_t from = (static_cast<size_t>(rowOf(r)) * 16 + sourceX) * 3;
        const size_t to = ((static_cast<size_t>(FIX_H - 1 - (y + r))) * FIX_W + x) * 3;
        for (size_t i = 0; i < 16 * 3; ++i) {
            expected[to + i] = RefStep(RefStep(picture.image[from + i], 0, 255), 0, 200);
        }
    }
    return expected;
}

TEST_F(ComposeFramesTest, OverlayPictureNeverReadsPastItsBuffer) {
    OwnPicture picture;
    g_OverlayPictureImage = picture.image.data();
    g_OverlayPictureMask = picture.mask.data();
    g_OverlayPictureBytes = picture.image.size();
    EffectSlot& record = g_EffectSlots[FX_OBJ_PARTS];
    record = EffectSlot{40, 50, 8, 0, 16, 4, 200, 0, 0x01000000, 0};
    std::memset(g_FrameBuffer, 0, FIX_BYTES);
    ComposeFrameNow();
    // With source x 8 the top row would read 8 pixels past the end: only rows 1 to 3 draw.
    EXPECT_TRUE(FrameMatches(OwnRowsAt(picture, 1, 40, 50, 8, [](int32_t r) { return 3 - r; }),
                             "overlay-picture"));

    g_GameMode = MODE_BACKLOG;
    std::memset(g_FrameBuffer, 0, FIX_BYTES);
    ComposeFrameNow();
    EXPECT_TRUE(FrameMatches(Frame(FIX_BYTES, 0), "overlay-picture-backlog"));
    g_OverlayPictureImage = nullptr;
    g_OverlayPictureMask = nullptr;
    g_OverlayPictureBytes = 0;
}

TEST_F(ComposeFramesTest, FreeSpriteNeverReadsOutsideItsBuffer) {
    OwnPicture picture;
    AllocateFreeSpriteBuffers(16, 4);
    std::memcpy(g_FreeSpriteImage, picture.image.data(), picture.image.size());
    std::memcpy(g_FreeSpriteMask, picture.mask.data(), picture.mask.size());
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
    EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    // Source y 1: row r comes from buffer row 4 - 1 - r - 1, so the last row would be row -1.
    sprite.p0 = 100;
    sprite.p1 = 20;
    sprite.p2 = 0;
    sprite.p3 = 1;
    sprite.level = 200;
    sprite.kind = 1;
    std::memset(g_FrameBuffer, 0, FIX_BYTES);
    ComposeFrameNow();
    Frame expected = OwnRowsAt(picture, 0, 100, 20, 0, [](int32_t r) { return 2 - r; });
    // Row 3 (source row -1) is not drawn.
    EXPECT_TRUE(FrameMatches(expected, "free-sprite"));

    // Hidden with the window.
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 0;
    std::memset(g_FrameBuffer, 0, FIX_BYTES);
    ComposeFrameNow();
    EXPECT_TRUE(FrameMatches(Frame(FIX_BYTES, 0), "free-sprite-no-window"));
}

} // namespace

namespace {

TEST_F(ComposeFramesTest, ThumbnailHasTheBackgroundAndTheWindowRows) {
    RunCommandForTest("SetBackGround", {1, 0});
    for (size_t i = 0; i < FIX_BYTES; ++i) {
        g_SystemImage[i] = static_cast<uint8_t>(i * 7);
        g_SystemMask[i] = static_cast<uint8_t>(i * 3);
        g_DibBits[i] = static_cast<uint8_t>(i);
    }
    Frame expected = Copy(g_DibBits);
    std::memset(expected.data(), 0, 4);
    RefBlend(expected, LayerOf(FixtureBackground(1)), 255);
    // The message window: the bottom 100 rows of the system picture at the window's level.
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
    g_EffectSlots[FX_MESSAGE_WINDOW].level = 200;
    const size_t windowBytes = static_cast<size_t>(100) * FIX_W * 3;
    for (size_t i = 0; i < windowBytes; ++i) {
        expected[i] =
            RefStep(RefStep(g_SystemImage[i], expected[i], g_SystemMask[i]), expected[i], 200);
    }
    const Frame frameBefore = Copy(g_FrameBuffer);
    ComposeThumbnailFrame();
    EXPECT_EQ(FrameHash(g_DibBits, FIX_BYTES), FrameHash(expected.data(), FIX_BYTES));
    EXPECT_EQ(Copy(g_FrameBuffer), frameBefore); // the frame itself is not touched
}

} // namespace

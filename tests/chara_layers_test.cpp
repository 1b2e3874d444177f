// Character layers: the buffers, drawing a body and its face against pixels computed here,
// the face timing over drawn frames, and the picture-slot slides at both screen widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/chara_layers.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "shell/game_state.h"

namespace {

// Exercises character layers through the globals they work on: effect slots say what to draw or
// move, the timing tables choose the face frame, and the frame buffer receives the pixels. The
// drawing tests create the layers, fill their images and masks, set the slots and call
// DrawCharaLayers, then compare the frame with a blend calculated here. The slide tests need no
// layers; they set a parameter record and a picture slot and call UpdateCharaSlides until the
// active effect is cleared. The fixture supplies the frame buffer and resets the shared records
// around each test.
class CharaLayersTest : public ::testing::Test {
  protected:
    // ProbeCpu runs first because the blends depend on the processor features it finds. The
    // globals are saved before UseScreen replaces them.
    void SetUp() override {
        ProbeCpu();
        savedFrame_ = g_FrameBuffer;
        savedWidth_ = g_LayerWidth;
        savedHeight_ = g_LayerHeight;
        UseScreen(800, 600);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        std::memset(&g_CharaFaceTiming, 0, sizeof g_CharaFaceTiming);
        std::memset(g_CharaLayerTiming, 0, sizeof g_CharaLayerTiming);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
    }
    // The saved frame pointer must go back, since g_FrameBuffer points into frame_, which is freed
    // with the fixture.
    void TearDown() override {
        DestroyCharaLayers();
        g_FrameBuffer = savedFrame_;
        g_LayerWidth = savedWidth_;
        g_LayerHeight = savedHeight_;
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
    }
    // Assigning a new size can move the vector's storage, so g_FrameBuffer is taken afterwards. A
    // call also clears the frame.
    void UseScreen(int32_t w, int32_t h) {
        g_LayerWidth = w;
        g_LayerHeight = h;
        frame_.assign(LayerBytes(w, h), 0);
        g_FrameBuffer = frame_.data();
    }
    static size_t At(int32_t x, int32_t y) { return PixelOffset(x, y); }

    std::vector<uint8_t> frame_;
    uint8_t* savedFrame_ = nullptr;
    int32_t savedWidth_ = 0, savedHeight_ = 0;
};

// One rounded masked step and the level step, as the primitives define them.
uint8_t Step(uint8_t s, uint8_t d, int32_t f, bool rounded) {
    // The product is kept modulo 65536, so a negative difference works by wrapping. For s 0, d 100
    // and f 128, -12800 becomes 52736, whose high byte is 206, and 100 + 206 wraps to 50.
    uint32_t w = static_cast<uint16_t>(static_cast<uint32_t>(s - d) * static_cast<uint32_t>(f));
    if (rounded) {
        // The cap matters for small negative products. -1 is 65535, and adding 96 without the cap
        // gives 65631, whose upper part 256 would leave d unchanged instead of lowering it by 1.
        w = std::min<uint32_t>(w + 96, 65535);
    }
    return static_cast<uint8_t>(d + (w >> 8));
}
uint8_t Expected(uint8_t s, uint8_t d, uint8_t m, int32_t level) {
    // The mask step mixes source and destination, and the level step then mixes that result with
    // the same original destination. With s 200, d 100, mask 255 and level 101 the first step
    // gives 199 and the second 100 + (9999 >> 8) = 139.
    return Step(Step(s, d, m, true), d, level, false);
}

TEST_F(CharaLayersTest, BuffersAreKnownKeptBySecondCallAndRefusedWhileOff) {
    EXPECT_FALSE(IsCharaModeOn());
    EXPECT_FALSE(LoadCharaLayer(1, 2, 0));
    EXPECT_FALSE(LoadCharaTiming(3, 0));
    EXPECT_FALSE(DrawCharaLayers());
    EXPECT_EQ(CharaBodyImage(0), nullptr);
    ASSERT_TRUE(CreateCharaLayers());
    EXPECT_TRUE(IsCharaModeOn());
    uint8_t* body = CharaBodyImage(0);
    ASSERT_NE(body, nullptr);
    // This marker shows whether the second create keeps the contents as well as the address.
    body[5] = 77;
    ASSERT_TRUE(CreateCharaLayers());
    EXPECT_EQ(CharaBodyImage(0), body);
    EXPECT_EQ(body[5], 77);
    for (int32_t layer = 0; layer <= CHARA_PREPARED_LAYER; ++layer) {
        for (uint8_t* b : {CharaBodyImage(layer), CharaBodyMask(layer), CharaFaceImage(layer),
                           CharaFaceMask(layer)}) {
            EXPECT_EQ(KnownBufferBytes(b), CHARA_LAYER_BYTES);
        }
    }
    // Layers outside the sets do nothing.
    EXPECT_EQ(CharaBodyImage(4), nullptr);
    EXPECT_EQ(CharaFaceMask(-1), nullptr);
    EXPECT_FALSE(LoadCharaLayer(1, 2, 4));
    EXPECT_FALSE(LoadCharaTiming(3, 3));
    // A commit to a layer outside 0 to 2 returns true although it does nothing, unlike the loads
    // above, which return false. Set 3 is the source of a commit and so no valid target.
    EXPECT_TRUE(CommitPreparedChara(3));
    EXPECT_TRUE(CommitPreparedChara(-1));
    EXPECT_TRUE(ResetCharaPhase(7));
    EXPECT_FALSE(SetCharaTimingRow(3, nullptr, 0));
    ASSERT_TRUE(DestroyCharaLayers());
    // The old pointer serves just as a key for the lookup here; its memory is not read after the
    // layers are destroyed.
    EXPECT_EQ(KnownBufferBytes(body), 0u);
}

TEST_F(CharaLayersTest, CommitCopiesThePreparedSetIntoTheLayer) {
    ASSERT_TRUE(CreateCharaLayers());
    // Each of the four buffers gets its own value, so a copy into the wrong one would show.
    std::fill_n(CharaBodyImage(3), CHARA_LAYER_BYTES, 0x31);
    std::fill_n(CharaBodyMask(3), CHARA_LAYER_BYTES, 0x32);
    std::fill_n(CharaFaceImage(3), CHARA_LAYER_BYTES, 0x33);
    std::fill_n(CharaFaceMask(3), CHARA_LAYER_BYTES, 0x34);
    EXPECT_TRUE(CommitPreparedChara(1));
    EXPECT_EQ(CharaBodyImage(1)[CHARA_PICTURE_BYTES - 1], 0x31);
    EXPECT_EQ(CharaBodyMask(1)[0], 0x32);
    EXPECT_EQ(CharaFaceImage(1)[100], 0x33);
    EXPECT_EQ(CharaFaceMask(1)[CHARA_PICTURE_BYTES - 1], 0x34);
    // The spare bytes behind the picture are not copied.
    EXPECT_EQ(CharaBodyImage(1)[CHARA_PICTURE_BYTES], 0);
    // Committing to layer 1 must leave its neighbours alone.
    EXPECT_EQ(CharaBodyImage(0)[0], 0);
}

// A body and its face on top, at the face timing's frame, both by the rounded masked blend
// at the body's level + 1; pixels outside them keep the frame. Rows outside the screen are
// not drawn; whole-width bodies run as one span.
TEST_F(CharaLayersTest, BodyAndFaceMatchComputedPixels) {
    // x and y place the body on the screen, sx and sy are the corner of the picture it is taken
    // from, and frame is the face frame to show.
    struct Case {
        int32_t x, y, w, h, sx, sy, level, frame;
    };
    const Case cases[] = {
        {40, 20, 96, 50, 8, 4, 255, 0},  {40, 20, 96, 50, 8, 4, 255, 2},
        {0, 0, 800, 600, 0, 0, 255, 1},  {0, -10, 800, 600, 0, 0, 100, 0},
        {0, 30, 800, 600, 0, 0, 200, 0}, {0, 0, 800, 100, 0, 550, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << ","
                     << c.sy << " level " << c.level << " frame " << c.frame);
        // The layers are created and destroyed for each case, so no case sees the buffers of the
        // one before.
        ASSERT_TRUE(CreateCharaLayers());
        const size_t n = ScreenBytes();
        for (size_t i = 0; i < n; ++i) {
            frame_[i] = static_cast<uint8_t>(i * 7 + 3);
            CharaBodyImage(1)[i] = static_cast<uint8_t>(i * 13 + 5);
            // i / 3 is the pixel number, so the three bytes of a pixel share one mask value. The
            // body mixes half and full masks, and the face below has holes where the body must
            // show through.
            CharaBodyMask(1)[i] = (i / 3) % 5 == 0 ? 128 : 255;
            CharaFaceImage(1)[i] = static_cast<uint8_t>(i * 3 + 200);
            CharaFaceMask(1)[i] = (i / 3) % 7 == 0 ? 0 : 255;
        }
        const std::vector<uint8_t> before = frame_;
        EffectSlot& body = g_EffectSlots[FX_CHARA_BODY_0 + 1];
        // The values are the screen corner, the source corner, the size, the level, the id, the
        // kind and the speed.
        body = {c.x, c.y, c.sx, c.sy, c.w, c.h, c.level, 1, 1, 0};
        EffectSlot& face = g_EffectSlots[FX_CHARA_FACE_0 + 1];
        // A face slot reads some of these differently: its corner is relative to the body, the
        // seventh value is the ticks per face frame and the last is the number of frames.
        face = {16, 8, 0, 100, 32, 24, 1000, 2, 1, 4};
        g_CharaLayerTiming[1][0] = 255; // the face waits: its frame stays
        g_CharaFaceTiming.frame[1] = c.frame;
        ASSERT_TRUE(DrawCharaLayers());
        std::vector<uint8_t> want = before;
        // The added 1 makes level 255 a factor of 256, so the level step then keeps the masked
        // colour unchanged.
        const int32_t factor = c.level + 1;
        auto blendRect = [&](const uint8_t* s, const uint8_t* m, int32_t x, int32_t y, int32_t w,
                             int32_t h, int32_t sx, int32_t sy) {
            for (int32_t r = 0; r < h; ++r) {
                // A row is dropped when either its screen row or its source row falls outside 0 to
                // 599. With y -10 the first ten rows go and screen row 0 shows source row 10; with
                // source row 550 and height 100, 50 rows remain.
                if (y + r < 0 || y + r >= 600 || sy + r < 0 || sy + r >= 600) {
                    continue;
                }
                for (int32_t k = 0; k < w * 3; ++k) {
                    const size_t to = At(x, y + r) + k;
                    const size_t from = At(sx, sy + r) + k;
                    // The destination is read from want, which already holds earlier blends. The
                    // body therefore has to be blended before the face, or the face would not lie
                    // on top.
                    want[to] = Expected(s[from], want[to], m[from], factor);
                }
            }
        };
        blendRect(CharaBodyImage(1), CharaBodyMask(1), c.x, c.y, c.w, c.h, c.sx, c.sy);
        // Face frames stand side by side in the picture, 32 pixels apart, so frame 2 starts at
        // source column 64.
        blendRect(CharaFaceImage(1), CharaFaceMask(1), c.x + 16, c.y + 8, 32, 24, c.frame * 32,
                  100);
        size_t first = 0;
        while (first < n && want[first] == frame_[first]) {
            ++first;
        }
        EXPECT_EQ(first, n) << "first difference at byte " << first;
        DestroyCharaLayers();
    }
}

// Without a face kind no face is drawn; a pending face change naming no face record draws
// nothing.
TEST_F(CharaLayersTest, FaceOffAndChangeNamingNoFaceDrawNothingExtra) {
    ASSERT_TRUE(CreateCharaLayers());
    std::fill_n(CharaFaceImage(0), CHARA_LAYER_BYTES, 0xEE);
    std::fill_n(CharaFaceMask(0), CHARA_LAYER_BYTES, 0xFF);
    // The body is switched on, but its new buffers are zero, mask included, so it leaves the black
    // frame as it is. Any other pixel must come from the face.
    g_EffectSlots[FX_CHARA_BODY_0] = {0, 0, 0, 0, 64, 64, 255, 1, 1, 0};
    g_EffectSlots[FX_CHARA_FACE_0] = {0, 0, 0, 0, 32, 32, 1, 1, 0, 3};
    // The three face records are 43 to 45, so 42 and 46 are the nearest ids that name none of
    // them.
    for (int32_t id : {0, 42, 46, 1 << 30, -5}) {
        g_EffectSlots[FX_CHARA_CHANGE_FACE] = {0, 0, 0, 0, 32, 32, 255, id, 2, 0};
        std::fill(frame_.begin(), frame_.end(), 0);
        ASSERT_TRUE(DrawCharaLayers());
        EXPECT_TRUE(std::all_of(frame_.begin(), frame_.end(), [](uint8_t b) { return b == 0; }))
            << id;
    }
    // Naming face record 43 draws layer 0's face.
    g_EffectSlots[FX_CHARA_CHANGE_FACE].id = FX_CHARA_FACE_0;
    ASSERT_TRUE(DrawCharaLayers());
    EXPECT_NE(frame_[At(1, 1)], 0);
}

// The face timing over drawn frames: the face frame after each frame.
TEST_F(CharaLayersTest, FaceTimingOverFrames) {
    struct Case {
        const char* name;
        int32_t wait;               // every wait of the row
        int32_t ticks;              // ticks per face frame
        int32_t count;              // face frame count
        int32_t frames;             // frames drawn
        std::vector<int32_t> frame; // face frame after the last frames drawn
        std::vector<int32_t> state; // state after the last frames drawn
    };
    // With three face frames a round takes one draw to leave the wait and then the given ticks for
    // each of two steps. One tick makes 1 + 2 = 3 draws and two ticks make 1 + 4 = 5, after which
    // frame and state are both back at 0.
    const Case cases[] = {
        {"wait 0, three frames", 0, 1, 3, 6, {0, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 1, 0}},
        {"wait 200 waits 200 frames", 200, 1, 3, 200, {0, 0}, {0, 1}},
        {"ticks 0 count as one", 0, 0, 3, 3, {0, 1, 0}, {1, 1, 0}},
        {"ticks 2", 0, 2, 3, 5, {0, 0, 1, 1, 0}, {1, 1, 1, 1, 0}},
        {"one frame returns at once", 0, 1, 1, 4, {0, 0, 0, 0}, {1, 0, 1, 0}},
    };
    ASSERT_TRUE(CreateCharaLayers());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index, state and frame carry over from draw to draw, so each case has to start from
        // zero.
        std::memset(&g_CharaFaceTiming, 0, sizeof g_CharaFaceTiming);
        // All entries hold the same wait, so the result does not depend on which one the timing
        // picks.
        std::vector<int32_t> row(CHARA_TIMING_VALUES, c.wait);
        ASSERT_TRUE(SetCharaTimingRow(2, row.data(), CHARA_TIMING_VALUES));
        EXPECT_EQ(g_CharaLayerTiming[2][0], c.wait);
        g_EffectSlots[FX_CHARA_BODY_0 + 2] = {0, 0, 0, 0, 8, 8, 255, 1, 1, 0};
        g_EffectSlots[FX_CHARA_FACE_0 + 2] = {0, 0, 0, 0, 8, 8, c.ticks, 1, 1, c.count};
        std::vector<int32_t> frames, states;
        for (int32_t f = 0; f < c.frames; ++f) {
            ASSERT_TRUE(DrawCharaLayers());
            frames.push_back(g_CharaFaceTiming.frame[2]);
            states.push_back(g_CharaFaceTiming.state[2]);
            ASSERT_GE(g_CharaFaceTiming.frame[2], 0);
            // A count below 1 still has frame 0, so the upper limit is at least 1.
            ASSERT_LT(g_CharaFaceTiming.frame[2], std::max(c.count, 1));
        }
        const size_t tail = c.frame.size();
        // The expected lists may be shorter than the run. In the wait-200 case they cover draws
        // 199 and 200, which is where the state changes from 0 to 1.
        EXPECT_EQ(std::vector<int32_t>(frames.end() - tail, frames.end()), c.frame);
        EXPECT_EQ(std::vector<int32_t>(states.end() - tail, states.end()), c.state);
    }
}

// Waits are stored as bytes, 64 for each of three layers, which makes 192. Out-of-range values are
// held at the nearest end, -5 to 0 and 300 to 255, instead of wrapping.
TEST_F(CharaLayersTest, TimingValuesAreHeldToBytesAndTheRestIsZero) {
    const int32_t values[] = {200, -5, 300, 7};
    ASSERT_TRUE(SetCharaTimingRow(0, values, 4));
    EXPECT_EQ(g_CharaLayerTiming[0][0], 200);
    EXPECT_EQ(g_CharaLayerTiming[0][1], 0);
    EXPECT_EQ(g_CharaLayerTiming[0][2], 255);
    EXPECT_EQ(g_CharaLayerTiming[0][3], 7);
    EXPECT_EQ(g_CharaLayerTiming[0][63], 0);
    EXPECT_EQ(sizeof g_CharaLayerTiming, 192u);
    // A restored wait index outside 0..63 is read inside the row.
    ASSERT_TRUE(CreateCharaLayers());
    // A negative index is the harder case, because the C++ remainder keeps the sign: -70 % 64 is
    // -6, still outside the row.
    g_CharaFaceTiming.index[0] = -70;
    g_EffectSlots[FX_CHARA_BODY_0] = {0, 0, 0, 0, 8, 8, 255, 1, 1, 0};
    g_EffectSlots[FX_CHARA_FACE_0] = {0, 0, 0, 0, 8, 8, 1, 1, 1, 3};
    ASSERT_TRUE(DrawCharaLayers());
    EXPECT_GE(g_CharaFaceTiming.index[0], 0);
    EXPECT_LT(g_CharaFaceTiming.index[0], CHARA_TIMING_VALUES);
}

// ---- Slides ----

struct SlideCase {
    const char* name;
    int32_t state;
    // Tells the two endings apart: a picture coming in must finish at its target, and one going
    // out must finish hidden.
    bool comesIn;
};

// The record a slide moves, set as the slide commands start it (target x 100, y 50, source
// 0, 0, 96 x 200).
void StartSlide(int32_t state, int32_t w, int32_t h) {
    // The parameter record keeps the target rectangle, the slide's state in kind and the step in
    // speed. The picture slot is the record that moves.
    EffectSlot& p = g_EffectParams[FX_PARAM_CHARA_SLIDE_0];
    EffectSlot& r = g_EffectSlots[FX_PICTURE_A];
    p = {100, 50, 0, 0, 96, 200, 255, 0, state, 16};
    r = {100, 50, 0, 0, 96, 200, 255, 1, 1, 0};
    switch (state) {
    case 0x1:
        // The picture starts with no width at the left edge, with its source at the right side, so
        // its right part appears first.
        r.p0 = 0, r.p2 = 96, r.p4 = 0;
        break;
    case 0x10:
        // The starting corner lies on the screen's right edge, again with no width.
        r.p0 = w, r.p4 = 0;
        break;
    case 0x100:
        r.p1 = h, r.p3 = 0, r.p5 = 0;
        break;
    case 0x1000:
        // Coming from above begins with no height at the top row, and kind holds 0x8000 until the
        // picture arrives.
        r.p1 = 0, r.p3 = h, r.p5 = 0, r.kind = 0x8000;
        break;
    case 0x400:
    case 0x4000:
        // These two leave from the full target rectangle; kind alone differs from a normally shown
        // picture.
        r.kind = 0x8000;
        break;
    default:
        break;
    }
    // This is how a running slide holds the script. The update is expected to clear the effect and
    // set g_ResumeScript again when the slide is over.
    g_ActiveEffect = ACTIVE_EFFECT_CHARA_SLIDES;
    g_ResumeScript = 0;
}

// Returns the number of updates the slide needed, counting from 1, or -1 when it is still active
// after the limit. The limit keeps a slide that cannot finish from hanging the test.
int RunSlide(int limit) {
    for (int f = 1; f <= limit; ++f) {
        UpdateCharaSlides();
        if (g_ActiveEffect == 0) {
            return f;
        }
    }
    return -1;
}

TEST_F(CharaLayersTest, SlidesRunEachStateToItsEndAtBothWidths) {
    const SlideCase cases[] = {
        {"in from the left", 0x1, true},   {"out to the left", 0x4, false},
        {"in from the right", 0x10, true}, {"out to the right", 0x40, false},
        {"in from below", 0x100, true},    {"in from above", 0x1000, true},
        {"out below", 0x400, false},       {"out above", 0x4000, false},
    };
    for (int32_t w : {800, 640}) {
        const int32_t h = w == 800 ? 600 : 480;
        UseScreen(w, h);
        for (const SlideCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(w));
            StartSlide(c.state, w, h);
            ASSERT_GT(RunSlide(500), 0);
            const EffectSlot& r = g_EffectSlots[FX_PICTURE_A];
            EXPECT_EQ(g_EffectParams[FX_PARAM_CHARA_SLIDE_0].kind, 0);
            EXPECT_EQ(g_ResumeScript, 1);
            if (c.comesIn) {
                EXPECT_EQ(r.kind, 1);
                // The target must be met exactly. From x 0, steps of 16 reach 96 and then 112, so
                // the last step has to be cut short to land on 100.
                EXPECT_EQ((std::vector<int32_t>{r.p0, r.p1, r.p2, r.p3, r.p4, r.p5}),
                          (std::vector<int32_t>{100, 50, 0, 0, 96, 200}));
            } else {
                EXPECT_EQ(r.kind, 0);
            }
        }
    }
}

// Moving right stops at the screen's right edge, then narrows.
TEST_F(CharaLayersTest, SlideOutRightStopsAtTheScreenEdge) {
    for (int32_t w : {800, 640}) {
        UseScreen(w, w == 800 ? 600 : 480);
        // State 0x40 makes no use of the height passed here, so 600 serves both widths.
        StartSlide(0x40, w, 600);
        while (g_EffectParams[FX_PARAM_CHARA_SLIDE_0].kind == 0x40) {
            UpdateCharaSlides();
            // The picture is 96 wide while it moves, so this checks its right edge after each
            // update.
            ASSERT_LE(g_EffectSlots[FX_PICTURE_A].p0 + 96, w);
        }
        EXPECT_EQ(g_EffectParams[FX_PARAM_CHARA_SLIDE_0].kind, 0x80);
        // The stop is at 704 or 544. Neither is a whole number of 16-pixel steps from 100, so the
        // last step is shortened.
        EXPECT_EQ(g_EffectSlots[FX_PICTURE_A].p0, w - 96) << w;
    }
}

TEST_F(CharaLayersTest, SlidesThatCannotArriveEndAtOnce) {
    struct Case {
        const char* name;
        int32_t state;
        int32_t step;
        int32_t kind; // the moved record's kind after
    };
    const Case cases[] = {
        {"step 0 coming in is placed", 0x2, 0, 1},
        {"negative step going out is hidden", 0x8, -8, 0},
        {"step 0 from above is placed and shown", 0x1000, 0, 1},
        {"a state no slide has ends where it is", 5, 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSlide(c.state, 800, 600);
        // StartSlide has just set the step to 16, so the case's own value has to be written after
        // it.
        g_EffectParams[FX_PARAM_CHARA_SLIDE_0].speed = c.step;
        // With a limit of 1, this passes only if the very first update ends the slide.
        EXPECT_EQ(RunSlide(1), 1);
        EXPECT_EQ(g_EffectSlots[FX_PICTURE_A].kind, c.kind);
        EXPECT_EQ(g_EffectParams[FX_PARAM_CHARA_SLIDE_0].kind, 0);
        EXPECT_EQ(g_ResumeScript, 1);
    }
    // Effect 200 with no slide at all ends instead of waiting.
    g_ActiveEffect = ACTIVE_EFFECT_CHARA_SLIDES;
    g_ResumeScript = 0;
    EXPECT_EQ(RunSlide(1), 1);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(CharaLayersTest, HugeStepsHoldTheFieldsInRange) {
    StartSlide(0x40, 800, 600);
    // Adding this step to x 100 does not fit a 32-bit integer, and signed overflow is undefined in
    // C++. The slide is still expected to end hidden, within four updates.
    g_EffectParams[FX_PARAM_CHARA_SLIDE_0].speed = INT32_MAX;
    EXPECT_GT(RunSlide(4), 0);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_A].kind, 0);
}

} // namespace

// Animation slots and parts animations: every slot mode stepped on the manual clock, raw
// frames read from a kit-made "data05.odn" into the overlay mask, the parts animations of the
// draw records as the compositor steps them, the commands that drive both, and the counters
// a save keeps.
#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/pictures.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "render/animation.h"
#include "render/compose.h"
#include "render/effect_engine.h"
#include "render/effect_services.h"
#include "save/save_codec.h"
#include "script/dispatch.h"
#include "tests/compose_fixture.h"
#include "tools/kit/data05_archive.h"
#include "tools/kit/save_file.h"
#include "tools/kit/screen_file.h"
#include "tools/kit/sound_archive.h"

namespace {

// The byte that fills raw frame n of the fixture's "data05.odn".
uint8_t RawByte(int32_t n) {
    // Raw frames 1 to 4 become 30, 40, 50 and 60. None of these is 0 or 7, the values the tests
    // put in the mask beforehand, so one byte tells whether a frame was loaded and which one.
    return static_cast<uint8_t>(20 + 10 * n);
}

// Sprite n of the fixture: a screen-size picture of one colour, half covered.
KitPicture FixtureSprite(int32_t n) {
    // Sprites 0 to 3 get the first bytes 10, 50, 90 and 130, so a picture taken from the wrong
    // entry shows up in a comparison. Alpha is 255 in the left half and 0 in the right.
    return KitMakePicture(FIX_W, FIX_H, [n](int32_t x, int32_t, uint8_t* p) {
        p[0] = static_cast<uint8_t>(40 * n + 10);
        p[1] = static_cast<uint8_t>(200 - 30 * n);
        p[2] = static_cast<uint8_t>(17 * n);
        p[3] = x < FIX_W / 2 ? 255 : 0;
    });
}

// A seed whose first draw is `value`.
uint32_t SeedGiving(int value) {
    // Tries seeds upward from 0 and leaves the generator one draw on, so a caller must pass the
    // result to SRand again before the code under test draws. The search ends only for a value
    // that some seed gives first.
    for (uint32_t seed = 0;; ++seed) {
        SRand(seed);
        if (Rand() == value) {
            return seed;
        }
    }
}

// Fixture with four sprites in "data01.odn" and a "data05.odn" that holds two sprites followed by
// four raw frames. The slots are global, so they are cleared before and after a test. Tests fill a
// slot, advance the manual clock and step the slots by hand.
class AnimationTest : public ComposeFixture {
  protected:
    void SetUp() override {
        ComposeFixture::SetUp();
        ClearAnimationSlots();
        std::string error;
        std::vector<std::string> sprites;
        for (int32_t n = 0; n < 4; ++n) {
            sprites.push_back(KitEncodeColourAlpha(FixtureSprite(n)));
        }
        ASSERT_TRUE(KitWriteArchiveB(dir_ / "data01.odn", sprites, &error, {FIX_W, FIX_H}))
            << error;
        // "data05.odn": two sprites (1502, 1503), then raw frames past them.
        const std::string content = KitBuildArchiveB(
            {KitEncodeColourAlpha(FixtureSprite(2)), KitEncodeColourAlpha(FixtureSprite(3))});
        std::vector<std::string> frames;
        // The index counts whole frames from the start of the file, so it depends on the size of
        // the sprite part and has to be known before the frames are made: each is filled by its
        // absolute index. Here the sprites fit into one frame's length, which gives 1.
        firstRaw_ = KitFirstRawFrame(content.size(), FIX_BYTES);
        for (int32_t k = 0; k < 4; ++k) {
            frames.push_back(std::string(FIX_BYTES, static_cast<char>(RawByte(firstRaw_ + k))));
        }
        ASSERT_TRUE(KitWriteFile(dir_ / "data05.odn",
                                 KitAppendRawFrames(content, frames, FIX_BYTES, nullptr), &error))
            << error;
        // Boxes are recorded for the tests to count. Clearing the record afterwards drops what was
        // there before, which matters where exactly one box is expected.
        MessageBoxRecord(true);
        MessageBoxClearRecorded();
    }
    void TearDown() override {
        ClearAnimationSlots();
        MessageBoxRecord(false);
        g_QuitRequest = 0;
        ComposeFixture::TearDown();
    }
    // Slot 0 with entries of 100 ms whose raw frames are the fixture's, from the first.
    AnimationSlot& FillSlot(int32_t mode, int32_t lastFrame, int32_t frame = 0) {
        // All entries are filled, those past the third repeating the last raw frame, so that an
        // index held to the table still finds a real frame. The step time is the current clock,
        // which makes the first step due 100 ms from now; a test that sets the clock must do so
        // before this call. The pause is left to the caller.
        AnimationSlot& slot = g_AnimationSlots[0];
        for (int32_t k = 0; k < ANIMATION_FRAME_COUNT; ++k) {
            slot.frames[k].duration = 100;
            slot.frames[k].rawFrame = firstRaw_ + std::min(k, 3);
        }
        slot.mode = mode;
        slot.lastFrame = lastFrame;
        slot.frame = frame;
        slot.stepTime = static_cast<int32_t>(TimeGetTime());
        return slot;
    }
    int32_t firstRaw_ = 0;
};

// Each case lists the frame and mode expected after every 100 ms. The raw modes load the entry the
// slot stood on before the step, so "raw loop" reaches frame 1 with entry 0 in the mask. The last
// frame differs too: "loop" with 3 shows frame 3 before going to 0, while "raw loop" with 3 goes
// from 2 straight to 0. A pause of 250 is still running at 100 and 200 ms and ends on the step at
// 300.
TEST_F(AnimationTest, EachSlotModeStepsItsFrames) {
    struct Step {
        int32_t frame, mode;
        int32_t rawLoaded; // entry whose raw frame reached the mask, or -1
    };
    struct Case {
        const char* name;
        int32_t mode, lastFrame, frame, pause;
        std::vector<Step> steps; // one per 100 ms
        bool pauseDrawn;
    } cases[] = {
        {"loop",
         0x1,
         3,
         0,
         0,
         {{1, 0x1, -1}, {2, 0x1, -1}, {3, 0x1, -1}, {0, 0x1, -1}, {1, 0x1, -1}},
         false},
        {"once", 0x2, 2, 0, 0, {{1, 0x2, -1}, {2, 0x2, -1}, {0, 0x4, -1}}, true},
        {"pause", 0x4, 2, 1, 250, {{1, 0x4, -1}, {1, 0x4, -1}, {0, 0x2, -1}}, false},
        {"raw loop",
         0x100,
         3,
         0,
         0,
         {{1, 0x100, 0}, {2, 0x100, 1}, {0, 0x100, 2}, {1, 0x100, 0}},
         false},
        {"raw once", 0x200, 2, 0, 0, {{1, 0x200, 0}, {2, 0x200, 1}, {0, 0x400, 2}}, true},
        {"raw run", 0x800, 1, 0, 0, {{1, 0x800, 0}, {0, 0x1000, 1}}, false},
        {"raw wait", 0x1000, 1, 1, 150, {{1, 0x1000, -1}, {0, 0x200, -1}}, false},
        {"no listed bit", 0x8, 3, 2, 300, {{2, 0x8, -1}, {2, 0x8, -1}, {2, 0x8, -1}}, false},
    };
    // A first draw of 16384 gives a pause of 1532 ms, far from the 0 that the play-once cases
    // start with, so a pause that was not drawn is noticed.
    const uint32_t seed = SeedGiving(16384);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationSlot& slot = FillSlot(c.mode, c.lastFrame, c.frame);
        slot.pause = c.pause;
        // Seeded again for each case, because a case that draws its pause uses up a value and
        // would shift the next one.
        SRand(seed);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            // With the mask at 0 before each step, a frame left over from the step before cannot
            // pass for a new one, and -1 in the table can be checked as 0.
            std::memset(g_OverlayMask, 0, FIX_BYTES);
            ClockAdvance(100);
            StepAnimationSlots();
            EXPECT_EQ(slot.frame, c.steps[i].frame);
            EXPECT_EQ(slot.mode, c.steps[i].mode);
            const int32_t raw = c.steps[i].rawLoaded;
            EXPECT_EQ(g_OverlayMask[0], raw < 0 ? 0 : RawByte(firstRaw_ + raw));
            EXPECT_EQ(g_OverlayMask[FIX_BYTES - 1], g_OverlayMask[0]) << "a whole frame";
        }
        // Only the play-once modes draw a new pause when they end. "raw run" also changes into a
        // waiting mode, 0x1000, but keeps the pause it was given.
        EXPECT_EQ(slot.pause, c.pauseDrawn ? AnimationPause(16384) : c.pause);
        std::memset(&slot, 0, sizeof slot);
    }
}

// The two ends and the middle of the generator's range: 0 gives 32, 32767 gives 3032, and 16384
// gives 1532, halfway between. The pause is then checked in use, to the millisecond.
TEST_F(AnimationTest, RandomPausesLieBetween32And3032Ms) {
    struct Case {
        int r;
        int32_t pause;
    } cases[] = {{0, 32}, {32767, 3032}, {16384, 1532}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(AnimationPause(c.r), c.pause);
        // Drawn by a play-once slot at its end, and waited out in full.
        AnimationSlot& slot = FillSlot(0x2, 0);
        // The slot has last frame 0, so its first step already ends the play and draws the pause.
        // The seed is set just before that step, since finding it leaves the generator elsewhere.
        SRand(SeedGiving(c.r));
        ClockAdvance(100);
        StepAnimationSlots();
        ASSERT_EQ(slot.mode, 0x4);
        EXPECT_EQ(slot.pause, c.pause);
        // One millisecond short of the pause the slot must still wait, and the next one ends it.
        // With a pause of 32 this happens 32 ms after the step, although the entry lasts 100 ms:
        // the wait is measured by the pause alone.
        ClockAdvance(static_cast<uint32_t>(c.pause) - 1);
        StepAnimationSlots();
        EXPECT_EQ(slot.mode, 0x4);
        ClockAdvance(1);
        StepAnimationSlots();
        EXPECT_EQ(slot.mode, 0x2);
    }
}

TEST_F(AnimationTest, SlotsStepAcrossTheClockWrapAndOutOfRangeIndexes) {
    // The step time just before the wrap: the next frame is due 100 ms later, past it.
    ClockSetManual(0xFFFFFFF0u);
    // The clock starts 16 ms before the wrap, so after 50 ms it reads 34 and after 100 ms it reads
    // 84. The elapsed time has to come from a wrapping difference; comparing the readings
    // themselves would put the new time before the old one.
    AnimationSlot& slot = FillSlot(0x1, 3);
    ClockAdvance(50);
    StepAnimationSlots();
    EXPECT_EQ(slot.frame, 0) << "not due yet";
    ClockAdvance(50);
    StepAnimationSlots();
    EXPECT_EQ(slot.frame, 1);
    // Indexes from a save or a script beyond the 32 frames read the last one.
    slot.frame = 1000;
    // Frame 1000 and last frame 77 are both taken as 31, so the slot counts as standing on its
    // last frame and goes back to 0. Further down, frame -5 is taken as 0 and steps to 1.
    slot.lastFrame = 77;
    slot.mode = 0x100;
    ClockAdvance(100);
    StepAnimationSlots();
    EXPECT_EQ(slot.frame, 0) << "the last frame index itself restarts the raw loop";
    slot.frame = -5;
    ClockAdvance(100);
    StepAnimationSlots();
    EXPECT_EQ(slot.frame, 1);
}

TEST_F(AnimationTest, RawFramesComeFromTheKitArchiveIntoTheMaskOnly) {
    // The kit's archive keeps its sprites readable and puts the frames at whole-frame offsets.
    std::string bytes, report, error;
    ASSERT_TRUE(KitReadFile(dir_ / "data05.odn", &bytes, &error)) << error;
    // One frame's length holds the sprites and their padding, and the four raw frames follow, so
    // the file is exactly a whole number of frames long.
    EXPECT_EQ(bytes.size(), (static_cast<size_t>(firstRaw_) + 4) * FIX_BYTES);
    // Picture 1503 is the second entry of "data05.odn". Reading it back shows that the frames
    // appended behind the sprites do not disturb the archive's index.
    LoadSpritePicture(1503, g_PictureB, g_PictureBMask, FIX_W, FIX_H);
    EXPECT_EQ(Frame(g_PictureB, g_PictureB + FIX_BYTES), LayerOf(FixtureSprite(3)));
    ASSERT_TRUE(KitListData05(bytes, FIX_W, FIX_H, &report, &error)) << error;
    EXPECT_NE(report.find("sprites 1502..1503"), std::string::npos) << report;
    EXPECT_NE(report.find("raw " + std::to_string(firstRaw_ + 3) +
                          " offset=" + std::to_string((firstRaw_ + 3) * FIX_BYTES)),
              std::string::npos)
        << report;

    // A frame the file does not hold whole leaves the mask as it was; a missing archive is
    // reported once and the mask stays too.
    AnimationSlot& slot = FillSlot(0x100, 3);
    // One past the last of the four raw frames. The mask is filled with 7 to show that nothing is
    // written, yet the slot still moves on to frame 1: a failed load does not hold up the
    // animation.
    slot.frames[0].rawFrame = firstRaw_ + 4;
    std::memset(g_OverlayMask, 7, FIX_BYTES);
    ClockAdvance(100);
    StepAnimationSlots();
    EXPECT_EQ(g_OverlayMask[0], 7);
    EXPECT_EQ(slot.frame, 1);
    // The slot now stands on frame 1, whose raw frame the file did hold, so the only thing wrong
    // is the missing archive. The single recorded box also proves that the frame past the end was
    // passed over without a report.
    std::filesystem::remove(dir_ / "data05.odn");
    ClockAdvance(100);
    StepAnimationSlots();
    EXPECT_EQ(g_OverlayMask[0], 7);
    ASSERT_EQ(MessageBoxRecorded().size(), 1u);
    EXPECT_NE(MessageBoxRecorded()[0].text.find("0x18947805"), std::string::npos);
}

// The second argument picks the mode: 1 loops (0x1), 0 plays once (0x2), and other values give
// 0x8. It is also stored as the pause unchanged, even when negative. A third argument other than 0
// moves the bit up by eight, as from 0x1 to 0x100, and makes the command load the overlay picture.
TEST_F(AnimationTest, StartAnimeArgumentsChooseTheModeBits) {
    struct Case {
        int32_t slot, mode, flag;
        int32_t bits, pause;
        bool loadsPicture;
    } cases[] = {
        {0, 1, 0, 0x1, 1, false},   {1, 0, 0, 0x2, 0, false},  {2, 300, 0, 0x8, 300, false},
        {3, 1, 1, 0x100, 1, true},  {4, 0, 2, 0x200, 0, true}, {0, 250, 1, 0x800, 250, true},
        {0, -7, 0, 0x8, -7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << ", " << c.mode << ", " << c.flag);
        AnimationSlot& slot = g_AnimationSlots[c.slot];
        // Values the command has to change are set wrong first: the frame to 5, the overlay to
        // zeros and the effect record's kind to 0. Without this the checks could pass on what an
        // earlier case left behind.
        slot.frame = 5;
        slot.frames[0].rawFrame = 2; // the overlay picture: background 2
        std::memset(g_OverlayImage, 0, FIX_BYTES);
        g_EffectSlots[11].kind = 0;
        EXPECT_EQ(RunCommandForTest("StartAnime", {c.slot, c.mode, c.flag}), CMD_YIELD);
        EXPECT_EQ(slot.mode, c.bits);
        EXPECT_EQ(slot.pause, c.pause);
        EXPECT_EQ(slot.frame, 0);
        EXPECT_EQ(g_EffectSlots[11].kind, 1);
        EXPECT_EQ(Frame(g_OverlayImage, g_OverlayImage + FIX_BYTES) ==
                      LayerOf(FixtureBackground(2)),
                  c.loadsPicture);
        EXPECT_EQ(RunCommandForTest("StopAnime", {c.slot}), CMD_YIELD);
        EXPECT_EQ(slot.mode, 0);
        EXPECT_EQ(slot.frames[0].rawFrame, 0) << "the whole slot is cleared";
    }
    // Slots outside 0-4 do nothing.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(g_AnimationSlots),
                                      reinterpret_cast<uint8_t*>(g_AnimationSlots + 5));
    // The slots are compared byte by byte with a copy taken after the loop, so a stray write to
    // any field of the five slots is seen. The kind set to 0 shows that a refused StartAnime does
    // not switch on the overlay record either.
    g_EffectSlots[11].kind = 0;
    for (int32_t bad : {-1, 5, 1 << 30}) {
        EXPECT_EQ(RunCommandForTest("StartAnime", {bad, 1, 1}), CMD_YIELD);
        EXPECT_EQ(RunCommandForTest("StopAnime", {bad}), CMD_YIELD);
        EXPECT_EQ(RunCommandForTest("LoadAnimeFile", {0, bad, 3}), CMD_CONTINUE);
    }
    EXPECT_EQ(g_EffectSlots[11].kind, 0);
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), reinterpret_cast<uint8_t*>(g_AnimationSlots)));
}

TEST_F(AnimationTest, ARawFrameSlotAnimatesTheMaskedFadePicture) {
    std::string error;
    // The third argument of "%SetFile" chooses the entry, and the first is its raw frame. Three
    // entries are set, which is enough for a raw loop whose last frame is 3.
    ASSERT_TRUE(KitWriteScreenFile(dir_ / "data06.odn",
                                   "@section 0\n@section 1\n%SetFile(" + std::to_string(firstRaw_) +
                                       ",100,0);%SetFile(" + std::to_string(firstRaw_ + 1) +
                                       ",100,1);%SetFile(" + std::to_string(firstRaw_ + 2) +
                                       ",100,2);\n",
                                   &error))
        << error;
    EXPECT_EQ(RunCommandForTest("LoadAnimeFile", {1, 2, 40}), CMD_CONTINUE);
    AnimationSlot& slot = g_AnimationSlots[2];
    EXPECT_EQ(slot.scriptValue, 1);
    EXPECT_EQ(slot.lastFrame, 31) << "clamped to the frame table";
    EXPECT_EQ(slot.frames[1].rawFrame, firstRaw_ + 1);
    EXPECT_EQ(slot.frames[1].reserved, 0);
    // Set down from 31 so that the loop runs over entries 0, 1 and 2 alone. The raw loop restarts
    // on reaching the last frame, and entry 3 was not given by the script.
    slot.lastFrame = 3;
    // The fade picture shown through its mask; the slot loads the frames into the mask. The
    // first frame's raw-frame word names the background that becomes the fade picture, here
    // background 1 (so the first raw frame is entry 1 of the fixture).
    ASSERT_EQ(firstRaw_, 1);
    g_EffectSlots[FX_FADE_PICTURE] = EffectSlot{};
    g_EffectSlots[FX_FADE_PICTURE].id = 1;
    g_EffectSlots[FX_FADE_PICTURE].kind = 1;
    g_EffectSlots[FX_FADE_PICTURE].level = 255;
    g_EffectSlots[FX_BACKGROUND].id = 0;
    g_EffectSlots[FX_BACKGROUND].kind = 1;
    g_EffectSlots[FX_BACKGROUND].level = 255;
    std::memcpy(g_BackgroundBuffer, LayerOf(FixtureBackground(0)).data(), FIX_BYTES);
    RunCommandForTest("StartAnime", {2, 1, 1});
    // Each frame blends over what the last one left.
    Frame expected(FIX_BYTES, 0);
    // Four rounds over three entries: the fourth must show the first raw frame again. The masks
    // are therefore 30, 40, 50 and 30. Stepping comes before composing, because the step puts into
    // the mask the frame that the compositor then blends through.
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ClockAdvance(100);
        StepAnimationSlots();
        ComposeFrameNow();
        RefBlend(expected, LayerOf(FixtureBackground(0)), 255);
        RefBlendMasked(expected, LayerOf(FixtureBackground(1)),
                       Frame(FIX_BYTES, RawByte(firstRaw_ + k % 3)), 255);
        EXPECT_TRUE(FrameMatches(expected, "raw-frame-" + std::to_string(k)));
    }
}

// Adds helpers for animations that advance by composed frames rather than by the clock. A draw
// record holds the play state, with its `speed` field as the current frame index, while the
// definition holds the frames, the tick counter and the ticks per frame. Record A plays definition
// 0 and record B definition 1.
class PartsAnimationTest : public AnimationTest {
  protected:
    // Definition `d` of `count` frames: frame k shows fixture sprite k % 4 at (k, 2k).
    void Define(int32_t d, int32_t count, int32_t ticks) {
        // The arguments are picture, frame index, ticks, x and y, then the rest of the rectangle.
        // The ticks belong to the whole definition, so the same value is passed with each frame.
        // SetPartsAnimationCount takes the count first and the definition second, the reverse of
        // SetPartsAnimationFrame.
        for (int32_t k = 0; k < count; ++k) {
            const int32_t args[9] = {k % 4, k, ticks, k, 2 * k, 0, 0, FIX_W, FIX_H};
            SetPartsAnimationFrame(d, args);
        }
        SetPartsAnimationCount(count, d);
    }
    EffectSlot& Play(int32_t record, int32_t kind) {
        EffectSlot& r = g_EffectSlots[record];
        // The record is reset first so that `speed` is 0 and the animation begins at its first
        // frame, whatever an earlier play left in it.
        r = EffectSlot{};
        r.id = 1;
        r.level = 255;
        r.kind = kind;
        return r;
    }
};

TEST_F(PartsAnimationTest, APlayOnceAnimationResumesTheScriptOnItsEighthFrame) {
    Define(0, 4, 2);
    EffectSlot& record = Play(FX_PICTURE_A, PARTS_PLAY_ONCE);
    ASSERT_EQ(RunCommandForTest("Anime_Wait", {0}), CMD_CONTINUE);
    // Four frames of two ticks make eight composed frames: the 1st and 2nd show frame 0, the 7th
    // and 8th frame 3. The resume flag is checked before each composition, so a script that
    // resumes too early fails at the exact frame.
    for (int32_t composed = 1; composed <= 8; ++composed) {
        SCOPED_TRACE(composed);
        const int32_t shown = (composed - 1) / 2;
        EXPECT_EQ(g_ResumeScript, 0);
        ComposeFrameNow();
        EXPECT_EQ(record.p0, shown) << "the frame's rectangle";
        EXPECT_EQ(record.p1, 2 * shown);
        EXPECT_EQ(g_PartsAnimationOutputs[0].picture, shown);
        EXPECT_EQ(g_PartsAnimationOutputs[0].image, g_PictureA);
        EXPECT_EQ(Frame(g_PictureA, g_PictureA + FIX_BYTES), LayerOf(FixtureSprite(shown)));
    }
    EXPECT_EQ(g_ResumeScript, 1);
    EXPECT_EQ(record.kind, PARTS_PLAY_DONE);
    // A finished play leaves the index at the frame count, one past the last frame. Code that
    // reads the index later must not use it to look up a frame unchecked.
    EXPECT_EQ(record.speed, 4);
    // Finished, it no longer steps.
    ComposeFrameNow();
    EXPECT_EQ(record.speed, 4);
}

// The render thread can play a short animation out between "Anime_Srart" and "Anime_Wait"
// (its end resumes the script before the wait): the wait then goes on at once instead of
// waiting for an end that has passed.
TEST_F(PartsAnimationTest, AWaitForAnAnimationThatHasAlreadyEndedGoesOnAtOnce) {
    Define(0, 2, 1);
    EffectSlot& record = Play(FX_PICTURE_A, PARTS_PLAY_ONCE);
    // Set by hand to stand for a running script. The two compositions below play out both one-tick
    // frames before the wait is issued.
    g_ResumeScript = 1;
    ComposeFrameNow();
    ComposeFrameNow();
    ASSERT_EQ(record.kind, PARTS_PLAY_DONE);
    EXPECT_EQ(RunCommandForTest("Anime_Wait", {0}), CMD_CONTINUE);
    EXPECT_EQ(g_ResumeScript, 1) << "the script goes on";
    EXPECT_EQ(g_EffectSlots[FX_PARTS_WAIT].kind, 0) << "no wait is armed";
    // A record that never played has nothing to wait for either.
    Play(FX_PICTURE_B, 0);
    EXPECT_EQ(RunCommandForTest("Anime_Wait", {1}), CMD_CONTINUE);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(PartsAnimationTest, ALoopingAnimationStartsAgainAndNeverResumes) {
    Define(1, 3, 1);
    EffectSlot& record = Play(FX_PICTURE_B, PARTS_PLAY_LOOP);
    // Cleared so that a resume by mistake would be seen; the seven compositions pass the end
    // twice.
    g_ResumeScript = 0;
    std::vector<int32_t> frames;
    for (int i = 0; i < 7; ++i) {
        ComposeFrameNow();
        frames.push_back(record.speed);
    }
    // The index is read after each composition and so already names the next frame: the 3rd
    // composition shows frame 2 and leaves 0.
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(record.kind, PARTS_PLAY_LOOP);
    EXPECT_EQ(g_ResumeScript, 0);
    EXPECT_EQ(g_PartsAnimationOutputs[1].mask, g_PictureBMask);
}

// Played out, 20 frames of three ticks would take 60 compositions. The click comes after the first
// and sets the index to 19, but the last frame still has to run out before the script resumes.
TEST_F(PartsAnimationTest, AClickMovesTheAwaitedAnimationToItsLastFrame) {
    Define(0, 20, 3);
    EffectSlot& record = Play(FX_PICTURE_A, PARTS_PLAY_ONCE);
    RunCommandForTest("Anime_Wait", {0});
    ComposeFrameNow();
    EXPECT_TRUE(CompleteEffectOnClick());
    EXPECT_EQ(record.speed, 19);
    int32_t composed = 0;
    // The limit of 10 turns an animation that never ends into a failed count instead of a test
    // that hangs.
    while (g_ResumeScript == 0 && composed < 10) {
        ComposeFrameNow();
        ++composed;
    }
    // The tick counter runs on from before the click: two more ticks end the last frame.
    EXPECT_EQ(composed, 2);
    EXPECT_EQ(record.kind, PARTS_PLAY_DONE);
}

TEST_F(PartsAnimationTest, CountsFramesAndTicksOutsideTheirRangesAreHeldIn) {
    // Ticks per frame <= 0 advance every composed frame.
    Define(0, 3, 0);
    EffectSlot& record = Play(FX_PICTURE_A, PARTS_PLAY_ONCE);
    g_ResumeScript = 0;
    // With 0 ticks per frame, three frames last exactly three compositions, the same as with 1.
    for (int i = 0; i < 3; ++i) {
        ComposeFrameNow();
    }
    EXPECT_EQ(g_ResumeScript, 1);
    // Frames and counts clamp to the 127 entries; other definitions do nothing.
    const int32_t far[9] = {3, 5000, 1, 7, 8, 0, 0, FIX_W, FIX_H};
    // Index 5000 lands in entry 126, the last, and -9 in entry 0. The x values 7 and 9 show which
    // call wrote where.
    SetPartsAnimationFrame(2, far);
    EXPECT_EQ(g_PartsAnimations[2].frames[126].x, 7);
    const int32_t below[9] = {2, -9, 1, 9, 9, 0, 0, FIX_W, FIX_H};
    SetPartsAnimationFrame(2, below);
    EXPECT_EQ(g_PartsAnimations[2].frames[0].x, 9);
    SetPartsAnimationCount(1000, 2);
    EXPECT_EQ(g_PartsAnimations[2].frameCount, 127);
    SetPartsAnimationCount(-4, 2);
    EXPECT_EQ(g_PartsAnimations[2].frameCount, 0);
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(g_PartsAnimations),
                                      reinterpret_cast<uint8_t*>(g_PartsAnimations + 3));
    // There are three definitions, so 3 is the first index past them. All four functions are
    // called with each bad index, and the byte copy shows that none of them wrote to the table.
    for (int32_t d : {-1, 3, 1 << 30}) {
        SetPartsAnimationFrame(d, far);
        SetPartsAnimationCount(5, d);
        EXPECT_EQ(StepPartsAnimation(record, d, g_PictureA, g_PictureAMask), 0);
        GetPartsAnimationLastFrame(d, record);
    }
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), reinterpret_cast<uint8_t*>(g_PartsAnimations)));
    // A frame index from a save far past the table reads its last entry.
    record.kind = PARTS_PLAY_LOOP;
    // The count of definition 2 is 0 by now and the index far above it. The step reads entry 126
    // and then, since the record loops, puts the index back to 0.
    record.speed = 1 << 30;
    g_PartsAnimations[2].frames[126].picture = 1;
    EXPECT_EQ(StepPartsAnimation(record, 2, g_PictureA, g_PictureAMask), 1);
    EXPECT_EQ(record.speed, 0);
}

TEST_F(PartsAnimationTest, TheScriptCommandsSetUpAndStartTheDrawRecords) {
    std::string error;
    // "%Anime_SetFrame" names no definition. Its frames go to the one that belongs to the draw
    // slot given to "Anime_Setup", here 1, which is why section 2 fills definition 1.
    ASSERT_TRUE(KitWriteScreenFile(dir_ / "data06.odn",
                                   "@section 0\n@section 1\n@section 2\n"
                                   "%Anime_SetFrame(3,0,2,10,20,1,2,300,200);"
                                   "%Anime_SetFrame(1,1,2,11,21,1,2,300,200);\n",
                                   &error))
        << error;
    EXPECT_EQ(RunCommandForTest("Anime_Setup", {1, 2, 44}), CMD_YIELD);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_B].id, 44);
    EXPECT_EQ(g_PartsAnimationOutputs[1].section, 2);
    EXPECT_EQ(g_PartsAnimations[1].frames[0].picture, 3);
    EXPECT_EQ(g_PartsAnimations[1].frames[1].y, 21);
    EXPECT_EQ(g_PartsAnimations[1].ticksPerFrame, 2);
    // A leftover index of 9, past the two frames, which the start command must set back to 0. Its
    // second argument chooses the play: 0 for once, 1 for looping; the third is the frame count.
    g_EffectSlots[FX_PICTURE_B].speed = 9;
    EXPECT_EQ(RunCommandForTest("Anime_Srart", {1, 0, 2}), CMD_YIELD);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_B].kind, PARTS_PLAY_ONCE);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_B].speed, 0);
    EXPECT_EQ(g_PartsAnimations[1].frameCount, 2);
    EXPECT_EQ(RunCommandForTest("Anime_Srart", {0, 1, 5}), CMD_YIELD);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_A].kind, PARTS_PLAY_LOOP);
    // Draw slots other than 0 and 1 bind nothing.
    for (int32_t bad : {2, -1}) {
        // The record that draw slot 2 would reach by plain addition. Its id must stay 0 instead of
        // becoming 45, and definition 2 must not receive the section's frames.
        g_EffectSlots[FX_PICTURE_A + 2].id = 0;
        EXPECT_EQ(RunCommandForTest("Anime_Setup", {bad, 2, 45}), CMD_YIELD);
    }
    EXPECT_EQ(g_PartsAnimations[2].frames[0].picture, 0);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_A].id, 0);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_A + 2].id, 0);
}

TEST_F(PartsAnimationTest, CountersRoundTripThroughASaveAndAreCheckedOnTheWayBack) {
    // The values differ between fields and definitions, so a swapped or shifted counter shows.
    // They also include the largest count, 127, and a negative tick length, which must come back
    // as it was.
    g_PartsAnimations[0] = PartsAnimation{1, 4, 2, 0, {}};
    g_PartsAnimations[1] = PartsAnimation{0, 127, -3, 9, {}};
    g_PartsAnimations[2] = PartsAnimation{5, 6, 7, 8, {}};
    SaveRecord record{};
    SavePartsAnimationState(record.partsCounters);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeSave(record, false, &bytes));
    SaveRecord back{};
    bool slotFile = true;
    ASSERT_TRUE(DecodeSave(bytes.data(), bytes.size(), &back, &slotFile));
    ClearAnimationSlots();
    LoadPartsAnimationState(back.partsCounters);
    const int32_t want[3][4] = {{1, 4, 2, 0}, {0, 127, -3, 9}, {5, 6, 7, 8}};
    for (int d = 0; d < 3; ++d) {
        const PartsAnimation& p = g_PartsAnimations[d];
        EXPECT_EQ((std::vector<int32_t>{p.tick, p.frameCount, p.ticksPerFrame, p.extra}),
                  std::vector<int32_t>(want[d], want[d] + 4))
            << d;
    }
    // Counts a file cannot hold are clamped to the table.
    back.partsCounters[0].frameCount = 900;
    // A count of 900 becomes 127, while a count of -2 and a tick of -50 become 0. The load has to
    // do this itself, since the values come from a file and are later used with the frame table.
    back.partsCounters[1].frameCount = -2;
    back.partsCounters[2].tick = -50;
    LoadPartsAnimationState(back.partsCounters);
    EXPECT_EQ(g_PartsAnimations[0].frameCount, 127);
    EXPECT_EQ(g_PartsAnimations[1].frameCount, 0);
    EXPECT_EQ(g_PartsAnimations[2].tick, 0);
}

TEST(Data05Kit, RawFramesAppendedPastTheMusicLeaveItReadable) {
    std::string ogg, music, error;
    ASSERT_TRUE(KitEncodeVorbis(KitTones({440, 660}, 0.2, 2), 0.3f, &ogg, &error)) << error;
    ASSERT_TRUE(KitBuildSoundArchive(KIT_SOUND_MUSIC, {ogg, ogg}, &music, &error)) << error;
    constexpr size_t FRAME = 64 * 48 * 3;
    int32_t first = -1;
    // A frame is 64 * 48 * 3 = 9216 bytes. The second one is given just ten bytes, so it must be
    // filled up with zeros to keep the file a whole number of frames long.
    const std::string both = KitAppendRawFrames(
        music, {std::string(FRAME, '\x11'), std::string(10, '\x22')}, FRAME, &first);
    EXPECT_EQ(first, KitFirstRawFrame(music.size(), FRAME));
    EXPECT_GE(static_cast<size_t>(first) * FRAME, music.size()) << "past the music";
    ASSERT_EQ(both.size(), (static_cast<size_t>(first) + 2) * FRAME) << "whole frames";
    EXPECT_EQ(both.substr(0, music.size()), music);
    EXPECT_EQ(both[static_cast<size_t>(first) * FRAME], '\x11');
    EXPECT_EQ(both[(static_cast<size_t>(first) + 1) * FRAME + 10], '\0')
        << "a short frame is padded";
    // Listing the archive with and without the frames must give the same text: the music reader
    // has to stop at its own content and not take the appended frames as part of the last entry.
    std::string before, after;
    ASSERT_TRUE(KitListSoundArchive(music, &before, &error)) << error;
    ASSERT_TRUE(KitListSoundArchive(both, &after, &error)) << error;
    EXPECT_EQ(after, before);
    EXPECT_EQ(KitData05ContentBytes(both), KitData05ContentBytes(music));
    std::string report;
    ASSERT_TRUE(KitListData05(both, 64, 48, &report, &error)) << error;
    // Searching backwards from position 0 can match at the very start alone, so this checks how
    // the report begins.
    EXPECT_EQ(report.rfind("music entries=2 ", 0), 0u) << report;
    EXPECT_NE(report.find("raw " + std::to_string(first + 1) + " "), std::string::npos) << report;
    EXPECT_FALSE(KitListData05(both, 0, 48, &report, &error));
}

TEST(SavePrinter, ShowsTheAnimationSlotsAndTheCountersAndReadsItsTextBack) {
    KitSave save = KitEmptySave(false);
    // A slot is 6 words followed by 32 entries of 9 words, 294 in all, so word 294 is the first of
    // slot 1. Its entries begin at 6, 15 and 24, and words 6 and 8 of an entry are the two numbers
    // printed as "90/4". The printer lists entries up to and including the last frame: three for
    // last=2, one for last=0.
    const size_t slot1 = 6 + 32 * 9; // words of a slot
    const std::pair<size_t, int64_t> words[] = {
        {slot1 + 0, 2},       {slot1 + 3, 0x100},  {slot1 + 4, 300},     {slot1 + 5, 2},
        {slot1 + 6 + 6, 90},  {slot1 + 6 + 8, 4},  {slot1 + 15 + 6, 80}, {slot1 + 15 + 8, 5},
        {slot1 + 24 + 6, 70}, {slot1 + 24 + 8, 6},
    };
    for (const auto& [index, value] : words) {
        ASSERT_TRUE(KitSetSaveValue(&save, "AnimationSlot", index, value));
    }
    for (size_t i = 0; i < 4; ++i) {
        // Each definition has four counters, so words 8 to 11 belong to definition 2 and receive
        // 10 to 13.
        ASSERT_TRUE(KitSetSaveValue(&save, "parts_animation_counters", 8 + i, 10 + i));
    }
    const std::string text = KitPrintSave(save, "");
    EXPECT_NE(text.find("# anime slot=1 frame=2 step=0 section=0 mode=0x100 pause=300 last=2 "
                        "frames=90/4,80/5,70/6\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("# anime slot=0 frame=0 step=0 section=0 mode=0x0 pause=0 last=0 "
                        "frames=0/0\n"),
              std::string::npos);
    EXPECT_NE(text.find("# parts definition=2 tick=10 count=11 ticks=12 extra=13\n"),
              std::string::npos);
    KitSave parsed;
    std::string error;
    // Printing the parsed save must give the same text again, which shows that the "#" lines do
    // not upset the parser and that no value set above is lost.
    ASSERT_TRUE(KitParseSave(text, "", &parsed, &error)) << error;
    EXPECT_EQ(KitPrintSave(parsed, ""), text);
}

} // namespace

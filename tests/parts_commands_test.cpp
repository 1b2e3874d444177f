// The overlay picture's commands and the small parts commands: the records each leaves, the
// overlay's buffers, the fade at once or timed, and the waits that could not end.
#include <cstring>

#include "render/animation.h"
#include "render/compose.h"
#include "render/effect_engine.h"
#include "render/parts_commands.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "tests/compose_fixture.h"

namespace {

// Runs the script commands of the overlay picture and the small parts and checks the records,
// buffers and return values they leave. A timed command fills a motion record, names it in
// g_ActiveEffect and holds the script by clearing g_ResumeScript; UpdateEffect, stepped with the
// manual clock, then carries the motion until the active effect is 0 again. The overlay's pixel
// buffers are separate from its record: SetObjParts sizes them, and RebuildOverlayPicture makes
// them again from the record.
class PartsCommandsTest : public ComposeFixture {
  protected:
    static EffectSlot& Record(int n) { return g_EffectSlots[n]; }
};

TEST_F(PartsCommandsTest, TheOverlayPictureAppearsAtOnceOrFadesIn) {
    struct Case {
        int32_t speedClass, flag, drawMode;
        // The kind is put together from bits: 1, then 0x1000000 shifted left by the draw mode,
        // then 0x10000000 for the flag. Mode 1 with the flag gives 0x12000001.
        int32_t kind;
        bool atOnce;
    } cases[] = {
        {0, 0, 0, 0x1000001, true},
        {2, 1, 1, 0x12000001, false},
        {3, 0, 2, 0x4000001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.speedClass);
        EXPECT_EQ(RunCommandForTest("SetObjParts",
                                    {4, 100, 50, 64, 32, 7, 9, c.speedClass, c.flag, c.drawMode}),
                  CMD_YIELD);
        const EffectSlot& plate = Record(FX_OBJ_PARTS);
        const EffectSlot& motion = Record(FX_OBJ_PARTS_MOTION);
        EXPECT_EQ(plate.p0, 100);
        EXPECT_EQ(plate.p1, 50);
        EXPECT_EQ(plate.p2, 7);
        EXPECT_EQ(plate.p3, 9);
        // The size is kept in p4 and p5, behind the two values that follow it in the argument
        // list.
        EXPECT_EQ(plate.p4, 64);
        EXPECT_EQ(plate.p5, 32);
        EXPECT_EQ(plate.id, 4);
        EXPECT_EQ(plate.kind, c.kind);
        EXPECT_EQ(g_OverlayPictureBytes, 64u * 32 * 3);
        ASSERT_NE(g_OverlayPictureImage, nullptr);
        if (c.atOnce) {
            EXPECT_EQ(plate.level, 255);
            EXPECT_EQ(motion.kind, 0);
            EXPECT_EQ(g_ActiveEffect, 0);
            EXPECT_EQ(g_ResumeScript, 1);
        } else {
            EXPECT_EQ(plate.level, 0);
            // This level is 1 for both timed classes and is no opacity; the picture's own opacity
            // is plate.level, which starts at 0.
            EXPECT_EQ(motion.level, 1);
            EXPECT_EQ(motion.kind, 0x2000);
            EXPECT_EQ(motion.speed, SpeedFromClass(c.speedClass));
            EXPECT_EQ(g_ActiveEffect, FX_OBJ_PARTS_MOTION);
            EXPECT_EQ(g_ResumeScript, 0);
            // The bound stops a fade that never ends from hanging the test. Class 2 (speed 2800)
            // needs about 911 ms, 28 frames of the 60.
            for (int frame = 0; frame < 60 && g_ActiveEffect != 0; ++frame) {
                ClockAdvance(33);
                UpdateEffect();
            }
            EXPECT_EQ(Record(FX_OBJ_PARTS).level, 255);
            EXPECT_EQ(g_ActiveEffect, 0);
        }
    }
    // Sides clamp to 0-4,096 as the free sprite's: a picture of no size gets no buffers, a
    // larger one buffers (and a record) at the clamped size.
    struct SizeCase {
        int32_t width, height, keptWidth, keptHeight;
    } sizes[] = {
        {0, 10, 0, 10},
        {-4, 10, 0, 10},
        {5000, 2, 4096, 2},
        {3, 1 << 30, 3, 4096},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The first size follows a 64 x 32 picture, so a null image here also shows that the
        // earlier buffers were let go.
        RunCommandForTest("SetObjParts", {4, 0, 0, c.width, c.height, 0, 0, 0, 0, 0});
        EXPECT_EQ(Record(FX_OBJ_PARTS).p4, c.keptWidth);
        EXPECT_EQ(Record(FX_OBJ_PARTS).p5, c.keptHeight);
        // Widened before multiplying. The last case keeps 3 x 4096 x 3 = 36,864 bytes, where the
        // unclamped height would ask for over 9 GB.
        const size_t bytes = static_cast<size_t>(c.keptWidth) * c.keptHeight * 3;
        EXPECT_EQ(g_OverlayPictureBytes, bytes);
        EXPECT_EQ(g_OverlayPictureImage == nullptr, bytes == 0);
    }
}

TEST_F(PartsCommandsTest, ErasingAtOnceOrByFadeAndMoving) {
    RunCommandForTest("SetObjParts", {4, 100, 50, 64, 32, 0, 0, 0, 0, 0});
    EXPECT_EQ(RunCommandForTest("MoveObjParts", {200, 60, 50, 5}), CMD_YIELD);
    int frames = 0;
    // Bounded at 20 frames, so a move that never ends fails the position checks instead of looping
    // for ever.
    while (g_ActiveEffect != 0 && frames < 20) {
        ClockAdvance(33);
        UpdateEffect();
        ++frames;
    }
    EXPECT_EQ(Record(FX_OBJ_PARTS).p0, 200);
    EXPECT_EQ(Record(FX_OBJ_PARTS).p1, 60);
    EXPECT_EQ(RunCommandForTest("EraseObjParts", {3}), CMD_YIELD);
    EXPECT_EQ(Record(FX_OBJ_PARTS_MOTION).speed, 4500);
    EXPECT_EQ(Record(FX_OBJ_PARTS_MOTION).level, 3);
    // The picture's id is cleared as the erase begins; no update has run yet.
    EXPECT_EQ(Record(FX_OBJ_PARTS).id, 0);
    // The timed erase above is still the active effect. An erase at class 0 has to end it as well:
    // it clears the record, drops the active effect and lets the script go on.
    EXPECT_EQ(RunCommandForTest("EraseObjParts", {0}), CMD_CONTINUE);
    EXPECT_EQ(Record(FX_OBJ_PARTS).kind, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(PartsCommandsTest, ALoadedGameMakesItsOverlayBuffersAnew) {
    RunCommandForTest("SetObjParts", {4, 0, 0, 8, 8, 0, 0, 0, 0, 0});
    // As a load leaves the records: the picture and its size, the buffers of another size.
    EffectSlot& plate = Record(FX_OBJ_PARTS);
    // The buffers were made for 8 x 8 (192 bytes), while the record now says 64 x 32 (6144 bytes).
    plate.p4 = 64;
    plate.p5 = 32;
    RebuildOverlayPicture();
    EXPECT_EQ(g_OverlayPictureBytes, 64u * 32 * 3);
    ASSERT_NE(g_OverlayPictureImage, nullptr);
    plate.id = 0; // no overlay picture: the buffers stay as they are
    plate.p4 = 16;
    RebuildOverlayPicture();
    EXPECT_EQ(g_OverlayPictureBytes, 64u * 32 * 3);
}

TEST_F(PartsCommandsTest, SmallPartsCommands) {
    Record(4).kind = PARTS_PLAY_ONCE; // draw slot 1 is playing its animation
    EXPECT_EQ(RunCommandForTest("Anime_Wait", {1}), CMD_CONTINUE);
    EXPECT_EQ(Record(FX_PARTS_WAIT).kind, 0x10000);
    // The wait keeps the record number to watch in its speed field: draw slot 1 is record 4.
    EXPECT_EQ(Record(FX_PARTS_WAIT).speed, 4);
    EXPECT_EQ(g_ActiveEffect, FX_PARTS_WAIT);
    // A draw slot that does not exist is no wait at all.
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    g_ActiveEffect = 0;
    // Set to 1 beforehand, so that a wait begun by mistake would show as a 0. The command returns
    // CMD_CONTINUE either way, so the return value cannot tell the two apart.
    g_ResumeScript = 1;
    EXPECT_EQ(RunCommandForTest("Anime_Wait", {5}), CMD_CONTINUE);
    EXPECT_EQ(Record(FX_PARTS_WAIT).kind, 0);
    EXPECT_EQ(g_ResumeScript, 1);

    EXPECT_EQ(RunCommandForTest("StartPatrsEffect", {6}), CMD_YIELD);
    EXPECT_EQ(Record(9).kind, 1);
    EXPECT_EQ(Record(9).speed, 6);
    EXPECT_EQ(g_GameMode, MODE_PARTS_EFFECT);
    EXPECT_EQ(g_ResumeScript, 0);

    EXPECT_EQ(RunCommandForTest("StartObjectAnime"), CMD_YIELD);
    EXPECT_EQ(Record(29).kind, 1);
    // Given a visible state first, so the zeros below can only come from EraseRoll.
    Record(FX_HIGHLIGHT).kind = 1;
    Record(FX_HIGHLIGHT).level = 255;
    EXPECT_EQ(RunCommandForTest("EraseRoll"), CMD_CONTINUE);
    EXPECT_EQ(Record(FX_HIGHLIGHT).kind, 0);
    EXPECT_EQ(Record(FX_HIGHLIGHT).level, 0);

    EXPECT_EQ(RunCommandForTest("LoadAnimeBuffer", {2}), CMD_CONTINUE);
    EXPECT_EQ(Record(11).id, 2);
    // The picture goes into the full-screen overlay image, and its number is kept in record 11.
    EXPECT_EQ(Frame(g_OverlayImage, g_OverlayImage + FIX_BYTES), LayerOf(FixtureBackground(2)));
}

} // namespace

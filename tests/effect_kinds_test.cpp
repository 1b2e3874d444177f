// Each kind's per-frame work and end actions on its records.
#include <functional>
#include <string>

#include "script/script.h"
#include "support/effect_fixture.h"

namespace {

// Runs each kind of effect through UpdateEffect and checks what the frame does to the records, the
// picture buffers and the game mode. Most tests arm a record, overwrite the fields that kind
// reads, advance the manual clock and step a frame. The same record fields carry different things
// for different kinds: level can be an opacity, a start time, a deadline or a motion number, so
// each test sets them after arming. The later fixtures cover effects that keep their own progress
// between frames, such as the wipe, the text reveal and the choice panel, and loads that hand over
// to a second fade.
class EffectKindsTest : public EffectTest {};

// One long step past the end of every timed kind, then its end state.
TEST_F(EffectKindsTest, EndActionsTable) {
    // One row of the table. setUp runs after the record is armed, so it can replace what Arm
    // wrote, and result is the value expected from the single frame step.
    struct Case {
        const char* name;
        int record;
        int32_t kind;
        std::function<void()> setUp;
        int result;
        bool resumed;
        std::function<void()> check;
    };
    // The lambdas hold a reference to the global table itself, so they see the records as they are
    // when they run, not as they were when the rows were built.
    auto& S = g_EffectSlots;
    const Case cases[] = {
        {"fade in", 3, EFFECT_FADE_IN, [] {}, 2, true,
         [&] {
             EXPECT_EQ(S[3].level, 255);
             EXPECT_EQ(S[3].kind, 1);
         }},
        {"cross-fade copies", FX_INCOMING_BACKGROUND, EFFECT_CROSSFADE, [] {}, 2, true,
         [&] {
             EXPECT_EQ(S[2].kind, 0);
             EXPECT_TRUE(AllBytes(g_BackgroundBuffer, ScreenBytes(), 0x22));
         }},
        {"picture cross-fade into B", FX_CHARA_CROSSFADE, EFFECT_PICTURE_CROSSFADE,
         [&] { S[FX_CHARA_CROSSFADE].id = 1; }, 1, true,
         [&] {
             EXPECT_EQ(S[4].kind, 1);
             EXPECT_EQ(S[4].level, 255);
             EXPECT_EQ(S[3].kind, 0);
             EXPECT_TRUE(AllBytes(g_PictureB, ScreenBytes(), 0x22));
             EXPECT_TRUE(AllBytes(g_PictureBMask, ScreenBytes(), 0x33));
         }},
        {"fade jump", FX_FADE_PICTURE, EFFECT_FADE_JUMP,
         [] { g_PendingLoadSlot = 42, g_CommandCounter = 9; }, 1, true,
         [&] {
             // The pending slot number becomes the script number and the command counter restarts
             // from 0. The fade record stays at full level instead of being cleared.
             EXPECT_EQ(g_ScriptNumber, 42);
             EXPECT_EQ(g_CommandCounter, 0);
             EXPECT_EQ(S[FX_FADE_PICTURE].level, 255);
         }},
        {"layers 40-42 fade out", FX_CHARA_BODY_0, EFFECT_LAYERS_FADE_OUT,
         [&] {
             for (int r = 40; r < 46; ++r) {
                 S[r].id = 3, S[r].level = 255;
                 // The armed record lies inside this loop, so it has to get its own kind again;
                 // setting 1 here would remove the effect under test.
                 S[r].kind = r == FX_CHARA_BODY_0 ? EFFECT_LAYERS_FADE_OUT : 1;
             }
         },
         1, true,
         [&] {
             for (int r = 40; r < 46; ++r) {
                 // All six layers are cleared, not only the three in the row's name.
                 EXPECT_EQ(S[r].kind, 0) << r;
                 EXPECT_EQ(S[r].id, 0) << r;
             }
         }},
        {"pictures 3-4 fade out", FX_FADE_PICTURE, EFFECT_LAYERS_FADE_OUT,
         [&] { S[3] = S[4] = {0, 0, 0, 0, 0, 0, 255, 9, 1, 0}; }, 1, true,
         [&] {
             // The same kind acts on other records when it is armed on the fade picture: here it
             // clears pictures 3 and 4.
             EXPECT_EQ(S[3].id, 0);
             EXPECT_EQ(S[4].kind, 0);
             EXPECT_EQ(S[4].level, 0);
         }},
        {"fade return", FX_FADE_PICTURE, EFFECT_FADE_RETURN,
         [&] {
             g_ReturnMode = MODE_REPLAY;
             // Record 3 has a finished animation and must be set to replay at full level, while
             // record 4 is an ordinary picture and must keep kind 1.
             S[3].kind = PARTS_ANIMATION_FINISHED, S[4].kind = 1, S[FX_HIGHLIGHT].kind = 1;
         },
         2, true,
         [&] {
             EXPECT_EQ(g_GameMode, MODE_REPLAY);
             EXPECT_EQ(S[FX_HIGHLIGHT].kind, 0);
             EXPECT_EQ(S[3].kind, PARTS_ANIMATION_REPLAY);
             EXPECT_EQ(S[3].level, 255);
             EXPECT_EQ(S[4].kind, 1);
         }},
        {"scene skip", FX_FADE_PICTURE, 0x1000,
         [&] {
             g_ScriptNumber = 120, g_MessageIndex = 4, g_ReturnMode = MODE_REPLAY;
             std::strcpy(g_MessageHistory[0].text, "now");
             S[3].id = S[4].id = 5, S[5].kind = S[6].kind = S[8].kind = 1;
         },
         1, true,
         [&] {
             // Skipping a scene counts as having read the current message: message 4 of script 120
             // is marked, the index moves to 5, and the history shifts down by one so that entry 0
             // is empty for the next text.
             EXPECT_EQ(g_MessageIndex, 5);
             EXPECT_TRUE(IsMessageRead(120, 4));
             EXPECT_STREQ(g_MessageHistory[1].text, "now");
             EXPECT_EQ(g_MessageHistory[0].text[0], 0);
             EXPECT_EQ(S[1].id, 8);
             EXPECT_EQ(S[1].level, 255);
             EXPECT_EQ(S[3].id, 0);
             EXPECT_EQ(S[5].kind, 0);
             EXPECT_EQ(g_GameMode, MODE_REPLAY);
             EXPECT_EQ(g_BackgroundBuffer[0], 0);
             EXPECT_EQ(g_BackgroundBuffer[4], 0x11);
         }},
        {"slide end", FX_BACKGROUND, EFFECT_SLIDE_END, [&] { S[2].kind = 5, S[2].level = 0; }, 1,
         true,
         [&] {
             // The incoming picture becomes the background: record 1 is shown, record 2 is
             // released, and the buffer now holds the bytes that were in the overlay.
             EXPECT_EQ(S[1].kind, 1);
             EXPECT_EQ(S[2].kind, 0);
             EXPECT_TRUE(AllBytes(g_BackgroundBuffer, ScreenBytes(), 0x22));
         }},
        {"ambient wait", FX_SHAKE, EFFECT_WAIT_AMBIENT, [] { g_ClickWait = 1; }, 2, true,
         [&] {
             EXPECT_EQ(S[12].kind, 0);
             EXPECT_EQ(g_ClickWait, 0);
         }},
        {"fade in with end", FX_FADE_PICTURE, EFFECT_FADE_IN_END,
         [&] { S[9].kind = S[7].kind = 1; }, 2, true,
         [&] {
             EXPECT_EQ(S[10].kind, 1);
             EXPECT_EQ(S[9].kind, 0);
             EXPECT_EQ(S[7].kind, 0);
         }},
        {"fade swap waits for a click", FX_INCOMING_BACKGROUND, EFFECT_FADE_SWAP_CLICK, [] {}, 2,
         false,
         [&] {
             // The effect is over, but the script stays stopped and the click wait is set instead.
             // The buffers are exchanged here, 0x22 against 0x11, where the cross-fade above
             // copies.
             EXPECT_EQ(g_ClickWait, 1);
             EXPECT_EQ(S[2].kind, 0);
             EXPECT_TRUE(AllBytes(g_BackgroundBuffer, ScreenBytes(), 0x22));
             EXPECT_TRUE(AllBytes(g_OverlayImage, ScreenBytes(), 0x11));
         }},
        {"fade out with speed in id", FX_MESSAGE_TEXT, EFFECT_FADE_OUT_BY_ID,
         [&] { S[6].id = 6200, S[6].speed = 0; }, 2, true,
         [&] {
             EXPECT_EQ(S[6].kind, 0);
             EXPECT_EQ(S[6].level, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier rows leave records, modes and swapped or overwritten buffers behind, so all of
        // these are reset before the next record is armed.
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        UseScreen(800, 600);
        ClockSetManual(T0);
        g_GameMode = MODE_MESSAGE;
        g_ReturnMode = 0;
        g_ClickWait = 0;
        Arm(c.record, c.kind, 1593);
        c.setUp();
        // 5000 ms at 1593 is level 796, far past the end, so one frame is enough for the timed
        // fades.
        ClockAdvance(5000);
        EXPECT_EQ(UpdateEffect(), c.result);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, c.resumed ? 1 : 0);
        c.check();
    }
}

TEST_F(EffectKindsTest, TimedFadeLevelsBeforeTheEnd) {
    // Below the end every timed kind only moves its level; the script stays stopped.
    for (int32_t kind :
         {EFFECT_FADE_IN, EFFECT_CROSSFADE, EFFECT_PICTURE_CROSSFADE, EFFECT_FADE_JUMP,
          EFFECT_SCENE_SKIP, EFFECT_BLACKOUT_LOAD, EFFECT_FADE_IN_END, EFFECT_FADE_SWAP_CLICK,
          EFFECT_LOAD, EFFECT_TITLE_FADE}) {
        SCOPED_TRACE(kind);
        EffectSlot& slot = Arm(FX_FADE_PICTURE, kind, 2800);
        // Starting from 0 makes sure the 140 below, 500 ms at 2800, was written by the frame step.
        slot.level = 0;
        ClockAdvance(500);
        UpdateEffect();
        EXPECT_EQ(slot.level, 140);
        EXPECT_EQ(slot.kind, kind);
        EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
        EXPECT_EQ(g_ResumeScript, 0);
    }
}

// The two waits use level differently: for the shake it is the start time, with the duration in
// p1, and for the timed wait it is the deadline itself. The shake is still running at exactly 300
// ms and ends at 301, whereas the timed wait ends as soon as its deadline is reached.
TEST_F(EffectKindsTest, ShakeAndTimedWait) {
    EffectSlot& shake = Arm(FX_SHAKE, 0x01000000, 0);
    shake.p1 = 300;
    shake.level = static_cast<int32_t>(T0);
    ClockAdvance(300);
    EXPECT_EQ(UpdateEffect(), 2); // holds the frame tick while it waits
    EXPECT_EQ(g_ActiveEffect, FX_SHAKE);
    ClockAdvance(1);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(shake.kind, 0);
    EXPECT_EQ(g_ResumeScript, 1);

    // A deadline on the far side of the clock wrap.
    ClockSetManual(0xFFFFFF00u);
    EffectSlot& wait = Arm(FX_SHAKE, EFFECT_TIMED_WAIT, 0);
    wait.level = 0x100;
    g_ReturnMode = MODE_REPLAY;
    g_ClickWait = 1;
    // 0xFFFFFF00 plus 0x1FF wraps to 0xFF, one millisecond short of the deadline at 0x100.
    ClockAdvance(0x1FF);
    EXPECT_EQ(UpdateEffect(), 1);
    ClockAdvance(1);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(wait.kind, 0);
    EXPECT_EQ(g_GameMode, MODE_REPLAY);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

// The motion record drives the plate record: its level picks the motion, 2 to move and 3 to fade
// out, p0 and p1 are the target, and p2 and p3 the step on each axis.
TEST_F(EffectKindsTest, NamePlateMotions) {
    EffectSlot& plate = g_EffectSlots[FX_OBJ_PARTS];
    EffectSlot& motion = g_EffectSlots[FX_OBJ_PARTS_MOTION];
    // Other active records: nothing.
    Arm(FX_OBJ_PARTS, EFFECT_NAME_PLATE, 6200);
    // With the plate's own record active the frame moves nothing and does not release the effect.
    EXPECT_EQ(UpdateEffect(), 1);
    EXPECT_EQ(g_ActiveEffect, FX_OBJ_PARTS);
    // Move: steps toward the target without passing it.
    Arm(FX_OBJ_PARTS_MOTION, EFFECT_NAME_PLATE, 0);
    plate.p0 = 0, plate.p1 = 100;
    motion.level = 2, motion.p0 = 25, motion.p1 = 90, motion.p2 = 10, motion.p3 = 4;
    // x goes 10, 20 and then stops at 25 instead of 30; y goes 96, 92 and then stops at 90 instead
    // of 88. Each axis is limited by itself, and a step works in either direction.
    const int expected[][2] = {{10, 96}, {20, 92}, {25, 90}};
    for (const auto& e : expected) {
        EXPECT_EQ(UpdateEffect(), 1);
        EXPECT_EQ(plate.p0, e[0]);
        EXPECT_EQ(plate.p1, e[1]);
    }
    EXPECT_EQ(g_ActiveEffect, FX_OBJ_PARTS_MOTION);
    // Arriving and ending are separate frames: the third frame reaches the target, and the fourth
    // finds nothing left to move and ends the motion.
    UpdateEffect();
    EXPECT_EQ(motion.kind, 0);
    EXPECT_EQ(g_ResumeScript, 1);
    // A zero step takes the target at once rather than never arriving.
    Arm(FX_OBJ_PARTS_MOTION, EFFECT_NAME_PLATE, 0);
    motion.level = 2, motion.p0 = 300, motion.p2 = 0, motion.p3 = 0;
    UpdateEffect();
    EXPECT_EQ(plate.p0, 300);
    // Fade out.
    Arm(FX_OBJ_PARTS_MOTION, EFFECT_NAME_PLATE, 6200);
    // The speed comes from the motion record while the level that falls is the plate's. 1000 ms at
    // 6200 is 620, so one frame ends it and clears both records.
    motion.level = 3, plate.level = 255, plate.kind = 1;
    ClockAdvance(1000);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(plate.kind, 0);
    EXPECT_EQ(motion.kind, 0);
}

// ---- Stripe wipe ----

class StripeWipeTest : public EffectTest {};

// p2 is the end position and the speed field is a shift. Shift 1 advances one column a frame, so
// 32 frames reach position 32 and fill whole stripes. Shift 0 advances two, so 16 frames are
// enough and the odd columns stay empty.
TEST_F(StripeWipeTest, VerticalStripesFillOneColumnAFrame) {
    const struct {
        int32_t shift;
        int frames;
        bool oddColumnsFilled;
    } cases[] = {{1, 32, true}, {0, 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        UseScreen(800, 600);
        // The mask starts at zero so that a 255 found later must have been written by the wipe.
        std::fill(overlayMask_.begin(), overlayMask_.end(), 0);
        uint8_t* const overlay = g_OverlayImage;
        g_WipeDirection = 1;
        // The position is kept in the record between frames; without clearing it, the second pass
        // could begin where the first one stopped.
        g_EffectSlots[FX_INCOMING_BACKGROUND] = EffectSlot{};
        EffectSlot& slot = Arm(FX_INCOMING_BACKGROUND, EFFECT_STRIPE_WIPE, c.shift);
        slot.p2 = 32;
        int frame = 0;
        // The frame limit turns a wipe that never ends into a failed count instead of a hang.
        while (g_ActiveEffect != 0 && frame < 100) {
            EXPECT_EQ(UpdateEffect(), 1);
            ++frame;
        }
        EXPECT_EQ(frame, c.frames);
        EXPECT_EQ(g_BackgroundBuffer, overlay);
        EXPECT_EQ(g_ResumeScript, 1);
        // Columns x of every stripe (25 of them, 32 apart), checked in the top and bottom row.
        for (int32_t row : {0, 599}) {
            for (int32_t x = 0; x < 800; ++x) {
                const uint8_t* p = g_OverlayMask + (static_cast<size_t>(row) * 800 + x) * 3;
                const bool filled = (x % 32) % 2 == 0 || c.oddColumnsFilled;
                ASSERT_EQ(p[0], filled ? 255 : 0) << "x " << x << " row " << row;
            }
        }
    }
}

TEST_F(StripeWipeTest, HorizontalBandsAndBoundsOfTheMask) {
    UseScreen(640, 480);
    std::fill(overlayMask_.begin(), overlayMask_.end(), 0);
    g_WipeDirection = 2;
    EffectSlot& slot = Arm(FX_INCOMING_BACKGROUND, EFFECT_STRIPE_WIPE, 1);
    // Position 31 is itself drawn, so the wipe takes 32 frames, for positions 0 to 31.
    slot.p3 = 31;
    int frames = 0;
    while (g_ActiveEffect != 0 && frames < 100) {
        UpdateEffect();
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    // Rows 32k - p5 for p5 0..31 and k 1..15: everything from row 1 to 480 - 1.
    const size_t pitch = 640 * 3;
    // The first band reaches up to 32 - 31, which is row 1, so row 0 is never filled.
    EXPECT_EQ(g_OverlayMask[0], 0);
    for (int32_t row = 1; row < 480; ++row) {
        // The last byte of the row is tested, which shows that the fill spans the full width.
        ASSERT_EQ(g_OverlayMask[row * pitch + pitch - 1], 255) << row;
    }

    // An end position past the stripe pitch: columns beyond the screen are not written.
    UseScreen(800, 600);
    g_WipeDirection = 1;
    EffectSlot& wide = Arm(FX_INCOMING_BACKGROUND, EFFECT_STRIPE_WIPE, 0);
    // The last stripe begins at column 768, so positions from 32 up fall at column 800 and beyond.
    // Unchecked they would run into the next row, and on the last row past the screen's part of
    // the mask, which is why the bytes after it must still be 0x33.
    wide.p2 = 60;
    for (int i = 0; i < 40 && g_ActiveEffect != 0; ++i) {
        UpdateEffect();
    }
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_TRUE(
        AllBytes(g_OverlayMask + ScreenBytes(), WideLayerBytes(800, 600) - ScreenBytes(), 0x33));
}

TEST_F(StripeWipeTest, UnknownDirectionOrNegativeShiftEndsAtOnce) {
    const struct {
        int32_t direction, shift;
    } cases[] = {{0, 1}, {3, 1}, {1, -1}, {2, -3}, {1, 40}};
    // The end positions are set to 32 for every case, so finishing in one frame comes from the
    // rejected direction or shift, not from an end that was already reached. The new picture is
    // still swapped in and the script resumes, so a bad value cannot leave the script waiting.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.shift);
        UseScreen(800, 600);
        uint8_t* const overlay = g_OverlayImage;
        g_WipeDirection = c.direction;
        EffectSlot& slot = Arm(FX_INCOMING_BACKGROUND, EFFECT_STRIPE_WIPE, c.shift);
        slot.p2 = slot.p3 = 32;
        EXPECT_EQ(UpdateEffect(), 1);
        EXPECT_EQ(slot.kind, 0);
        EXPECT_EQ(g_BackgroundBuffer, overlay);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, 1);
    }
}

// ---- Text reveal ----

class TextRevealTest : public EffectTest {
  protected:
    // Arms a reveal with no cells shown yet. cellTime counts units of 10 ms per cell. The start
    // time goes into the record's own p4 because the reveal moves it back at line breaks; the cast
    // keeps the clock's 32 bits in a signed field.
    EffectSlot& ArmReveal(int32_t cellTime, int32_t cells) {
        EffectSlot& text = Arm(FX_MESSAGE_TEXT, EFFECT_TEXT_REVEAL, 0);
        text.p2 = cellTime;
        text.p4 = static_cast<int32_t>(TimeGetTime());
        text.p5 = cells;
        return text;
    }
};

TEST_F(TextRevealTest, CellsByElapsedTimeAndTheEnd) {
    EffectSlot& text = ArmReveal(3, 10);
    // At 30 ms a cell, 95 ms is 3 whole cells and 300 ms is all 10. The reveal is still active
    // then and ends on the frame at 330 ms, when the computed count goes past the total.
    ClockAdvance(95);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(text.speed, 3);
    ClockAdvance(205);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(text.speed, 10);
    EXPECT_EQ(g_ActiveEffect, FX_MESSAGE_TEXT);
    ClockAdvance(30);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(text.kind, 1);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(TextRevealTest, ZeroCellTimeShowsEveryCellAtOnce) {
    // There is no time per cell to divide by, so the first frame shows the whole text and ends,
    // without the clock moving.
    EffectSlot& text = ArmReveal(0, 25);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(text.speed, 25);
    EXPECT_EQ(text.kind, 1);
    EXPECT_EQ(g_ActiveEffect, 0);
}

TEST_F(TextRevealTest, WaitMarkStopsForAClickAndMarkZeroIsIgnored) {
    g_WaitMarks[0] = 0;
    EffectSlot& text = ArmReveal(1, 20);
    ClockAdvance(50);
    UpdateEffect();
    EXPECT_EQ(text.speed, 5); // the mark at cell 0 did not stop anything
    g_WaitMarks[0] = 8;
    // 90 ms at 10 ms a cell would be 9 cells, but the mark holds the count at 8. The mark is used
    // up, and the reveal stops with the script still waiting for a click; the highlight record
    // keeps the time at which that happened.
    ClockAdvance(40);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(text.speed, 8);
    EXPECT_EQ(text.kind, 1);
    EXPECT_EQ(text.id, 1);
    EXPECT_EQ(g_WaitMarks[0], 0);
    EXPECT_EQ(g_ClickWait, 1);
    EXPECT_EQ(g_GameMode, MODE_LOADING);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript, 0);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 1);
    EXPECT_EQ(static_cast<uint32_t>(g_EffectSlots[FX_HIGHLIGHT].id), T0 + 90);
}

TEST_F(TextRevealTest, LineBreakSkipsTheRestOfItsLine) {
    // "/r" at cell 3: the start time moves back by the 23 cells left on the line.
    std::memcpy(g_MessageLayout + 6, "/r", 2);
    std::memcpy(g_MessageLayout + 2 * 26, "/r", 2); // at a line start: nothing skipped
    EffectSlot& text = ArmReveal(2, 60);
    ClockAdvance(60);
    UpdateEffect();
    EXPECT_EQ(text.speed, 3);
    // 23 cells at 20 ms are 460 ms. Moving the start back by that much makes the next frames count
    // from the following line.
    EXPECT_EQ(static_cast<uint32_t>(text.p4), T0 - 20 * 23);
    ClockAdvance(20 * 23 - 10);
    UpdateEffect();
    // 510 ms since arming plus the 460 skipped is 970 ms, or 48 cells: one full line and 22 cells.
    // The break at the start of the second line added nothing.
    EXPECT_EQ(text.speed, 26 + 22);
    // Proportional text does not skip.
    g_MessageHistory[0].proportional = 1;
    EffectSlot& again = ArmReveal(2, 60);
    ClockAdvance(60);
    UpdateEffect();
    EXPECT_EQ(static_cast<uint32_t>(again.p4), TimeGetTime() - 60);
}

// ---- Loads and the return to the title (their other halves come with the save files) ----

class EffectLoadTest : public EffectTest {};

// 1000 ms at 4500 is level 450, so the first frame ends the fade and does the load. The same
// record is then reused for the fade back, with a new kind, speed and start time, and so the
// effect stays active and the script stopped.
TEST_F(EffectLoadTest, SlotLoadHandsOverToTheFadeBack) {
    std::strcpy(g_MessageHistory[3].text, "old");
    g_EffectSlots[3].kind = 0x8001;
    g_EffectSlots[4].kind = 0x8000 | EFFECT_FADE_IN;
    g_ReturnMode = MODE_MESSAGE;
    EffectSlot& fade = Arm(FX_FADE_PICTURE, EFFECT_LOAD, 4500);
    ClockAdvance(1000);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(fade.kind, EFFECT_FADE_RETURN);
    EXPECT_EQ(fade.level, 255);
    EXPECT_EQ(fade.speed, SPEED_LOAD_FADE);
    EXPECT_EQ(g_EffectStartTime, T0 + 1000);
    EXPECT_EQ(g_GameMode, MODE_LOADING);
    EXPECT_EQ(g_MessageHistory[3].text[0], 0);
    EXPECT_TRUE(AllBytes(g_TextMask, TEXT_LAYER_BYTES - LAYER_SPARE_BYTES, 0));
    // The load takes the 0x8000 bit off both picture records and keeps the rest of the kind.
    EXPECT_EQ(g_EffectSlots[3].kind, 1);
    EXPECT_EQ(g_EffectSlots[4].kind, EFFECT_FADE_IN);
    EXPECT_EQ(g_EffectSlots[FX_NAME_PLATE].kind, 1);
    EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
    // The fade back ends 850 ms later and resumes the script.
    ClockAdvance(850);
    EXPECT_EQ(UpdateEffect(), 1);
    ClockAdvance(33);
    EXPECT_EQ(UpdateEffect(), 2);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(g_ResumeScript, 1);
}

// The return mode decides what follows a load. The chart waits on an external effect, the custom
// menu leaves no active effect but keeps the script stopped, MODE_RCHART resumes at once with no
// fade back, and the icon menu gets the ordinary fade back under its own mode.
TEST_F(EffectLoadTest, SlotLoadReturnModes) {
    struct Case {
        int32_t returnMode;
        int32_t instant;
        int32_t active, mode, fadeKind, fadeLevel, fadeSpeed;
        bool resumed;
    };
    const Case cases[] = {
        {MODE_CHART, 0, ACTIVE_EFFECT_EXTERNAL_WAIT, MODE_CHART_OPENING, EFFECT_FADE_OUT, 255,
         SPEED_CHART_OPENING, false},
        {MODE_CHART, 1, ACTIVE_EFFECT_EXTERNAL_WAIT, MODE_CHART_OPENING, EFFECT_FADE_OUT, 15, 0,
         false},
        {MODE_CUSTOM_MENU, 0, 0, MODE_BUSY, EFFECT_FADE_OUT, 255, SPEED_CUSTOM_MENU_FADE, false},
        {MODE_RCHART, 0, 0, MODE_LOADING, 1, 255, SPEED_LOAD_FADE, true},
        {MODE_ICON_MENU, 0, FX_FADE_PICTURE, MODE_ICON_MENU, EFFECT_FADE_RETURN, 255,
         SPEED_LOAD_FADE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "return mode " << c.returnMode << " " << c.instant);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        UseScreen(800, 600);
        ClockSetManual(T0);
        g_ReturnMode = c.returnMode;
        g_InstantEffects = c.instant;
        // The chart rows leave the click wait set, so it is cleared for the next row.
        g_ClickWait = 0;
        EffectSlot& fade = Arm(FX_FADE_PICTURE, EFFECT_LOAD, 4500);
        ClockAdvance(1000);
        EXPECT_EQ(UpdateEffect(), 2);
        EXPECT_EQ(g_ActiveEffect, c.active);
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(fade.kind, c.fadeKind);
        EXPECT_EQ(fade.level, c.fadeLevel);
        EXPECT_EQ(fade.speed, c.fadeSpeed);
        EXPECT_EQ(g_ResumeScript, c.resumed ? 1 : 0);
        if (c.returnMode == MODE_CHART) {
            EXPECT_EQ(g_ClickWait, 1);
            EXPECT_TRUE(AllBytes(g_ThumbMask, ScreenBytes(), 0));
            // With instant effects the start time is the zero marker, so the fade that follows
            // finishes on its next frame; otherwise it starts from the current clock.
            EXPECT_EQ(g_EffectStartTime, c.instant ? 0 : T0 + 1000);
        }
        if (c.returnMode == MODE_CUSTOM_MENU) {
            EXPECT_EQ(g_EffectParams[FX_PARAM_CUSTOM_MENU_FADE].kind, 4);
            EXPECT_TRUE(AllBytes(g_OverlayImage, ScreenBytes(), 0));
        }
    }
    g_InstantEffects = 0;
}

// The quick load is the active record, but the level and speed belong to the fade picture: 200 ms
// at 6200 gives 124 there. At 500 ms the level passes 255 and the fade picture takes over as the
// active record. The fields are set by hand because kind and speed sit in different records.
TEST_F(EffectLoadTest, QuickLoadFadesRecordTen) {
    g_EffectSlots[FX_SKIP_INDICATOR].kind = 1;
    g_EffectSlots[FX_HOVER].kind = 1;
    g_EffectSlots[FX_MESSAGE_TEXT].kind = 1;
    g_EffectSlots[FX_FADE_PICTURE].speed = 6200;
    g_EffectSlots[FX_QUICK_LOAD].kind = EFFECT_LOAD;
    g_ActiveEffect = FX_QUICK_LOAD;
    g_EffectStartTime = TimeGetTime();
    ClockAdvance(200);
    EXPECT_EQ(UpdateEffect(), 1);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].level, 124);
    ClockAdvance(300);
    EXPECT_EQ(UpdateEffect(), 1);
    EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, EFFECT_FADE_RETURN);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].speed, SPEED_LOAD_FADE);
    EXPECT_EQ(g_SideMenuOn, 1);
    EXPECT_EQ(g_EffectSlots[FX_SKIP_INDICATOR].kind, 0);
    EXPECT_EQ(g_EffectSlots[FX_HOVER].kind, 0);
    EXPECT_EQ(g_EffectSlots[FX_MESSAGE_TEXT].kind, 0);
}

// Going back to the title wipes both tables except the quick-load record, whose id and position
// must survive. The window and text positions are then written again and depend on the screen
// width, so both sizes are tried.
TEST_F(EffectLoadTest, TitleFadeClearsTheTablesButKeepsTheQuickSaveMarker) {
    for (int32_t width : {640, 800}) {
        SCOPED_TRACE(width);
        UseScreen(width, width == 640 ? 480 : 600);
        g_EffectSlots[FX_QUICK_LOAD] = {1, 2, 3, 4, 5, 6, 7, 99, 1, 0};
        g_EffectSlots[30].kind = 4;
        g_EffectParams[5].kind = 3;
        EffectSlot& fade = Arm(FX_FADE_PICTURE, EFFECT_TITLE_FADE, 6200);
        ClockAdvance(1000);
        EXPECT_EQ(UpdateEffect(), 2);
        EXPECT_EQ(fade.kind, 0);
        EXPECT_EQ(g_EffectSlots[30].kind, 0);
        EXPECT_EQ(g_EffectParams[5].kind, 0);
        EXPECT_EQ(g_EffectSlots[FX_QUICK_LOAD].id, 99);
        EXPECT_EQ(g_EffectSlots[FX_QUICK_LOAD].p0, 1);
        EXPECT_EQ(g_SideMenuOn, 0);
        EXPECT_EQ(g_ScriptNumber, 1);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, 1);
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].p5, width == 640 ? 100 : 166);
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_TEXT].p1, width == 640 ? 62 : 88);
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_TEXT].p0, width == 640 ? 60 : 85);
        EXPECT_TRUE(AllBytes(g_BackgroundBuffer, ScreenBytes(), 0x22));
    }
}

// ---- Choice panel (the plates are drawn once the choice presentation lands) ----

class ChoicePanelTest : public EffectTest {
  protected:
    // level selects the motion and id holds the number of answers less two, so two to four answers
    // are 0 to 2. The record is cleared first because the panel keeps its progress in it between
    // frames.
    static EffectSlot& ArmPanel(int32_t motion, int answers) {
        g_EffectSlots[FX_CHOICE_PANEL] = EffectSlot{};
        EffectSlot& panel = Arm(FX_CHOICE_PANEL, EFFECT_CHOICE_PANEL, 0);
        panel.level = motion;
        panel.id = answers - 2;
        return panel;
    }
    // Returns the frame, counted from 1, on which the panel released the active effect, or -1 if
    // it was still moving at the limit.
    static int RunUntilShown(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            EXPECT_EQ(UpdateEffect(), 1);
            if (g_ActiveEffect == 0) {
                return frame;
            }
        }
        return -1;
    }
};

TEST_F(ChoicePanelTest, SpreadAndDropEndOnTheirFinalRows) {
    // The final rows are 78 apart. In the spread the plates start together near row 245 and arrive
    // in the same 5 frames, though with four answers the outer ones travel 117 rows and the inner
    // ones 39. In the drop every plate starts 240 rows above its place, and more answers take more
    // frames.
    const struct {
        int32_t motion;
        int answers;
        int32_t start[4];
        int frames;
        int32_t final[4];
    } cases[] = {
        {1, 2, {245, 245}, 5, {206, 284}},
        {1, 3, {245, 246, 245}, 5, {168, 246, 324}},
        {1, 4, {245, 245, 245, 245}, 5, {128, 206, 284, 362}},
        {3, 2, {-34, 44}, 7, {206, 284}},
        {3, 4, {-112, -34, 44, 122}, 10, {128, 206, 284, 362}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << c.motion << " answers " << c.answers);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        for (int i = 0; i < c.answers; ++i) {
            g_MenuObjects[i].y = c.start[i];
        }
        g_MenuObjects[CHOICE_TIME_BAR] = {0, 400, 800, 32, 0, 340, 7, 3, 1, 40, 0, 5};
        g_ReturnMode = MODE_MESSAGE;
        EffectSlot& panel = ArmPanel(c.motion, c.answers);
        EXPECT_EQ(RunUntilShown(20), c.frames);
        for (int i = 0; i < c.answers; ++i) {
            EXPECT_EQ(g_MenuObjects[i].y, c.final[i]) << "plate " << i;
        }
        EXPECT_EQ(panel.kind, 1);
        // The choice modes are consecutive, so the number of answers picks the mode by addition.
        EXPECT_EQ(g_GameMode, MODE_CHOICE_2 + c.answers - 2);
        EXPECT_EQ(g_ResumeScript, 0); // the answer resumes the script
        // The time bar was reset at the end, then rose by 25 that frame.
        EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].count, 30);
        EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].counter, 0);
        EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].value, 255);
    }
}

// A negative width delays a plate: the second starts at -192 and stays at kind 0 until it has
// grown past nothing, while the first is shown on the first frame. A return mode of MODE_REPLAY
// leads to the B variant of the choice mode.
TEST_F(ChoicePanelTest, GrowAnnouncesEachPlateOnceAndUsesTheReplayModes) {
    g_MenuObjects[0] = {0, 206, 0, 48, 76, 48, 0, 0, 0, 0, 0, 0};
    g_MenuObjects[1] = {0, 284, -192, 48, 76, 48, 0, 0, 0, 0, 0, 0};
    g_ReturnMode = MODE_REPLAY;
    ArmPanel(2, 2);
    ASSERT_EQ(UpdateEffect(), 1);
    EXPECT_EQ(g_MenuObjects[0].kind, 1);
    EXPECT_EQ(g_MenuObjects[1].kind, 0); // still narrower than nothing
    const int frames = RunUntilShown(40);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(g_MenuObjects[0].x, 76);
    EXPECT_EQ(g_MenuObjects[1].x, 76);
    EXPECT_EQ(g_MenuObjects[1].kind, 1);
    EXPECT_EQ(g_GameMode, MODE_CHOICE_2B);
    EXPECT_EQ(g_ReturnMode, MODE_REPLAY); // the grow motion keeps it
}

TEST_F(ChoicePanelTest, LeaveSlidesEveryPlateOutAndResumes) {
    for (int i = 0; i < 3; ++i) {
        g_MenuObjects[i] = {76, 168 + 78 * i, 664, 48, 76, 48, 0, 0, i == 0 ? 4 : 1, 0, 0, 0};
    }
    g_MenuObjects[CHOICE_TIME_BAR].kind = 0x10;
    g_EffectSlots[FX_SECOND_OVERLAY] = {0, 0, 5, 0, 0, 0, 0, 1, 1, 0};
    g_ReturnMode = MODE_CHOICE_3;
    g_ChoiceTimer = 1;
    ArmPanel(5, 3);
    int frames = 0;
    while (g_ActiveEffect != 0 && frames < 100) {
        UpdateEffect();
        ++frames;
        for (int i = 0; i < 3; ++i) {
            // A plate's right edge may go at most 80 past the 800-pixel screen while it slides.
            // The width can fall below zero on the way out, so it is taken as 0 here.
            ASSERT_LE(g_MenuObjects[i].x + std::max(g_MenuObjects[i].width, 0), 800 + 80);
        }
    }
    EXPECT_LT(frames, 100);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_MenuObjects[i].kind, 0) << i;
        EXPECT_GE(g_MenuObjects[i].x, 800) << i;
    }
    // The panel was opened with MODE_CHOICE_3 as the return mode, yet leaving ends in message
    // mode.
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(g_EffectSlots[FX_CHOICE_PANEL].kind, 0);
    EXPECT_EQ(g_ChoiceTimer, 0);
    EXPECT_EQ(g_EffectSlots[FX_SECOND_OVERLAY].p2, 28);
    EXPECT_EQ(g_MenuObjects[CHOICE_TIME_BAR].kind, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}

TEST_F(ChoicePanelTest, PanelOutsideItsPlatesDoesNothing) {
    // Two to four answers are ids 0 to 2. For anything else the frame returns before p1 changes
    // and leaves the effect active.
    for (int32_t id : {-1, 3, 100}) {
        EffectSlot& panel = ArmPanel(1, 2);
        panel.id = id;
        EXPECT_EQ(UpdateEffect(), 1);
        EXPECT_EQ(panel.p1, 0);
        EXPECT_EQ(g_ActiveEffect, FX_CHOICE_PANEL);
    }
}

} // namespace

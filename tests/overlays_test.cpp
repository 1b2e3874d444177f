// The timed screen updates beside the active effect: the slideshow's cross-fades and rule
// sweeps with their loader, a paused slideshow holding everything after it, the window and
// text fades, the chart's fades and the custom-menu fade.
#include <cstring>
#include <set>

#include "archive/pictures.h"
#include "render/background_commands.h"
#include "render/overlays.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "tests/compose_fixture.h"

namespace {

// Steps the timed screen updates by hand on a manual clock. A test arms a record in g_EffectSlots,
// by a script command or by filling its fields, moves the clock, calls UpdateOverlays and then
// reads the record, the picture buffers and the game mode. A slideshow change spans two updates:
// the first bakes the shown picture into the background and starts loading the next one, the
// second takes the loaded picture into g_PictureA. Records, buffers, mode and the slideshow's
// running flag are globals shared by the tests, so each test starts from cleared values and the
// loader is joined before they are reset.
class OverlaysTest : public ComposeFixture {
  protected:
    void SetUp() override {
        ComposeFixture::SetUp();
        std::memset(g_BonusTable, 0, sizeof g_BonusTable);
        g_SlideshowRunning = 0;
    }
    void TearDown() override {
        // Joined first: a loader still at work must not run on while the globals are reset and the
        // fixture is taken down.
        JoinSlideshowLoader();
        std::memset(g_BonusTable, 0, sizeof g_BonusTable);
        g_SlideshowRunning = 0;
        g_GameMode = MODE_MESSAGE;
        g_DialogReturnMode = 0;
        ComposeFixture::TearDown();
    }
    static EffectSlot& Record(int n) { return g_EffectSlots[n]; }
    // Frames on the 33 ms grid.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the update, so the first update already sees 33 ms gone;
            // Frames(30) covers 990 ms.
            ClockAdvance(33);
            UpdateOverlays();
        }
    }
};

TEST_F(OverlaysTest, ACrossFadeBakesTheShownPictureAndLoadsTheNext) {
    // Picture 1 is put on the screen first, so the background has a known content when the show
    // begins.
    RunCommandForTest("SetBackGround", {1, 0});
    // Pictures 1 to 3, 500 ms apart (+2 s), no fade: each shows at once at its change.
    RunCommandForTest("ScreenBackGround", {1, 3, 0, 500, 0});
    EffectSlot& show = Record(FX_SLIDESHOW);
    // Exactly 500 + 2000 ms. A change is due only once the elapsed time is greater than the
    // interval, so this update must do nothing and the next millisecond brings the change.
    ClockAdvance(2500);
    UpdateOverlays();
    EXPECT_LE(show.level, 0) << "no fade: the level never rises";
    // p2 is the index of the picture to load next, counted from the first one: index 1 is picture
    // 2.
    EXPECT_EQ(show.p2, 1);
    ClockAdvance(1);
    UpdateOverlays(); // the change: picture 2 loads
    EXPECT_EQ(show.p2, 2);
    EXPECT_EQ(show.level, 0);
    EXPECT_EQ(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(1)));
    UpdateOverlays(); // taken into the slideshow's picture
    EXPECT_EQ(Copy(g_PictureA), LayerOf(FixtureBackground(2)));
    ClockAdvance(2501);
    UpdateOverlays();
    UpdateOverlays();
    EXPECT_EQ(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(2)));
    EXPECT_EQ(Copy(g_PictureA), LayerOf(FixtureBackground(3)));
    // Index 2 (picture 3) was the last of three, so the next index went round from 3 to 0.
    EXPECT_EQ(show.p2, 0);
}

TEST_F(OverlaysTest, AFadingSlideshowRisesWithTime) {
    RunCommandForTest("ScreenBackGround", {1, 3, 0, 0, 2}); // 2 s apart, speed 2800
    EffectSlot& show = Record(FX_SLIDESHOW);
    // One millisecond past the two seconds: this update makes the change, and the fade is timed
    // from here.
    ClockAdvance(2001);
    UpdateOverlays();
    ClockAdvance(50);
    UpdateOverlays();
    // The level is elapsed ms x speed / 10000: 50 x 2800 / 10000 = 14.
    EXPECT_EQ(show.level, 14); // 50 ms at 2800
    ClockAdvance(1000);
    UpdateOverlays();
    // 1050 ms would give 294, so the level is held at 255.
    EXPECT_EQ(show.level, 255);
}

// The loader runs beside the script, so its picture can arrive after the slideshow that asked for
// it has gone. The update must then throw the picture away instead of writing it into g_PictureA,
// which may by then belong to the new show.
TEST_F(OverlaysTest, APictureLoadedForAnErasedOrNewSlideshowIsDropped) {
    for (const bool rearm : {false, true}) {
        SCOPED_TRACE(rearm ? "armed anew" : "erased");
        RunCommandForTest("ScreenBackGround", {1, 3, 0, 0, 0});
        std::memset(g_PictureA, 0x5A, FIX_BYTES);
        ClockAdvance(2001);
        UpdateOverlays(); // picture 1 + 1 loads
        if (rearm) {
            // The long interval keeps the new show from starting a load of its own, which would
            // hide whether the old one was dropped.
            RunCommandForTest("ScreenBackGround", {0, 2, 0, 100000, 0});
        } else {
            RunCommandForTest("EraseScreen");
        }
        // Filled again after the command, so that only a write by the next update can change the
        // byte.
        std::memset(g_PictureA, 0x5A, FIX_BYTES);
        UpdateOverlays();
        EXPECT_EQ(g_PictureA[0], 0x5A);
        // Dropping the picture also has to clear the pending state, or the stale load would still
        // be waiting for a later change.
        EXPECT_FALSE(SlideshowLoaderPending());
    }
}

TEST_F(OverlaysTest, ARandomSlideshowNeverShowsOnePictureTwiceInARow) {
    RunCommandForTest("ScreenBackGroundRnd", {0, 3, 0, 0, 0});
    EffectSlot& show = Record(FX_SLIDESHOW);
    // The first change is compared with the index the show was armed with, so the rule holds from
    // the first picture on.
    int32_t last = show.p2;
    std::set<int32_t> seen;
    for (int change = 0; change < 40; ++change) {
        ClockAdvance(2001);
        UpdateOverlays();
        EXPECT_NE(show.p2, last);
        EXPECT_GE(show.p2, 0);
        EXPECT_LT(show.p2, 3);
        last = show.p2;
        seen.insert(show.p2);
    }
    // If both other pictures are equally likely, missing one in 40 changes would take 38 strict
    // alternations in a row, a chance of about 2 to the power of -38.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(OverlaysTest, ARuleSweepRevealsByTheRuleThenLoadsTheNext) {
    RunCommandForTest("SetBackGround", {0, 0});
    // Rule 0 (grey rising to the right), pictures 1 and 2, 100 ms (+2 s) apart, 64 a frame.
    RunCommandForTest("ScreenMaskBackGround", {1, 2, 0, 100, 0, 64});
    g_SlideshowRunning = 1;
    EffectSlot& show = Record(FX_SLIDESHOW);
    // The interval is counted from p5, so it is set to now and the 2101 ms below are measured from
    // this point.
    show.p5 = static_cast<int32_t>(TimeGetTime());
    // Puts the old picture back on the screen, so the pixels the sweep has not reached can be told
    // from the revealed ones.
    RunCommandForTest("SetBackGround", {0, 0});
    ASSERT_TRUE(LoadBackgroundPicture(g_RuleMask, 1, 0));
    // The picture the first sweep reveals is whatever the slideshow's picture holds.
    std::memcpy(g_PictureA, LayerOf(FixtureBackground(2)).data(), FIX_BYTES);
    // 100 + 2000 ms and one more, so the sweep is due and takes its first step: the level falls
    // from 255 to 191.
    ClockAdvance(2101);
    UpdateOverlays();
    EXPECT_EQ(show.level, 255 - 64);
    // Pixels whose rule value reached the level show the incoming picture; the others not.
    const Frame incoming = LayerOf(FixtureBackground(2));
    const Frame old = LayerOf(FixtureBackground(0));
    // Byte offsets of the last and first pixel in one row, at 3 bytes a pixel. The rule varies
    // only across the screen, so the right end has a value above 191 and the left end one below
    // it.
    const size_t right = (static_cast<size_t>(FIX_H - 1) * FIX_W + (FIX_W - 1)) * 3;
    const size_t left = static_cast<size_t>(FIX_H - 1) * FIX_W * 3;
    EXPECT_EQ(g_BackgroundBuffer[right], incoming[right]);
    EXPECT_EQ(g_BackgroundBuffer[left], old[left]);
    // The clock stands still here: a sweep under way moves by its step on each update, not by
    // elapsed time. From 191 it passes 127 and 63 and then runs out, so four updates are enough.
    for (int frame = 0; frame < 4; ++frame) {
        UpdateOverlays();
    }
    EXPECT_EQ(show.level, 255) << "past its end the sweep starts over";
    EXPECT_EQ(Copy(g_BackgroundBuffer), incoming);
    // The next picture is the first of the list (index 0, picture 1), then index 1.
    EXPECT_EQ(show.p2, 1);
    UpdateOverlays();
    EXPECT_EQ(Copy(g_PictureA), LayerOf(FixtureBackground(1)));
}

// A picture is open when its entry in the bonus table is set. The search for the next one starts
// at p2 and passes over unset entries, going round at the count.
TEST_F(OverlaysTest, BonusGatedSlideshowsSkipLockedPictures) {
    g_BonusTable[1][12] = 1; // entries 10 + 0..3: only index 2 and 3 set
    g_BonusTable[1][13] = 1;
    RunCommandForTest("ScreenMaskBackGroundEx", {0, 4, 1, 10, 0, 0, 0, 255});
    EffectSlot& show = Record(FX_SLIDESHOW);
    // From 0 the search skips 0 and 1, shows 2 and leaves p2 at 3; then it shows 3 and p2 goes
    // round from 4 to 0; then it finds 2 again.
    show.p2 = 0;
    // Each sweep takes two steps of 255 (to 0, then past its end); then the next unlocked
    // index is shown and p2 names the one after it.
    for (const int32_t expected : {3, 0, 3}) {
        ClockAdvance(1);
        UpdateOverlays();
        ClockAdvance(1);
        UpdateOverlays();
        EXPECT_EQ(show.p2, expected);
    }
}

TEST_F(OverlaysTest, APausedSlideshowHoldsOnlyItself) {
    RunCommandForTest("ScreenBackGround", {1, 3, 0, 0, 2});
    // The command itself sets the show running, so the pause has to come after it.
    g_SlideshowRunning = 0;
    EffectSlot& show = Record(FX_SLIDESHOW);
    const int32_t index = show.p2;
    EffectSlot& fade = Record(FX_WINDOW_TEXT_FADE);
    // A fade-in towards the level in id: 200 at speed 6200 takes about 323 ms, some ten frames.
    fade.kind = 0x2;
    fade.id = 200;
    fade.speed = 6200;
    g_EffectStartTime = TimeGetTime();
    g_ResumeScript = 0;
    // 90 frames are 2970 ms, well past the show's two seconds, so a change is overdue while the
    // pause holds it.
    Frames(90);
    EXPECT_EQ(show.p2, index) << "no change while paused";
    EXPECT_FALSE(SlideshowLoaderPending());
    // The window fade beside it still ends: a script waiting for it is not held for ever.
    EXPECT_EQ(fade.kind, 1);
    EXPECT_EQ(fade.level, 200) << "the fade-in stops at its target";
    EXPECT_EQ(g_ResumeScript, 1);
    g_SlideshowRunning = 1;
    // The pause does not move the start of the interval, so a single frame is enough to bring the
    // overdue change.
    Frames(1);
    EXPECT_NE(show.p2, index) << "running again, the change that was due comes";
}

// A count of 0 or less leaves no index to choose, so nothing may be loaded. A step of 0 or less
// can never bring the level down from 255, so such a sweep has to finish on its first due update,
// show the whole picture and go on to the next.
TEST_F(OverlaysTest, SlideshowRecordsThatCouldNeverEndOrDivideByZeroDoNothingOrEnd) {
    struct Case {
        const char* name;
        int32_t kind, count, step;
        bool changes; // a new picture is loaded at the due change
    } cases[] = {
        {"no pictures, cross-fade", 0x2, 0, 0, false},
        {"negative count, rule", 0x4, -3, 8, false},
        {"no pictures, masked rule", 0x14, 0, 8, false},
        {"step 0, rule", 0x4, 2, 0, true},
        {"step 0, masked rule", 0x14, 2, 0, true},
        {"negative step, masked rule", 0x14, 2, -5, true},
    };
    ASSERT_TRUE(LoadBackgroundPicture(g_RuleMask, 1, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectSlot& show = Record(FX_SLIDESHOW);
        // Filled by position, so this relies on the field order of EffectSlot. The record is
        // written directly, which puts counts and steps in it without passing through a command.
        show = EffectSlot{c.count, 0, 0,      0,     0, static_cast<int32_t>(TimeGetTime()),
                          255,     1, c.kind, c.step};
        g_SlideshowRunning = 1;
        std::memcpy(g_PictureA, LayerOf(FixtureBackground(3)).data(), FIX_BYTES);
        std::memset(g_BackgroundBuffer, 0, FIX_BYTES);
        ClockAdvance(2001);
        UpdateOverlays(); // a sweep whose step cannot move it ends at once
        EXPECT_EQ(SlideshowLoaderPending(), c.changes);
        if (c.changes) {
            EXPECT_EQ(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(3)));
            // The level is back at 255, ready for the next sweep, and not left part way.
            EXPECT_EQ(show.level, 255);
        }
        // The load belongs to this case's record; left pending it would make the next case's check
        // wrong.
        JoinSlideshowLoader();
    }
}

TEST_F(OverlaysTest, AChangeIsDueByTheElapsedTimeAcrossTheClockWrap) {
    // 256 ms before the 32-bit clock wraps. Unsigned subtraction still gives the right elapsed
    // time: 0x100 - 0xFFFFFF00 = 0x200, or 512 ms.
    ClockSetManual(0xFFFFFF00u);
    RunCommandForTest("ScreenBackGround", {1, 3, 0, 0, 0}); // 2 s apart
    EffectSlot& show = Record(FX_SLIDESHOW);
    const int32_t index = show.p2;
    ClockAdvance(0x200); // past the wrap, 512 ms later
    UpdateOverlays();
    EXPECT_EQ(show.p2, index);
    ClockAdvance(2000 - 0x200);
    UpdateOverlays();
    EXPECT_EQ(show.p2, index) << "due only past the interval";
    ClockAdvance(1);
    UpdateOverlays();
    EXPECT_NE(show.p2, index);
}

TEST_F(OverlaysTest, TextFadesEndWithTheTextGone) {
    struct Case {
        const char* name;
        int32_t kind;
        // perCell and cells go to p2 and p5 of the text record, speed to the fade record. At speed
        // 6200 a fade over 255 takes about 411 ms, or 13 frames. At 64 a frame a fall from 255
        // takes four, so three cells need about twelve.
        int32_t perCell, cells, speed;
        int frames;
    } cases[] = {
        {"fade-out", 0x10, 0, 0, 6200, 40},
        {"reveal then remove", 0x20, 2, 10, 6200, 40},
        {"cell by cell fade-out", 0x100, 0, 3, 64, 40},
        {"a reveal with no time a cell", 0x20, 0, 10, 6200, 2},
        // Speeds and steps that could never move the fade end it at once.
        {"fade-out at speed 0", 0x10, 0, 0, 0, 2},
        {"fade-out at a negative speed", 0x10, 0, 0, -40, 2},
        {"cell by cell fade-out at step 0", 0x100, 0, 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty records, so a finished fade or a removed text of the case
        // before cannot pass for this one's result.
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        EffectSlot& fade = Record(FX_WINDOW_TEXT_FADE);
        EffectSlot& text = Record(FX_MESSAGE_TEXT);
        fade.kind = c.kind;
        fade.speed = c.speed;
        text.kind = 1;
        text.level = 255;
        text.p2 = c.perCell;
        // The meaning of p4 depends on the fade: the cell by cell kind starts it at 255, the
        // others at the current time.
        text.p4 = c.kind == 0x100 ? 255 : static_cast<int32_t>(TimeGetTime());
        text.p5 = c.cells;
        g_EffectStartTime = TimeGetTime();
        g_ResumeScript = 0;
        Frames(c.frames);
        EXPECT_EQ(text.kind, 0);
        // The text record is emptied (kind 0), while the fade record rests at 1 and the waiting
        // script is let go.
        EXPECT_EQ(fade.kind, 1);
        EXPECT_EQ(g_ResumeScript, 1);
    }
}

TEST_F(OverlaysTest, AWindowFadeThatCouldNeverMoveEndsAtOnce) {
    struct Case {
        int32_t kind, speed;
        // Kind 0x2 ends shown, with kind 1 and the level at its target in id; kind 0x4 ends gone,
        // with kind and level 0. Starting at 90 makes either end a visible jump.
        int32_t endKind, endLevel;
    } cases[] = {{0x2, 0, 1, 180}, {0x2, -7, 1, 180}, {0x4, 0, 0, 0}, {0x4, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.speed);
        EffectSlot& fade = Record(FX_WINDOW_TEXT_FADE);
        fade = EffectSlot{};
        fade.kind = c.kind;
        fade.id = 180;
        fade.level = 90;
        fade.speed = c.speed;
        g_EffectStartTime = TimeGetTime();
        g_ResumeScript = 0;
        Frames(1);
        EXPECT_EQ(fade.kind, c.endKind);
        EXPECT_EQ(fade.level, c.endLevel);
        EXPECT_EQ(g_ResumeScript, 1);
    }
}

TEST_F(OverlaysTest, TheChartOpeningReturnsToTheChartItCameFrom) {
    for (const int32_t view : {0, 1}) {
        EffectSlot& fade = Record(FX_FADE_PICTURE);
        fade = EffectSlot{};
        fade.kind = 0x4;
        fade.speed = 4500;
        fade.p5 = view;
        // Any value but 0 would do to show that the end of the fade clears the active effect.
        g_ActiveEffect = 32;
        g_EffectStartTime = TimeGetTime();
        g_GameMode = MODE_LOADING;
        // 99 ms at speed 4500 give a level of 44: under way, but not at its end. The full 255 take
        // about 567 ms, which the 30 frames below pass.
        Frames(3);
        EXPECT_EQ(g_GameMode, MODE_LOADING);
        EXPECT_GT(fade.level, 0);
        Frames(30);
        // p5 carries the view the chart was opened from, and it alone picks the mode to go to.
        EXPECT_EQ(g_GameMode, view == 0 ? MODE_CHART : MODE_CHART_ALT);
        EXPECT_EQ(fade.kind, 0);
        EXPECT_EQ(g_ActiveEffect, 0);
    }
}

TEST_F(OverlaysTest, TheChartFadesInOutAndBack) {
    g_GameMode = MODE_CHART_FADE;
    EffectSlot& fade = Record(FX_FADE_PICTURE);
    fade.kind = 0x2;
    fade.speed = 9500;
    g_EffectStartTime = TimeGetTime();
    // At speed 9500 the fade needs about 268 ms, nine frames of the 30.
    Frames(30);
    EXPECT_EQ(g_GameMode, MODE_CHART_VIEW);
    EXPECT_EQ(fade.kind, 0);

    // Back from the chart: the scene under it is loaded again.
    g_GameMode = MODE_CHART_FADE;
    g_DialogReturnMode = MODE_MESSAGE;
    // The id of the background record names the picture to load again once the chart is left.
    Record(FX_BACKGROUND).id = 3;
    fade.kind = 0x20;
    g_EffectStartTime = TimeGetTime();
    Frames(30);
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
    EXPECT_EQ(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(3)));
}

TEST_F(OverlaysTest, TheCustomMenuFadeEndsInTheMenu) {
    for (const int32_t instant : {0, 1}) {
        SCOPED_TRACE(instant ? "instant effects" : "fade back");
        EffectSlot& menuFade = g_EffectParams[FX_PARAM_CUSTOM_MENU_FADE];
        EffectSlot& fade = Record(FX_FADE_PICTURE);
        menuFade.kind = 0x2;
        menuFade.id = 7;
        fade = EffectSlot{};
        // At 2800 one pass over 255 takes about 911 ms. The 34 frames of the instant run (1122 ms)
        // have room for one pass, the 64 of the other (2112 ms) for two.
        fade.speed = 2800;
        g_InstantEffects = instant;
        g_GameMode = MODE_BUSY;
        g_EffectStartTime = TimeGetTime();
        Frames(4);
        EXPECT_EQ(g_GameMode, MODE_BUSY);
        Frames(instant ? 30 : 60);
        EXPECT_EQ(g_GameMode, MODE_CUSTOM_MENU);
        EXPECT_EQ(menuFade.kind, 0);
        EXPECT_EQ(fade.kind, 0);
        // The end clears the kinds but keeps the speed in the record.
        EXPECT_EQ(fade.speed, 2800);
    }
    // The class's TearDown does not reset this flag, so it is put back here.
    g_InstantEffects = 0;
}

} // namespace

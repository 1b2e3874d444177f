// The background commands: the records each leaves, its result, and the random picks.
#include <cstring>

#include "platform/random.h"
#include "render/background_commands.h"
#include "render/random_candidates.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "tests/compose_fixture.h"

namespace {

// Runs script commands by name through RunCommandForTest and checks what each one leaves in shared
// global state. A command fills a record in g_EffectSlots, names the running effect in
// g_ActiveEffect and clears g_ResumeScript when the script has to wait; the tests read these back
// along with the picture buffers. Record 1 holds the shown background, 2 its transition, 10 the
// screen fade, 27 the rule fade and 30 the slideshow. Since all of this is global, the fixture
// clears flags and tables around each test, and many steps depend on what the command before them
// left behind.
class BackgroundCommandsTest : public ComposeFixture {
  protected:
    // The base fixture is set up first, so the values cleared here are the ones the test starts
    // with.
    void SetUp() override {
        ComposeFixture::SetUp();
        std::memset(g_GameFlags, 0, sizeof g_GameFlags);
        std::memset(g_BonusTable, 0, sizeof g_BonusTable);
        g_SlideshowRunning = 0;
        g_WipeDirection = 0;
    }
    // The tables are cleared before the base fixture is torn down, the reverse of SetUp, so flags
    // set by one test cannot turn into candidates in the next. g_SkipMode and g_InstantEffects are
    // not reset here; a test that sets them puts them back itself.
    void TearDown() override {
        std::memset(g_GameFlags, 0, sizeof g_GameFlags);
        std::memset(g_BonusTable, 0, sizeof g_BonusTable);
        g_SlideshowRunning = 0;
        ComposeFixture::TearDown();
    }
    // Returns a reference into the global array, so tests use it both to read a result and to
    // plant a starting value.
    static EffectSlot& Record(int n) { return g_EffectSlots[n]; }
    // ChangeBackGround expects this start time without setting the clock, so it has to equal the
    // manual time the base fixture begins with.
    static constexpr int64_t NOW = 100000;
};

// The arguments are the picture and the speed class. Class 0 shows the picture at level 255 at
// once; class 2 arms a fade from level 0 with speed 2800.
TEST_F(BackgroundCommandsTest, SetBackGroundShowsOrFadesIn) {
    EXPECT_EQ(RunCommandForTest("SetBackGround", {2, 0}), CMD_CONTINUE);
    EXPECT_EQ(Record(1).id, 2);
    EXPECT_EQ(Record(1).kind, 1);
    EXPECT_EQ(Record(1).level, 255);
    EXPECT_EQ(g_ResumeScript, 1); // class 0 leaves the script running
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(2)));

    // The same picture again is not reloaded, but the fade restarts from 0.
    g_BackgroundBuffer[0] ^= 0xFF;
    // Moving the clock by 500 tells the start time of this fade apart from the fixture's own time.
    ClockSetManual(NOW + 500);
    EXPECT_EQ(RunCommandForTest("SetBackGround", {2, 2}), CMD_CONTINUE);
    // One byte of the buffer was flipped above, so a reload would repair it and make the two equal
    // again.
    EXPECT_NE(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(2)));
    EXPECT_EQ(Record(1).kind, 0x2);
    EXPECT_EQ(Record(1).level, 0);
    EXPECT_EQ(Record(1).speed, 2800);
    EXPECT_EQ(g_EffectStartTime, NOW + 500);
    EXPECT_EQ(g_ActiveEffect, 1);
    EXPECT_EQ(g_ResumeScript, 0);
}

// Class 0 empties record 1 at once. Class 3 arms a fade down from 255 with speed 4500, even though
// the record is already empty by then.
TEST_F(BackgroundCommandsTest, EraseBackGround) {
    RunCommandForTest("SetBackGround", {2, 0});
    EXPECT_EQ(RunCommandForTest("EraseBackGround", {0}), CMD_CONTINUE);
    EXPECT_EQ(Record(1).id, 0);
    EXPECT_EQ(Record(1).kind, 0);
    EXPECT_EQ(Record(1).level, 0);
    EXPECT_EQ(RunCommandForTest("EraseBackGround", {3}), CMD_CONTINUE);
    EXPECT_EQ(Record(1).kind, 0x4);
    EXPECT_EQ(Record(1).level, 255);
    EXPECT_EQ(Record(1).speed, 4500);
    EXPECT_EQ(g_ActiveEffect, 1);
    EXPECT_EQ(g_ResumeScript, 0);
}

// One row of the test below: the inputs up to skip, then the values expected in record 2, the wipe
// direction and the start time. Rows are filled by position, so a new field must be added to each
// row in the same place. For wipes the speed is a small number instead of a fade speed: class 2
// with stripes gives 1, class 1 with bands gives 2.
struct ChangeCase {
    const char* name;
    int32_t speedClass, wipe;
    bool skip;
    int32_t kind, level, speed, p2, p3, p5, direction;
    int64_t start;
};

TEST_F(BackgroundCommandsTest, ChangeBackGroundCrossFadesOrWipes) {
    const ChangeCase cases[] = {
        // Class 0 ends on the next frame and ignores the wipe.
        {"class0", 0, 1, false, 0x8, 255, 255, 0, 0, 0, 0, 0},
        {"crossfade", 2, 0, false, 0x8, 0, 2800, 0, 0, 0, 0, NOW},
        {"stripes", 2, 1, false, 0x10, 255, 1, 32, 0, FIX_H, 1, NOW},
        {"bands", 1, 2, false, 0x10, 255, 2, 0, 32, 0, 2, NOW},
        {"wipe3", 1, 3, false, 0x10, 255, 3, 0, 0, 0, 3, NOW},
        // Skipping keeps the cross-fade.
        {"skipped-wipe", 2, 1, true, 0x8, 0, 2800, 0, 0, 0, 0, NOW},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each global starts at a value that shows whether the command touched it: direction 0
        // must survive a cross-fade, while the script switch at 1 and the mask filled with 7 must
        // both end at 0.
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_WipeDirection = 0;
        g_ResumeScript = 1;
        g_SkipMode = c.skip ? 1 : 0;
        std::memset(g_OverlayMask, 7, FIX_BYTES);
        EXPECT_EQ(RunCommandForTest("ChangeBackGround", {3, c.speedClass, c.wipe}), CMD_CONTINUE);
        const EffectSlot& r = Record(2);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(r.speed, c.speed);
        EXPECT_EQ(r.p2, c.p2);
        EXPECT_EQ(r.p3, c.p3);
        EXPECT_EQ(r.p5, c.p5);
        EXPECT_EQ(g_WipeDirection, c.direction);
        EXPECT_EQ(g_EffectStartTime, c.start);
        // Record 1 already names the new picture while record 2 is still carrying the transition
        // to it.
        EXPECT_EQ(Record(1).id, 3);
        EXPECT_EQ(g_ActiveEffect, 2);
        EXPECT_EQ(g_ResumeScript, 0); // even class 0 stops the script for a frame
        EXPECT_EQ(g_OverlayMask[FIX_BYTES / 2], 0);
        EXPECT_EQ(Copy(g_OverlayImage), LayerOf(FixtureBackground(3)));
    }
    // A failed EXPECT does not leave the test, so this reset is still reached and skipping does
    // not leak into later tests.
    g_SkipMode = 0;
}

// The last argument k picks the kind from a table of five. Each conceal value is the reveal value
// shifted left by 8 bits, for example 0x12 becomes 0x1200. Fading out uses the reveal list from
// level 255, fading in uses the conceal list from level 0.
TEST_F(BackgroundCommandsTest, RuleKindsOfTheRuleFades) {
    const int32_t reveal[] = {0x2, 0x4, 0x12, 0x14, 0x8};
    const int32_t conceal[] = {0x200, 0x400, 0x1200, 0x1400, 0x800};
    for (int32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // This value is in neither list, so a match afterwards proves that the command wrote the
        // kind.
        const int32_t was = 0x4321;
        Record(27).kind = was;
        EXPECT_EQ(RunCommandForTest("EffectBackGround", {1, 0, 9, k}), CMD_YIELD);
        EXPECT_EQ(Record(27).kind, reveal[k]);
        EXPECT_EQ(Record(27).level, 255);
        EXPECT_EQ(Record(27).speed, 9);
        EXPECT_EQ(g_ActiveEffect, 27);
        EXPECT_EQ(Record(1).id, 1);

        // EffectFadeOut does nothing on a screen that is already faded, so record 10 must read as
        // not faded first. The running rule fade is kept in g_EffectParams[10], apart from record
        // 10.
        Record(10).kind = 0;
        g_EffectParams[10].kind = was;
        EXPECT_EQ(RunCommandForTest("EffectFadeOut", {2, 0, 5, k}), CMD_YIELD);
        EXPECT_EQ(g_EffectParams[10].kind, reveal[k]);
        EXPECT_EQ(g_EffectParams[10].level, 255);
        EXPECT_EQ(Record(10).id, 2);
        EXPECT_EQ(g_ActiveEffect, 10);

        g_EffectParams[10].kind = was;
        EXPECT_EQ(RunCommandForTest("EffectFadeIn", {0, 6, k}), CMD_YIELD);
        EXPECT_EQ(g_EffectParams[10].kind, conceal[k]);
        EXPECT_EQ(g_EffectParams[10].level, 0);
        EXPECT_EQ(g_EffectParams[10].speed, 6);
        // Record 10 is emptied as soon as the fade-in is armed; from here on only
        // g_EffectParams[10] describes it.
        EXPECT_EQ(Record(10).kind, 0);
        EXPECT_EQ(Record(10).id, 0);
    }
    // A kind outside the table fades at once: the background fade gets no step of its own
    // (its first step ends it), the screen fades take their instant path and arm nothing.
    for (int32_t k : {5, -1, 99}) {
        SCOPED_TRACE(k);
        Record(27).kind = 0x4321;
        EXPECT_EQ(RunCommandForTest("EffectBackGround", {1, 0, 9, k}), CMD_YIELD);
        EXPECT_EQ(Record(27).kind, 0);
        EXPECT_EQ(g_ActiveEffect, 27);

        // EffectBackGround has just left 27 here. With these values reset, the checks below show
        // that the instant path changes neither the active effect nor the script switch.
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        Record(10).kind = 0;
        g_EffectParams[10].kind = 0;
        EXPECT_EQ(RunCommandForTest("EffectFadeOut", {2, 0, 5, k}), CMD_CONTINUE);
        EXPECT_EQ(Record(10).kind, 1);
        EXPECT_EQ(Record(10).level, 255);
        // The instant path stores 0 instead of picture 2, unlike skipping, which keeps the number.
        EXPECT_EQ(Record(10).id, 0);
        EXPECT_EQ(g_EffectParams[10].kind, 0);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, 1);

        EXPECT_EQ(RunCommandForTest("EffectFadeIn", {0, 6, k}), CMD_CONTINUE);
        EXPECT_EQ(Record(10).kind, 0);
        EXPECT_EQ(Record(10).level, 0);
        EXPECT_EQ(g_EffectParams[10].kind, 0);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, 1);
    }
}

TEST_F(BackgroundCommandsTest, HurriedRuleFadesEndAtOnce) {
    g_SkipMode = 1;
    EXPECT_EQ(RunCommandForTest("EffectBackGround", {2, 0, 9, 1}), CMD_CONTINUE);
    EXPECT_EQ(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(2)));
    EXPECT_EQ(Record(27).kind, 0);
    EXPECT_EQ(g_ActiveEffect, 0);

    EXPECT_EQ(RunCommandForTest("EffectFadeOut", {3, 0, 9, 1}), CMD_CONTINUE);
    EXPECT_EQ(Record(10).kind, 1);
    EXPECT_EQ(Record(10).level, 255);
    EXPECT_EQ(Record(10).id, 3); // skipping keeps the picture number
    EXPECT_EQ(RunCommandForTest("EffectFadeIn", {0, 9, 1}), CMD_CONTINUE);
    EXPECT_EQ(Record(10).kind, 0);
    EXPECT_EQ(Record(10).level, 0);
    // Skipping is switched off before g_InstantEffects is switched on, so the picture number of 0
    // below comes from the second switch alone. The fade-in above is needed too: on a screen still
    // faded, the next fade-out would do nothing.
    g_SkipMode = 0;

    g_InstantEffects = 1;
    EXPECT_EQ(RunCommandForTest("EffectFadeOut", {3, 0, 9, 1}), CMD_CONTINUE);
    EXPECT_EQ(Record(10).id, 0);
    g_InstantEffects = 0;
    // Already faded: nothing.
    EXPECT_EQ(RunCommandForTest("EffectFadeOut", {2, 0, 9, 1}), CMD_CONTINUE);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_EffectParams[10].kind, 0);
}

// Follows record 10 through a whole cycle, where each step relies on the level left by the one
// before: 0 has nothing to fade in, and 255 has nothing to fade out.
TEST_F(BackgroundCommandsTest, FadeOutAndInOfTheScreen) {
    EXPECT_EQ(RunCommandForTest("FadeIN", {2}), CMD_CONTINUE); // nothing faded: resume only
    EXPECT_EQ(g_ResumeScript, 1);
    EXPECT_EQ(g_ActiveEffect, 0);

    EXPECT_EQ(RunCommandForTest("FadeOUT", {3, 0, 0, 0}), CMD_CONTINUE);
    EXPECT_EQ(Record(10).kind, 1);
    EXPECT_EQ(Record(10).level, 255);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(Copy(g_OverlayImage), LayerOf(FixtureBackground(3)));
    // Already at 255: nothing, not even a reload.
    EXPECT_EQ(RunCommandForTest("FadeOUT", {1, 2, 0, 0}), CMD_CONTINUE);
    EXPECT_EQ(Record(10).kind, 1);
    EXPECT_EQ(Copy(g_OverlayImage), LayerOf(FixtureBackground(3)));

    EXPECT_EQ(RunCommandForTest("FadeIN", {2}), CMD_CONTINUE);
    EXPECT_EQ(Record(10).kind, 0x4);
    EXPECT_EQ(Record(10).level, 255);
    EXPECT_EQ(Record(10).speed, 2800);
    EXPECT_EQ(g_ActiveEffect, 10);
    EXPECT_EQ(g_ResumeScript, 0);

    // The fade-in above was armed but never stepped, so the level is still 255 and FadeOUT would
    // be ignored without this reset.
    Record(10) = EffectSlot{};
    EXPECT_EQ(RunCommandForTest("FadeOUT", {2, 1, 2, 0}), CMD_CONTINUE);
    EXPECT_EQ(Record(10).kind, 0x10);
    EXPECT_EQ(Record(10).level, 255);
    EXPECT_EQ(Record(10).p3, 32);
    EXPECT_EQ(Record(10).speed, 1); // the wipe shift is the class itself
    EXPECT_EQ(g_WipeDirection, 2);
    EXPECT_EQ(g_ActiveEffect, 10);
    EXPECT_EQ(g_ResumeScript, 0);
}

// The results fit a scaling of value * count / 32767: 32766 * 5 / 32767 is just under 5 and gives
// 4, while 32767 gives exactly 5 and has to be held at 4. A count of 0 or less returns -1.
TEST_F(BackgroundCommandsTest, RandomPickStaysInsideTheRange) {
    EXPECT_EQ(RandomPickFrom(0, 5), 0);
    EXPECT_EQ(RandomPickFrom(32766, 5), 4);
    EXPECT_EQ(RandomPickFrom(32767, 5), 4); // the maximum would give 5
    EXPECT_EQ(RandomPickFrom(32767, 1), 0);
    EXPECT_EQ(RandomPickFrom(100, 0), -1);
    EXPECT_EQ(RandomPickFrom(100, -3), -1);
    EXPECT_EQ(PickRandomClip(2, 3, 2), 0); // rand() mod 3 = 2 is the last pick
    // 7 mod 3 is 1, which differs from the last pick 0 and is returned unchanged.
    EXPECT_EQ(PickRandomClip(7, 3, 0), 1);
    EXPECT_EQ(PickRandomClip(7, 0, 0), -1);
    // The search starts at index 3 of 4 and still finds index 1, so it covers the whole range and
    // does not stop at the end.
    EXPECT_EQ(FindCandidateFrom(3, 4, [](int32_t i) { return i == 1; }), 1);
    EXPECT_EQ(FindCandidateFrom(0, 4, [](int32_t) { return false; }), -1);
}

// The range is pictures 1 and 2 with 1 on screen, so 2 is the only right answer. A pick that
// ignored the shown picture would be caught by some of the 40 seeds.
TEST_F(BackgroundCommandsTest, SetBGRandamNeverRepeatsTheShownPicture) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SRand(seed);
        // The previous round left picture 2 on screen, so picture 1 has to be put back each time.
        RunCommandForTest("SetBackGround", {1, 0});
        EXPECT_EQ(RunCommandForTest("SetBGRandam", {0, 1, 0, 2, 2}), CMD_YIELD);
        EXPECT_EQ(Record(1).id, 2) << seed;
        EXPECT_EQ(g_RandomCandidates[RANDOM_CANDIDATE_COUNT_WORD], 2);
    }
    EXPECT_EQ(Record(2).kind, 0x8);
    EXPECT_EQ(g_ActiveEffect, 2);
    EXPECT_EQ(Copy(g_OverlayImage), LayerOf(FixtureBackground(2)));
    // Class 0 gives speed 255 and start time 0, as in ChangeBackGround, and returns CMD_CONTINUE
    // where class 2 yields.
    EXPECT_EQ(RunCommandForTest("SetBGRandam", {0, 1, 0, 3, 0}), CMD_CONTINUE);
    EXPECT_EQ(Record(2).speed, 255);
    EXPECT_EQ(g_EffectStartTime, 0);
}

// With selection 1 the arguments are the first picture, the first flag, the count and the speed
// class. Flag 12 is entry 12 - 10 = 2, so the picture is 0 + 2 = 2. From the second seed on it is
// already shown, and as the sole candidate it is picked again.
TEST_F(BackgroundCommandsTest, SetBGRandamPicksOnlyFlaggedPictures) {
    g_GameFlags[12] = 1; // entry 2 of the range from flag 10
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SRand(seed);
        EXPECT_EQ(RunCommandForTest("SetBGRandam", {1, 0, 10, 4, 0}), CMD_CONTINUE);
        EXPECT_EQ(Record(1).id, 2);
    }
    // A candidate's picture number is stored at its own entry index, with 0 at entries whose flag
    // is not set.
    const int32_t expected[4] = {0, 0, 2, 0};
    EXPECT_EQ(std::memcmp(g_RandomCandidates, expected, sizeof expected), 0);

    g_BonusTable[1][500] = 1; // selection 3 reads bonus row 1
    // Entry 500 - 499 = 1 counted from first picture 1 gives picture 2.
    EXPECT_EQ(RunCommandForTest("SetBGRandam", {3, 1, 499, 3, 0}), CMD_CONTINUE);
    EXPECT_EQ(Record(1).id, 2);

    // No candidate, a count of 0, flags past the table: nothing is armed.
    for (auto args : {std::initializer_list<int32_t>{1, 0, 20, 4, 2},
                      {0, 0, 0, 0, 2},
                      {1, 0, 98, 8, 2},
                      {9, 0, 0, 4, 2}}) {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        // The result is CMD_YIELD with no pick as well, so only the records and the script switch
        // tell whether a change was armed.
        EXPECT_EQ(RunCommandForTest("SetBGRandam", args), CMD_YIELD);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(g_ResumeScript, 1);
        EXPECT_EQ(Record(2).kind, 0);
    }
}

// Here the rule kind comes before the speed, the other way round from EffectBackGround: 3 selects
// 0x14 and 12 is the speed. Picture 1 is shown, so the range 1 to 2 leaves only 2, whatever the
// seed.
TEST_F(BackgroundCommandsTest, EffectBGRandamRunsTheRuleFadeWithOrWithoutAPick) {
    SRand(5);
    RunCommandForTest("SetBackGround", {1, 0});
    EXPECT_EQ(RunCommandForTest("EffectBGRandam", {0, 1, 0, 2, 0, 3, 12}), CMD_YIELD);
    EXPECT_EQ(Record(1).id, 2);
    EXPECT_EQ(Record(27).kind, 0x14);
    EXPECT_EQ(Record(27).speed, 12);
    EXPECT_EQ(g_ActiveEffect, 27);
    EXPECT_EQ(Copy(g_OverlayImage), LayerOf(FixtureBackground(2)));
    // A count of 0 picks nothing; the rule fade still runs.
    EXPECT_EQ(RunCommandForTest("EffectBGRandam", {0, 1, 0, 0, 0, 0, 12}), CMD_YIELD);
    EXPECT_EQ(Record(1).id, 2);
    EXPECT_EQ(Record(27).kind, 0x2);
}

// The checks build on each other: record 30, the clock and the running switch carry over from one
// command to the next.
TEST_F(BackgroundCommandsTest, SlideshowCommands) {
    RunCommandForTest("SetBackGround", {1, 0});
    ClockSetManual(NOW + 7);
    EXPECT_EQ(RunCommandForTest("ScreenBackGround", {1, 3, 0, 500, 0}), CMD_YIELD);
    // A reference to the live record, so the later checks see what each following command writes.
    const EffectSlot& show = Record(30);
    EXPECT_EQ(show.kind, 0x2);
    EXPECT_EQ(show.id, 1);
    EXPECT_EQ(show.p0, 3);
    EXPECT_EQ(show.p2, 1); // the first picture is already shown
    // The given time of 500 is stored with 2000 added, just as 100 becomes 2100 further down.
    EXPECT_EQ(show.p4, 2500);
    EXPECT_EQ(show.p5, NOW + 7);
    EXPECT_EQ(show.speed, -1);
    EXPECT_EQ(g_SlideshowRunning, 1);
    EXPECT_EQ(Copy(g_PictureA), LayerOf(FixtureBackground(1)));
    EXPECT_EQ(RunCommandForTest("ScreenBackGroundRnd", {2, 3, 0, 0, 1}), CMD_YIELD);
    EXPECT_EQ(show.kind, 0x20);
    // The random show starts at 0 here, where the sequence starts at 1.
    EXPECT_EQ(show.p2, 0);
    EXPECT_EQ(show.speed, 1593);

    EXPECT_EQ(RunCommandForTest("StopScreen"), CMD_YIELD);
    EXPECT_EQ(g_SlideshowRunning, 0);
    // The rule transition keeps the running switch and the change time.
    EXPECT_EQ(RunCommandForTest("ScreenMaskBackGround", {1, 2, 0, 100, 1, 8}), CMD_YIELD);
    EXPECT_EQ(show.kind, 0x14);
    EXPECT_EQ(show.level, 255);
    EXPECT_EQ(show.p4, 2100);
    EXPECT_EQ(show.p5, NOW + 7);
    EXPECT_EQ(show.speed, 8);
    EXPECT_EQ(g_SlideshowRunning, 0);

    // Planted by hand to show that EraseScreen clears record 29 as well as record 30.
    Record(29).kind = 1;
    EXPECT_EQ(RunCommandForTest("EraseScreen"), CMD_YIELD);
    EXPECT_EQ(show.kind, 0);
    EXPECT_EQ(Record(29).kind, 0);

    // No pictures to cycle through: nothing is armed.
    EXPECT_EQ(RunCommandForTest("ScreenBackGround", {1, 0, 0, 500, 2}), CMD_YIELD);
    EXPECT_EQ(show.kind, 0);
}

// Arguments three and four are the bonus row and its first entry. With a count of 3 from entry 40,
// entries 40 to 42 are looked at, so 41 and 42 both count. The random show needs two of them, the
// sequence only one.
TEST_F(BackgroundCommandsTest, BonusSlideshowsNeedTheirEntries) {
    // One entry set: the sequence accepts it, the random one refuses.
    g_BonusTable[2][41] = 1;
    EXPECT_EQ(RunCommandForTest("ScreenMaskBackGroundEx", {1, 3, 2, 40, 0, 900, 1, 4}), CMD_YIELD);
    EXPECT_EQ(Record(30).kind, 0x110);
    EXPECT_EQ(Record(30).p3, 40);
    // The time is stored as given, without the 2000 that the plain slideshows add.
    EXPECT_EQ(Record(30).p4, 900);
    EXPECT_EQ(Record(30).p5, 0);
    EXPECT_EQ(Record(30).speed, 4);
    EXPECT_EQ(g_SlideshowRunning, 1);
    // Cleared by hand, so that the check after the refusal shows the refused command did not start
    // the show.
    g_SlideshowRunning = 0;
    EXPECT_EQ(RunCommandForTest("ScreenMaskBackGroundRnd", {1, 3, 2, 40, 0, 900, 0, 4}),
              CMD_CONTINUE);
    // The sequence above left 0x110 here, so a refusal also removes the slideshow that was armed
    // before it.
    EXPECT_EQ(Record(30).kind, 0);
    EXPECT_EQ(g_SlideshowRunning, 0);
    g_BonusTable[2][42] = 1;
    EXPECT_EQ(RunCommandForTest("ScreenMaskBackGroundRnd", {1, 3, 2, 40, 0, 900, 0, 4}), CMD_YIELD);
    EXPECT_EQ(Record(30).kind, 0x200);
    // No entry, a bonus row outside the table, no pictures: refused.
    for (auto args : {std::initializer_list<int32_t>{1, 3, 2, 50, 0, 9, 0, 4},
                      {1, 3, 7, 40, 0, 9, 0, 4},
                      {1, 0, 2, 40, 0, 9, 0, 4}}) {
        EXPECT_EQ(RunCommandForTest("ScreenMaskBackGroundEx", args), CMD_CONTINUE);
        EXPECT_EQ(Record(30).kind, 0);
    }
}

// A direction and the four values expected in record 2. In each row a single one is set, to the
// screen width or height.
struct ScrollCase {
    int32_t direction, p0, p1, p2, p3;
};

// The slide is split over two records: record 1 has the kind and the picture, record 2 the
// direction, step and start values. The direction is stored plus one, so direction 0 gives level
// 1.
TEST_F(BackgroundCommandsTest, ScrollBackGroundArmsTheSlide) {
    // The fixture's screen is 640 x 480: the slides start from its edges.
    const ScrollCase cases[] = {
        {0, 640, 0, 0, 0}, {1, 0, 0, 640, 0}, {2, 0, 0, 0, 480}, {3, 0, 480, 0, 0}};
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.direction);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        EXPECT_EQ(RunCommandForTest("ScrollBackGround", {2, c.direction, 40}), CMD_YIELD);
        EXPECT_EQ(Record(1).kind, 0x20000);
        EXPECT_EQ(Record(1).id, 2);
        EXPECT_EQ(Record(2).level, c.direction + 1);
        EXPECT_EQ(Record(2).speed, 40);
        EXPECT_EQ(Record(2).p0, c.p0);
        EXPECT_EQ(Record(2).p1, c.p1);
        EXPECT_EQ(Record(2).p2, c.p2);
        EXPECT_EQ(Record(2).p3, c.p3);
        EXPECT_EQ(g_ActiveEffect, 1);
        EXPECT_EQ(g_ResumeScript, 0);
    }
    // A direction without a slide, a step that never arrives, and skipping: shown at once.
    for (auto args : {std::initializer_list<int32_t>{3, 4, 40}, {3, 1, 0}}) {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ActiveEffect = 0;
        // Direction 4 is outside 0 to 3, and a step of 0 would never move the picture. Both load
        // it at once and leave no effect running.
        EXPECT_EQ(RunCommandForTest("ScrollBackGround", args), CMD_CONTINUE);
        EXPECT_EQ(Record(1).id, 3);
        EXPECT_EQ(Record(1).kind, 0);
        EXPECT_EQ(g_ActiveEffect, 0);
        EXPECT_EQ(Copy(g_BackgroundBuffer), LayerOf(FixtureBackground(3)));
    }
}

} // namespace

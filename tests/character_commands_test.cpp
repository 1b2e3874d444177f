// Character commands: a table of records and results per command (class 0, timed, Ctrl,
// empty slot, same picture, a slot or layer outside the tables), the pending body and face
// changes stepped by the overlays, and the name-list lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/window.h"
#include "render/chara_layers.h"
#include "render/overlays.h"
#include "script/dispatch.h"
#include "script/rebuild.h"
#include "tests/support/effect_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Records = std::vector<EffectSlot>;

// One row of a command table. RunTable clears the effect state, runs setup, sends the command
// through Run, compares the returned code with result and then calls check, so check sees just
// what setup and this one command left in the records.
struct CommandCase {
    const char* name;
    // May be null; RunTable tests it before calling. It runs after the state is cleared, so
    // records, skip mode or a held key set here last until the command runs.
    std::function<void()> setup;
    const char* command;
    // Script arguments in the command's own order. Trailing ones may be left out, since Run fills
    // up to ten with 0; entries past the tenth would not be passed.
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
    int32_t result;
    // Must be set: RunTable calls it without a test, and calling an empty std::function throws.
    std::function<void()> check;
};

// Adds a temporary game folder with a three-line name list and live character layers to the effect
// fixture. It changes process-wide state (game folder, skip mode, input), so TearDown has to put
// back what SetUp and the cases changed.
class CharacterCommandsTest : public EffectTest {
  protected:
    void SetUp() override {
        EffectTest::SetUp();
        // Taken before the folder is redirected, as TearDown needs the old value to restore it.
        saved_folder_ = PathsGameFolder();
        // Name commands use the zero-based line number as the picture: alice is 0, bob 1, carol 2.
        dir_.Write("data01.lst", "alice\nbob\ncarol\n");
        PathsSetGameFolder(dir_.path());
        g_SkipMode = 0;
        CreateCharaLayers();
    }
    void TearDown() override {
        DestroyCharaLayers();
        ReleaseCtrl();
        g_SkipMode = 0;
        // Restored here because dir_ is a member and is destroyed only after TearDown; later tests
        // must not be left pointing at its folder.
        PathsSetGameFolder(saved_folder_);
        EffectTest::TearDown();
    }
    // Injects a Ctrl key-down and then polls until the queue has no more events, so the key press
    // has been taken in before the command under test runs.
    static void HoldCtrl() {
        WindowInjectEvent({WEV_KEY_DOWN, KEY_CONTROL, 0, 0, 0});
        WindowEvent ev;
        while (WindowPollEvent(&ev)) {
        }
    }
    // Clears the input state as a whole instead of sending a key-up, so RunTable can call it
    // before each case whether or not Ctrl was held.
    static void ReleaseCtrl() { WindowClearInputState(); }

    // Turns a table row into a direct command call. The string pointers refer to the row's own
    // strings, which outlive the call; of those strings only the first is passed on.
    static int32_t Run(const CommandCase& c) {
        // Up to six strings and ten integers, as the parser gives them.
        std::vector<const char*> s;
        for (const std::string& t : c.strings) {
            s.push_back(t.c_str());
        }
        const std::vector<int32_t>& i = c.ints;
        // An index past the given integers reads as 0, so a row with two integers still yields ten
        // arguments.
        auto at = [&](size_t k) { return k < i.size() ? i[k] : 0; };
        // The list has a fixed length because an initializer_list cannot be built from a vector.
        // Naming it as a local keeps its backing array alive until the call returns.
        std::initializer_list<int32_t> ints = {at(0), at(1), at(2), at(3), at(4),
                                               at(5), at(6), at(7), at(8), at(9)};
        // Without this branch a row with no strings would read s[0] of an empty vector.
        if (s.empty()) {
            return RunCommandForTest(c.command, ints);
        }
        return RunCommandForTest(c.command, ints, {s[0]});
    }

    // Runs the rows one after another within one test. Each starts from the same cleared state, so
    // a row cannot rely on an earlier one, and a failure carries the row's name through
    // SCOPED_TRACE.
    void RunTable(const std::vector<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
            std::memset(g_EffectParams, 0, sizeof g_EffectParams);
            g_ActiveEffect = 0;
            // The idle values: no active effect and the script free to go on. ExpectNotArmed looks
            // for exactly these, so a command that does nothing passes it.
            g_ResumeScript = 1;
            g_SkipMode = 0;
            g_InstantEffects = 0;
            ReleaseCtrl();
            // Has to come after the resets above, or they would wipe the records, skip mode and
            // key state the row asks for.
            if (c.setup) {
                c.setup();
            }
            EXPECT_EQ(Run(c), c.result);
            c.check();
        }
    }

    TempDir dir_;
    std::string saved_folder_;
};

// Returns a reference, so the same helper fills records in a setup and reads them in a check.
// Picture slots 0 and 1 are records 3 and 4; layers 0 to 2 have bodies in 40 to 42 and faces in 43
// to 45. The index is not range-checked.
EffectSlot& R(int record) {
    return g_EffectSlots[record];
}
// The same access into the parameter table, where a slide keeps its target rectangle, direction
// and step: entry 25 for slot 0, entry 26 for slot 1.
EffectSlot& P(int record) {
    return g_EffectParams[record];
}
// Position, offset within the picture, then size. Commands may take these in another order:
// SetCharEffect's 100, 50, 96, 200, 24, 16 becomes 100, 50, 24, 16, 96, 200 here.
std::vector<int32_t> Rect(const EffectSlot& s) {
    return {s.p0, s.p1, s.p2, s.p3, s.p4, s.p5};
}
// Checks that the record drives the running effect, that the script is held and that the effect's
// time starts now. The last comparison is exact, so the clock must not advance between the command
// and this check.
void ExpectArmed(int32_t record) {
    EXPECT_EQ(g_ActiveEffect, record);
    EXPECT_EQ(g_ResumeScript, 0);
    EXPECT_EQ(g_EffectStartTime, static_cast<int64_t>(TimeGetTime()));
}
// Also holds for an effect that was carried out at once, so rows that expect a visible result
// check the records as well.
void ExpectNotArmed() {
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ResumeScript, 1);
}
// True when all ten fields of each listed record are zero, which relies on the table having been
// cleared first. It looks at the effect slots alone, not at the parameter table.
bool Untouched(std::initializer_list<int> records) {
    for (int r : records) {
        const EffectSlot& s = g_EffectSlots[r];
        if (s.p0 || s.p1 || s.p2 || s.p3 || s.p4 || s.p5 || s.level || s.id || s.kind || s.speed) {
            return false;
        }
    }
    return true;
}

// SetCharactor and ChangeCharactor take picture, rectangle, class and slot; the Lst forms take a
// name in place of the picture; the erase commands take class and slot. Class 0 acts at once,
// while a higher class picks a fade speed: 1 gives 1593, 2 gives 2800.
TEST_F(CharacterCommandsTest, PictureSlotCommands) {
    const std::vector<CommandCase> cases = {
        {"SetCharactor class 0 shows at once",
         nullptr,
         "SetCharactor",
         {5, 10, 20, 30, 40, 96, 200, 0, 1},
         {},
         CMD_CONTINUE,
         [] {
             // Kind 1 is a picture standing still at full level; no fade is left to run.
             EXPECT_EQ(R(4).kind, 1);
             EXPECT_EQ(R(4).level, 255);
             EXPECT_EQ(R(4).id, 5);
             EXPECT_EQ(Rect(R(4)), (std::vector<int32_t>{10, 20, 30, 40, 96, 200}));
             ExpectNotArmed();
         }},
        {"SetCharactor timed fades in",
         nullptr,
         "SetCharactor",
         {5, 10, 20, 30, 40, 96, 200, 2, 0},
         {},
         CMD_CONTINUE,
         [] {
             // Kind 0x2 is the fade-in. The level starts at 0, and the speed comes from class 2.
             EXPECT_EQ(R(3).kind, 0x2);
             EXPECT_EQ(R(3).level, 0);
             EXPECT_EQ(R(3).speed, 2800);
             ExpectArmed(3);
         }},
        {"SetCharactor with the sprite already shown does nothing",
         [] { R(3) = {1, 2, 3, 4, 8, 8, 128, 5, 1, 0}; },
         "SetCharactor",
         {5, 10, 20, 30, 40, 96, 200, 2, 0},
         {},
         CMD_CONTINUE,
         [] {
             // Slot 0 already shows picture 5, so the new rectangle and class are both ignored and
             // the level stays at 128 instead of starting over.
             EXPECT_EQ(Rect(R(3)), (std::vector<int32_t>{1, 2, 3, 4, 8, 8}));
             EXPECT_EQ(R(3).level, 128);
             ExpectNotArmed();
         }},
        {"SetCharactor slot 2 does nothing",
         nullptr,
         "SetCharactor",
         {5, 10, 20, 30, 40, 96, 200, 2, 2},
         {},
         CMD_CONTINUE,
         [] {
             // Slot 2 would land on record 5, just past the two picture slots, so that record is
             // checked too.
             EXPECT_TRUE(Untouched({3, 4, 5}));
             ExpectNotArmed();
         }},
        {"EraseCharactor of an empty slot clears the picture only",
         [] { R(3).id = 5; },
         "EraseCharactor",
         {2, 0},
         {},
         CMD_CONTINUE,
         [] {
             // The slot holds a picture but its kind is 0, so nothing is on screen to fade: class
             // 2 arms no effect and the picture number is simply dropped.
             EXPECT_EQ(R(3).id, 0);
             EXPECT_EQ(R(3).kind, 0);
             ExpectNotArmed();
         }},
        {"EraseCharactor timed fades out",
         [] { R(4) = {0, 0, 0, 0, 8, 8, 255, 5, 1, 0}; },
         "EraseCharactor",
         {1, 1},
         {},
         CMD_CONTINUE,
         [] {
             // Kind 0x4 is the fade-out. The record has to stay in use while it runs, unlike the
             // class 0 and skipped erases.
             EXPECT_EQ(R(4).kind, 0x4);
             EXPECT_EQ(R(4).speed, 1593);
             ExpectArmed(4);
         }},
        {"EraseCharactor slot -1 does nothing",
         [] { R(3).id = 5; },
         "EraseCharactor",
         {0, -1},
         {},
         CMD_CONTINUE,
         [] { EXPECT_EQ(R(3).id, 5); }},
        {"ChangeCharactor on an empty slot shows",
         nullptr,
         "ChangeCharactor",
         {6, 10, 20, 30, 40, 96, 200, 3, 0},
         {},
         CMD_CONTINUE,
         [] {
             // With no picture to replace, the command acts as SetCharactor does: a plain fade-in
             // on the slot's own record, with the cross-fade record left alone.
             EXPECT_EQ(R(3).kind, 0x2);
             EXPECT_EQ(R(3).id, 6);
             EXPECT_EQ(R(FX_CHARA_CROSSFADE).kind, 0);
             ExpectArmed(3);
         }},
        {"ChangeCharactor class 0 keeps the level",
         [] { R(3) = {0, 0, 0, 0, 8, 8, 77, 5, 2, 0}; },
         "ChangeCharactor",
         {6, 10, 20, 30, 40, 96, 200, 0, 0},
         {},
         CMD_CONTINUE,
         [] {
             // The slot was in the middle of a fade-in (kind 2, level 77). The change stops the
             // fade and swaps picture and rectangle, but does not raise the level to 255.
             EXPECT_EQ(R(3).kind, 1);
             EXPECT_EQ(R(3).level, 77);
             EXPECT_EQ(R(3).id, 6);
             EXPECT_EQ(Rect(R(3)), (std::vector<int32_t>{10, 20, 30, 40, 96, 200}));
         }},
        {"ChangeCharactor timed cross-fades through record 15",
         [] { R(4) = {0, 0, 0, 0, 8, 8, 255, 5, 1, 0}; },
         "ChangeCharactor",
         {0, 10, 20, 30, 40, 96, 200, 1, 1},
         {},
         CMD_CONTINUE,
         [] {
             // Record 15 runs the cross-fade for either slot; its id holds the slot number, here
             // 1, not a picture.
             EXPECT_EQ(R(FX_CHARA_CROSSFADE).kind, 0x80);
             EXPECT_EQ(R(FX_CHARA_CROSSFADE).id, 1);
             EXPECT_EQ(Rect(R(FX_CHARA_CROSSFADE)),
                       (std::vector<int32_t>{10, 20, 30, 40, 96, 200}));
             // The slot takes the new picture number at once, before the fade has run. Picture 0
             // is a valid number here, so an id of 0 alone does not mean an empty slot.
             EXPECT_EQ(R(4).id, 0);
             ExpectArmed(FX_CHARA_CROSSFADE);
         }},
        {"SetCharactorLst finds the name's line",
         nullptr,
         "SetCharactorLst",
         {10, 20, 30, 40, 96, 200, 0, 1},
         {"carol"},
         CMD_CONTINUE,
         [] {
             // carol is the third line, so its index 2 becomes the picture.
             EXPECT_EQ(R(4).id, 2);
             EXPECT_EQ(R(4).kind, 1);
             EXPECT_EQ(Rect(R(4)), (std::vector<int32_t>{10, 20, 30, 40, 96, 200}));
         }},
        {"SetCharactorLst without the name does nothing",
         nullptr,
         "SetCharactorLst",
         {10, 20, 30, 40, 96, 200, 0, 1},
         {"dave"},
         CMD_YIELD,
         [] {
             // A failed lookup also shows in the result: this row expects CMD_YIELD, where a name
             // that is found gives CMD_CONTINUE.
             EXPECT_TRUE(Untouched({3, 4}));
         }},
        {"ChangeCharactorLst cross-fades to the name's picture",
         [] { R(3) = {0, 0, 0, 0, 8, 8, 255, 7, 1, 0}; },
         "ChangeCharactorLst",
         {10, 20, 30, 40, 96, 200, 2, 0},
         {"bob"},
         CMD_CONTINUE,
         [] {
             EXPECT_EQ(R(3).id, 1);
             ExpectArmed(FX_CHARA_CROSSFADE);
         }},
        {"EraseCharaAll timed fades both slots through the named one",
         nullptr,
         "EraseCharaAll",
         {2, 0},
         {},
         CMD_CONTINUE,
         [] {
             // Kind 0x200 on the named slot's record stands for the fade of both slots. It is
             // armed even though both are empty here.
             EXPECT_EQ(R(3).kind, 0x200);
             ExpectArmed(3);
         }},
        {"EraseCharaAll while skipping clears both at once",
         [] {
             // Both slots are filled although the command names slot 0, to show that skipping
             // clears the other one as well and overrides class 2.
             R(3) = {0, 0, 0, 0, 8, 8, 255, 5, 1, 0};
             R(4) = {0, 0, 0, 0, 8, 8, 255, 6, 1, 0};
             g_SkipMode = 1;
         },
         "EraseCharaAll",
         {2, 0},
         {},
         CMD_CONTINUE,
         [] {
             EXPECT_EQ(R(3).kind + R(3).id + R(3).level + R(4).kind + R(4).id + R(4).level, 0);
             ExpectNotArmed();
         }},
        {"EraseCharaAll timed naming slot 7 does nothing",
         nullptr,
         "EraseCharaAll",
         {2, 7},
         {},
         CMD_CONTINUE,
         [] { ExpectNotArmed(); }},
    };
    RunTable(cases);
}

// SetCharEffect takes position, size, picture offset, direction, step, picture and slot;
// EraseCharEffect takes slot, step and direction. The stored speed is (step + 1) * 8, so step 2
// gives 24, step 0 gives 8 and step -1 gives 0.
TEST_F(CharacterCommandsTest, SlideCommands) {
    // Where SetCharEffect's arguments place the picture once no slide is left. The checks capture
    // it by copy, as they are stored in the table.
    auto target = std::vector<int32_t>{100, 50, 24, 16, 96, 200};
    const std::vector<CommandCase> cases = {
        {"SetCharEffect from the right starts at the screen's width",
         nullptr,
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 1, 2, 9, 0},
         {},
         CMD_CONTINUE,
         [] {
             // The picture starts at x 800 with width 0, so none of it shows yet; the full width
             // of 96 is kept in the target at entry 25.
             EXPECT_EQ(Rect(R(3)), (std::vector<int32_t>{800, 50, 24, 16, 0, 200}));
             EXPECT_EQ(R(3).kind, 1);
             EXPECT_EQ(R(3).id, 9);
             EXPECT_EQ(P(25).kind, 0x10);
             EXPECT_EQ(P(25).speed, 24);
             EXPECT_EQ(Rect(P(25)), (std::vector<int32_t>{100, 50, 24, 16, 96, 200}));
             // Slides of both slots run under effect number 200, not under their record numbers,
             // so the entry in the parameter table tells which slot is moving.
             EXPECT_EQ(g_ActiveEffect, 200);
             EXPECT_EQ(g_ResumeScript, 0);
         }},
        {"SetCharEffect from below starts at the screen's height",
         nullptr,
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 2, 0, 9, 1},
         {},
         CMD_CONTINUE,
         [] {
             // Slot 1 starts at y 600 with height 0, and its vertical picture offset starts at 0
             // instead of the target's 16.
             EXPECT_EQ(Rect(R(4)), (std::vector<int32_t>{100, 600, 24, 0, 96, 0}));
             EXPECT_EQ(P(26).kind, 0x100);
             EXPECT_EQ(P(26).speed, 8);
         }},
        {"SetCharEffect from above moves the picture alone",
         nullptr,
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 3, 0, 9, 0},
         {},
         CMD_CONTINUE,
         [] {
             // This direction uses kind 0x8000 on the record in place of 1, and starts at y 0 with
             // height 0 and a vertical offset of 600.
             EXPECT_EQ(Rect(R(3)), (std::vector<int32_t>{100, 0, 24, 600, 96, 0}));
             EXPECT_EQ(R(3).kind, 0x8000);
             EXPECT_EQ(P(25).kind, 0x1000);
         }},
        {"SetCharEffect with Ctrl is placed and clears its slide",
         [] { HoldCtrl(); },
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 0, 2, 9, 0},
         {},
         CMD_CONTINUE,
         [target] {
             // With Ctrl held the final rectangle is set directly. The slide entry must end with
             // kind 0, or a later slide update could find it still marked as moving.
             EXPECT_EQ(Rect(R(3)), target);
             EXPECT_EQ(R(3).kind, 1);
             EXPECT_EQ(P(25).kind, 0);
             ExpectNotArmed();
         }},
        {"SetCharEffect with step 0 is placed",
         nullptr,
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 0, -1, 9, 0},
         {},
         CMD_CONTINUE,
         [target] {
             // Step -1 gives a speed of (-1 + 1) * 8 = 0, which would never reach the target, so
             // the picture is placed instead.
             EXPECT_EQ(Rect(R(3)), target);
             EXPECT_EQ(P(25).kind, 0);
             ExpectNotArmed();
         }},
        {"SetCharEffect with a step that overflows is placed",
         nullptr,
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 0, INT32_MIN, 9, 0},
         {},
         CMD_CONTINUE,
         [target] {
             // (INT32_MIN + 1) * 8 is about -17 billion, far outside 32 bits, so the step must be
             // caught before it is used as a speed.
             EXPECT_EQ(Rect(R(3)), target);
             ExpectNotArmed();
         }},
        {"SetCharEffect kind 5 is placed",
         nullptr,
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 5, 2, 9, 0},
         {},
         CMD_CONTINUE,
         [target] {
             // Direction 5 matches no slide; the picture still appears, at its target and with no
             // effect armed.
             EXPECT_EQ(Rect(R(3)), target);
             EXPECT_EQ(R(3).kind, 1);
             EXPECT_EQ(P(25).kind, 0);
             ExpectNotArmed();
         }},
        {"SetCharEffect slot 2 does nothing",
         nullptr,
         "SetCharEffect",
         {100, 50, 96, 200, 24, 16, 0, 2, 9, 2},
         {},
         CMD_CONTINUE,
         [] {
             EXPECT_TRUE(Untouched({3, 4, 5}));
             ExpectNotArmed();
         }},
        {"EraseCharEffect below moves the picture alone",
         [] { R(4) = {100, 50, 24, 16, 96, 200, 255, 9, 1, 0}; },
         "EraseCharEffect",
         {1, 1, 2},
         {},
         CMD_YIELD,
         [] {
             // The picture number is dropped as soon as the slide out starts, while kind 0x8000
             // keeps the record in use until the slide ends. Step 1 gives the speed 16.
             EXPECT_EQ(R(4).id, 0);
             EXPECT_EQ(R(4).kind, 0x8000);
             EXPECT_EQ(P(26).kind, 0x400);
             EXPECT_EQ(P(26).speed, 16);
             EXPECT_EQ(g_ActiveEffect, 200);
         }},
        {"EraseCharEffect while skipping hides at once",
         [] {
             R(3) = {100, 50, 24, 16, 96, 200, 255, 9, 1, 0};
             g_SkipMode = 1;
         },
         "EraseCharEffect",
         {0, 1, 1},
         {},
         CMD_YIELD,
         [] {
             // Skipping leaves neither a shown record nor a slide entry, so there is nothing for a
             // later update to move.
             EXPECT_EQ(R(3).kind, 0);
             EXPECT_EQ(P(25).kind, 0);
             ExpectNotArmed();
         }},
        {"EraseCharEffect kind 9 hides at once",
         [] { R(3) = {100, 50, 24, 16, 96, 200, 255, 9, 1, 0}; },
         "EraseCharEffect",
         {0, 1, 9},
         {},
         CMD_YIELD,
         [] {
             // An unknown direction still hides the picture; only the movement is left out.
             EXPECT_EQ(R(3).kind, 0);
             ExpectNotArmed();
         }},
    };
    RunTable(cases);
}

// An instant slide leaves no state behind that would end a later slide of the other slot.
TEST_F(CharacterCommandsTest, InstantSlideDoesNotEndALaterSlide) {
    // Makes the first slide, on slot 0, finish inside the command. The second, on slot 1, runs
    // normally once the flag is cleared again.
    g_InstantEffects = 1;
    EXPECT_EQ(RunCommandForTest("SetCharEffect", {100, 50, 96, 200, 0, 0, 0, 2, 9, 0}),
              CMD_CONTINUE);
    g_InstantEffects = 0;
    EXPECT_EQ(RunCommandForTest("SetCharEffect", {100, 50, 96, 200, 0, 0, 1, 0, 9, 1}),
              CMD_CONTINUE);
    // Slot 1's slide runs to its own end: nothing of slot 0's ends it early.
    for (int f = 0; f < 200 && g_ActiveEffect == 200; ++f) {
        // The loop is capped at 200 updates so that a slide that never ends fails the check below
        // instead of hanging the test.
        UpdateEffect();
    }
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(P(26).kind, 0);
    // The slide came in from the right with width 0, so the full width of 96 shows that it reached
    // its target and was not cut off on the way.
    EXPECT_EQ(Rect(R(4)), (std::vector<int32_t>{100, 50, 0, 0, 96, 200}));
}

// The starting edge follows the current screen size: 640 from the right and 480 from below, where
// the tables above get 800 and 600.
TEST_F(CharacterCommandsTest, SlideStartsAtTheSmallScreensEdge) {
    UseScreen(640, 480);
    EXPECT_EQ(RunCommandForTest("SetCharEffect", {100, 50, 96, 200, 0, 0, 1, 2, 9, 0}),
              CMD_CONTINUE);
    EXPECT_EQ(R(3).p0, 640);
    EXPECT_EQ(RunCommandForTest("SetCharEffect", {100, 50, 96, 200, 0, 0, 2, 2, 9, 1}),
              CMD_CONTINUE);
    EXPECT_EQ(R(4).p1, 480);
}

// Besides the bodies and faces, record 46 holds the prepared body, 47 the prepared face, and 48
// with 49 the fade of all layers at once. Changes are prepared in 46 and 47 first; a show command
// then commits them to a layer or starts a timed change.
TEST_F(CharacterCommandsTest, LayerCommands) {
    // Fills a layer as if already on screen: body picture 3 at full level, face picture 4 switched
    // on. Commands treat a layer whose body kind is 0 as hidden.
    auto shown = [](int layer) {
        R(40 + layer) = {10, 20, 0, 0, 96, 200, 255, 3, 1, 0};
        R(43 + layer) = {8, 8, 0, 0, 32, 32, 2, 4, 1, 3};
    };
    // The state ChangeCharactorEx and ChangeCharaPartsEx would leave, except that record 47 has id
    // 0. The face picture 8 is thus present only in record 46's speed field.
    auto prepared = [] {
        R(46) = {30, 40, 8, 8, 96, 200, 0, 7, 0, 8};
        R(47) = {5, 6, 64, 0, 32, 32, 0, 0, 0, 3};
    };
    const std::vector<CommandCase> cases = {
        {"SetCharactorEx notes the pictures and rectangle",
         nullptr,
         "SetCharactorEx",
         {3, 4, 10, 20, 96, 200, 8, 16, 1},
         {},
         CMD_YIELD,
         [] {
             // Layer 1 is body record 41 and face record 44. The kind stays 0: the pictures are
             // noted, and a show command has to follow before they appear.
             EXPECT_EQ(R(41).id, 3);
             EXPECT_EQ(Rect(R(41)), (std::vector<int32_t>{10, 20, 8, 16, 96, 200}));
             EXPECT_EQ(R(41).kind, 0);
             EXPECT_EQ(R(44).id, 4);
         }},
        {"SetCharactorEx layer 3 does nothing",
         nullptr,
         "SetCharactorEx",
         {3, 4, 10, 20, 96, 200, 8, 16, 3},
         {},
         CMD_YIELD,
         [] {
             EXPECT_TRUE(Untouched({40, 41, 42, 43, 44, 45, 46, 47}));
         }},
        {"SetCharaPartsEx sets the face",
         nullptr,
         "SetCharaPartsEx",
         {3, 5, 6, 32, 24, 0, 100, 2},
         {},
         CMD_YIELD,
         [] {
             // The first argument goes into the face record's speed field, which is no fade speed
             // here. The rest is reordered to position, offset, size.
             EXPECT_EQ(R(45).speed, 3);
             EXPECT_EQ(Rect(R(45)), (std::vector<int32_t>{5, 6, 0, 100, 32, 24}));
         }},
        {"SetCharaPartsEx layer -1 does nothing",
         nullptr,
         "SetCharaPartsEx",
         {3, 5, 6, 32, 24, 0, 100, -1},
         {},
         CMD_YIELD,
         [] {
             // Layer -1 would reach record 42, the body of layer 2, when counted from the faces,
             // and record 39 when counted from the bodies; both must stay clear.
             EXPECT_TRUE(Untouched({39, 40, 41, 42, 43, 44, 45}));
         }},
        {"ChangeCharactorEx prepares the body",
         nullptr,
         "ChangeCharactorEx",
         {7, 8, 30, 40, 96, 200, 8, 8},
         {},
         CMD_YIELD,
         [] {
             // The face picture 8 is kept twice, in this record's speed and in record 47's id.
             // Both fields are reused once a timed change starts, so they have this meaning only
             // while the change is prepared.
             EXPECT_EQ(R(46).id, 7);
             EXPECT_EQ(R(46).speed, 8);
             EXPECT_EQ(R(47).id, 8);
             EXPECT_EQ(Rect(R(46)), (std::vector<int32_t>{30, 40, 8, 8, 96, 200}));
         }},
        {"ChangeCharaPartsEx prepares the face",
         nullptr,
         "ChangeCharaPartsEx",
         {3, 5, 6, 32, 24, 64, 0},
         {},
         CMD_YIELD,
         [] {
             EXPECT_EQ(R(47).speed, 3);
             EXPECT_EQ(Rect(R(47)), (std::vector<int32_t>{5, 6, 64, 0, 32, 24}));
         }},
        {"ShowCharactor class 0 shows with the face on",
         nullptr,
         "ShowCharactor",
         {0, 0, 1, 4, 12, 1},
         {},
         CMD_CONTINUE,
         [] {
             // The arguments after the class are the face switch, the face level, a timing value
             // and the layer: 1, 4, 12 and 1 here. The timing value is kept per layer in
             // g_CharaTimingSection, outside the records.
             EXPECT_EQ(R(41).kind, 1);
             EXPECT_EQ(R(41).level, 255);
             EXPECT_EQ(R(44).level, 4);
             EXPECT_EQ(R(44).kind, 1);
             EXPECT_EQ(g_CharaTimingSection[1], 12);
             ExpectNotArmed();
         }},
        {"ShowCharactor timed fades the body in",
         nullptr,
         "ShowCharactor",
         {0, 2, 0, 4, 12, 0},
         {},
         CMD_CONTINUE,
         [] {
             // The face switch is 0, so the face record stays off while the body fades in.
             EXPECT_EQ(R(40).kind, 0x2);
             EXPECT_EQ(R(40).level, 0);
             EXPECT_EQ(R(43).kind, 0);
             ExpectArmed(40);
         }},
        {"ShowCharactor layer 3 does nothing",
         nullptr,
         "ShowCharactor",
         {0, 0, 1, 4, 12, 3},
         {},
         CMD_CONTINUE,
         [] {
             EXPECT_TRUE(Untouched({40, 41, 42, 43, 44, 45, 46}));
             ExpectNotArmed();
         }},
        {"ShowCharactorALL class 0 shows every layer with a picture",
         [] {
             R(40).id = 3;
             R(42).id = 5;
         },
         "ShowCharactorALL",
         {0, 0, 1, 2},
         {},
         CMD_CONTINUE,
         [] {
             // Layers 0 and 2 have pictures and are shown. Record 48 stays idle because class 0
             // needs no fade.
             EXPECT_EQ(R(40).kind, 1);
             EXPECT_EQ(R(40).level, 255);
             EXPECT_EQ(R(42).kind, 1);
             EXPECT_EQ(R(48).kind, 0);
             ExpectNotArmed();
         }},
        {"ShowCharactorALL timed arms record 48",
         [] { R(41).id = 3; },
         "ShowCharactorALL",
         {0, 2, 1, 2},
         {},
         CMD_YIELD,
         [] {
             // The layer with a picture gets the fade-in kind too, but record 48 is the one that
             // is armed. Record 49 carries the face level 2 and the face switch 1 for the fade.
             EXPECT_EQ(R(48).kind, 0x2);
             EXPECT_EQ(R(41).kind, 0x2);
             EXPECT_EQ(R(49).level, 2);
             EXPECT_EQ(R(49).kind, 1);
             ExpectArmed(48);
         }},
        {"ShowCharactorChange on a hidden layer commits and shows",
         prepared,
         "ShowCharactorChange",
         {0, 0, 1, 2, 5, 2},
         {},
         CMD_CONTINUE,
         [] {
             // Layer 2 shows no old body to fade out, so the prepared body and face are copied to
             // records 42 and 45 at once.
             EXPECT_EQ(R(42).id, 7);
             EXPECT_EQ(R(42).kind, 1);
             EXPECT_EQ(R(42).level, 255);
             EXPECT_EQ(Rect(R(42)), (std::vector<int32_t>{30, 40, 8, 8, 96, 200}));
             EXPECT_EQ(Rect(R(45)), (std::vector<int32_t>{5, 6, 64, 0, 32, 32}));
             EXPECT_EQ(R(45).kind, 1);
             ExpectNotArmed();
         }},
        {"ShowCharactorChange class 0 on a shown layer ends through the commit",
         [shown, prepared] {
             shown(0);
             prepared();
         },
         "ShowCharactorChange",
         {0, 0, 1, 2, 5, 0},
         {},
         CMD_CONTINUE,
         [] {
             // The same commit on a shown layer. Face picture 8 can only come from record 46's
             // speed field, as record 47 was prepared with id 0. Both prepared records end with
             // kind 0, so the overlays find no change still pending.
             EXPECT_EQ(R(40).id, 7);
             EXPECT_EQ(R(40).kind, 1);
             EXPECT_EQ(R(40).level, 255);
             EXPECT_EQ(R(43).id, 8);
             EXPECT_EQ(R(43).kind, 1);
             EXPECT_EQ(R(46).kind, 0);
             EXPECT_EQ(R(47).kind, 0);
             EXPECT_EQ(Rect(R(40)), (std::vector<int32_t>{30, 40, 8, 8, 96, 200}));
             EXPECT_EQ(g_ResumeScript, 1);
         }},
        {"ShowCharactorChange timed on a shown layer is pending",
         [shown, prepared] {
             shown(1);
             prepared();
         },
         "ShowCharactorChange",
         {0, 3, 1, 2, 5, 1},
         {},
         CMD_CONTINUE,
         [] {
             // The prepared record now holds the fade: its speed changes from the face picture to
             // class 3's 4500, and record 47's id becomes the layer number 1. The old face is
             // switched off meanwhile.
             EXPECT_EQ(R(46).kind, 0x2);
             EXPECT_EQ(R(46).speed, 4500);
             EXPECT_EQ(R(47).id, 1);
             EXPECT_EQ(R(47).kind & 0x10, 0x10);
             EXPECT_EQ(R(44).kind, 0);
             EXPECT_EQ(R(44).level, 2);
             EXPECT_EQ(g_ResumeScript, 0);
             // A pending change holds the script without being the active effect, because
             // UpdateOverlays steps it. Code that waits on g_ActiveEffect alone would miss it.
             EXPECT_EQ(g_ActiveEffect, 0);
         }},
        {"ShowCharactorParts class 0 ends the face change at once",
         [shown] {
             shown(2);
             R(47) = {5, 6, 64, 0, 32, 32, 0, 0, 0, 3};
         },
         "ShowCharactorParts",
         {0, 0, 1, 2, 5, 2},
         {},
         CMD_YIELD,
         [] {
             // The prepared face rectangle moves to face record 45, and the script is released
             // within the command.
             EXPECT_EQ(R(47).kind, 0);
             EXPECT_EQ(R(45).kind, 1);
             EXPECT_EQ(Rect(R(45)), (std::vector<int32_t>{5, 6, 64, 0, 32, 32}));
             EXPECT_EQ(g_ResumeScript, 1);
         }},
        {"ShowCharactorParts timed is pending",
         [shown] { shown(0); },
         "ShowCharactorParts",
         {0, 1, 1, 2, 5, 0},
         {},
         CMD_YIELD,
         [] {
             // 0x12 is the fade-in bit 0x2 together with 0x10, which marks a pending face. The id
             // is the face's record number, 43 for layer 0, whereas a body change stores the layer
             // number there.
             EXPECT_EQ(R(47).kind, 0x12);
             EXPECT_EQ(R(47).id, 43);
             EXPECT_EQ(R(47).speed, 1593);
             EXPECT_EQ(R(43).kind, 0);
             EXPECT_EQ(g_ResumeScript, 0);
         }},
        {"ShowCharactorParts layer 5 does nothing",
         nullptr,
         "ShowCharactorParts",
         {0, 1, 1, 2, 5, 5},
         {},
         CMD_YIELD,
         [] {
             EXPECT_TRUE(Untouched({40, 41, 42, 43, 44, 45, 46, 47, 48}));
             ExpectNotArmed();
         }},
        {"EraseCharactorEx on a hidden layer does nothing",
         nullptr,
         "EraseCharactorEx",
         {2, 1},
         {},
         CMD_CONTINUE,
         [] {
             // The layer is hidden, so class 2 starts no fade, and the command returns
             // CMD_CONTINUE where an erase of a shown layer yields.
             EXPECT_TRUE(Untouched({41, 44}));
             ExpectNotArmed();
         }},
        {"EraseCharactorEx class 0 hides at once",
         [shown] { shown(1); },
         "EraseCharactorEx",
         {0, 1},
         {},
         CMD_YIELD,
         [] {
             // The face goes with the body: both picture numbers are cleared, so the layer has to
             // be set up again before it can be shown.
             EXPECT_EQ(R(41).kind, 0);
             EXPECT_EQ(R(41).id, 0);
             EXPECT_EQ(R(44).id, 0);
             ExpectNotArmed();
         }},
        {"EraseCharactorEx timed fades out",
         [shown] { shown(1); },
         "EraseCharactorEx",
         {2, 1},
         {},
         CMD_YIELD,
         [] {
             // The fade-out starts from the full level, and the body's own record is the armed
             // one.
             EXPECT_EQ(R(41).kind, 0x4);
             EXPECT_EQ(R(41).level, 255);
             ExpectArmed(41);
         }},
        {"EraseCharaAllEx class 0 clears every layer",
         [shown] {
             shown(0);
             shown(2);
         },
         "EraseCharaAllEx",
         {0, 0},
         {},
         CMD_CONTINUE,
         [] {
             // The values are joined with a bitwise or, which is 0 only when all three are 0, so
             // opposite signs cannot cancel out as they could in a sum.
             for (int r = 40; r <= 45; ++r) {
                 EXPECT_EQ(R(r).kind | R(r).level | R(r).id, 0) << r;
             }
         }},
        {"EraseCharaAllEx timed fades all through layer 0",
         [shown] { shown(0); },
         "EraseCharaAllEx",
         {1, 0},
         {},
         CMD_CONTINUE,
         [] {
             // The same 0x200 that EraseCharaAll uses: the named layer's record stands for the
             // fade of every layer.
             EXPECT_EQ(R(40).kind, 0x200);
             ExpectArmed(40);
         }},
        {"EraseCharaAllEx timed naming layer 9 does nothing",
         [shown] { shown(0); },
         "EraseCharaAllEx",
         {1, 9},
         {},
         CMD_CONTINUE,
         [] { ExpectNotArmed(); }},
    };
    RunTable(cases);
}

// "SetBuffer" 1 loads once; any other picture is loaded every time (each load here meets
// the missing sprite archive and reports it).
TEST_F(CharacterCommandsTest, SetBufferKeepsPictureOneOnly) {
    struct Case {
        int32_t picture;
        size_t loads;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}}) {
        MessageBoxClearRecorded();
        // Starts each case with no picture noted, so the first SetBuffer has to load. The number
        // is noted even when the load fails, and that lets the second call for picture 1 be
        // skipped.
        R(FX_INCOMING_BACKGROUND).id = 0;
        EXPECT_EQ(RunCommandForTest("SetBuffer", {c.picture}), CMD_CONTINUE);
        EXPECT_EQ(RunCommandForTest("SetBuffer", {c.picture}), CMD_CONTINUE);
        EXPECT_EQ(R(FX_INCOMING_BACKGROUND).id, c.picture);
        // Each failed load records one message box, so the count gives the number of loads: one
        // for picture 1, two for picture 2.
        EXPECT_EQ(MessageBoxRecorded().size(), c.loads) << c.picture;
        // Cleared so that no quit request from this round is carried into the next one.
        g_QuitRequest = 0;
    }
}

// The pending body change: the new body fades in over 0..255, the old one out from 129 to
// 383, and past 384 the change is committed.
TEST_F(CharacterCommandsTest, BodyChangeLevels) {
    struct Case {
        int32_t level;
        int32_t newLevel;
        int32_t oldLevel;
        bool ended;
    };
    for (const Case c : {Case{100, 100, 255, false}, Case{200, 200, 183, false},
                         Case{384, 255, -1, false}, Case{385, 255, 255, true}}) {
        SCOPED_TRACE(c.level);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        R(41) = {10, 20, 0, 0, 96, 200, 255, 3, 1, 0};
        R(44) = {8, 8, 0, 0, 32, 32, 2, 4, 0, 3};
        // With speed 10000 the level equals the elapsed milliseconds, so the clock set below picks
        // the level directly.
        R(46) = {30, 40, 8, 8, 96, 200, 0, 7, 0x2, 10000};
        // Id 1 is the layer being changed and 0x10 marks its face as pending; the commit needs
        // both to find records 41 and 44.
        R(47) = {5, 6, 64, 0, 32, 32, 0, 1, 0x10, 3};
        g_ResumeScript = 0;
        g_EffectStartTime = T0;
        ClockSetManual(T0 + c.level);
        EXPECT_TRUE(UpdateOverlays());
        if (c.ended) {
            // At 385 both pending records are cleared, the old face switch is turned back on, the
            // body takes the prepared rectangle and the script resumes, all in the same update.
            EXPECT_EQ(R(46).kind, 0);
            EXPECT_EQ(R(47).kind, 0);
            EXPECT_EQ(R(41).level, 255);
            EXPECT_EQ(R(44).kind, 1);
            EXPECT_EQ(Rect(R(41)), (std::vector<int32_t>{30, 40, 8, 8, 96, 200}));
            EXPECT_EQ(g_ResumeScript, 1);
        } else {
            EXPECT_EQ(R(46).level, c.newLevel);
            EXPECT_EQ(R(41).level, c.oldLevel);
            EXPECT_EQ(g_ResumeScript, 0);
        }
    }
}

// A pending face change names a face record, 43 to 45, in its id. Level 255 still counts as
// running and 256 ends it; ids 1 and 46 name no face, so the change ends at level 10 instead of
// holding the script forever.
TEST_F(CharacterCommandsTest, FaceChangeEndsPast255AndWhenItNamesNoFace) {
    struct Case {
        int32_t id;
        int32_t level;
        bool ended;
    };
    for (const Case c :
         {Case{44, 255, false}, Case{44, 256, true}, Case{1, 10, true}, Case{46, 10, true}}) {
        // Packs both values into one number for the failure message: id 44 at level 255 reads
        // 44255.
        SCOPED_TRACE(c.id * 1000 + c.level);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        R(47) = {5, 6, 64, 0, 32, 32, 0, c.id, 0x12, 10000};
        g_ResumeScript = 0;
        g_EffectStartTime = T0;
        ClockSetManual(T0 + c.level);
        EXPECT_TRUE(UpdateOverlays());
        EXPECT_EQ(R(47).kind, c.ended ? 0 : 0x12);
        EXPECT_EQ(g_ResumeScript, c.ended ? 1 : 0);
        // The rectangle is copied only when the id names a face; for ids 1 and 46 the change is
        // dropped without a target.
        if (c.ended && c.id == 44) {
            EXPECT_EQ(R(44).kind, 1);
            EXPECT_EQ(Rect(R(44)), (std::vector<int32_t>{5, 6, 64, 0, 32, 32}));
        } else if (!c.ended) {
            EXPECT_EQ(R(47).level, c.level);
        }
        // A bad id must not be used as a record to write to: 46 is the pending body, and it stays
        // clear along with the other two faces.
        EXPECT_EQ(R(46).kind + R(45).kind + R(43).kind, 0);
    }
}

// ---- Name lists ----

TEST(FindListIndex, LinesOfTheList) {
    TempDir dir;
    const std::string saved = PathsGameFolder();
    PathsSetGameFolder(dir.path());
    std::string list;
    // Names 0 to 101, one more than data01.lst allows: name100 is the last one found there, while
    // other.lst with the same text still finds name101.
    for (int i = 0; i < 102; ++i) {
        list += "name" + std::to_string(i) + "\n";
    }
    dir.Write("data01.lst", list);
    // Written in upper case and looked up in lower and mixed case, so the search must ignore the
    // case of file names. The 300-character line checks that long lines are neither cut nor split,
    // which would shift the number of the line after it.
    dir.Write("DATA05.LST", "crlf\r\nplain\n" + std::string(300, 'x') + "\nlast");
    dir.Write("other.lst", list);
    const std::string longName(300, 'x');
    struct Case {
        const char* name;
        const char* list;
        int32_t base;
        int32_t want;
    };
    const Case cases[] = {
        {"name0", "data01.lst", 1000, 1000},
        {"name100", "data01.lst", 0, 100},
        {"name101", "data01.lst", 0, -1},
        {"name101", "other.lst", 0, 101}, // lists without a limit
        {"crlf", "data05.lst", 0, -1},    // the carriage return is part of the line
        {"crlf\r", "data05.lst", 0, 0},
        {"plain", "Data05.lst", 7, 8},
        {longName.c_str(), "data05.lst", 0, 2},
        {"xxx", "data05.lst", 0, -1},
        {"last", "data05.lst", 0, 3}, // no final line feed
        {"missing", "data05.lst", 0, -1},
        {"name0", "nothere.lst", 0, -1},
        {"name0", "../data01.lst", 0, -1},
    };
    std::vector<std::string> keep;
    for (const Case& c : cases) {
        keep.emplace_back(c.name);
        EXPECT_EQ(FindListIndex(keep.back().c_str(), c.list, c.base), c.want)
            << keep.back().substr(0, 20) << " in " << c.list;
    }
    // Reached even after a mismatch, because EXPECT does not leave the test; the temporary folder
    // is removed when dir goes out of scope just after.
    PathsSetGameFolder(saved);
}

} // namespace

// The menu reader of "data06.odn": If blocks, one-command sections to the records they fill,
// lines and restored rectangles in the background, load entries, the script's menu commands,
// and the demo's title through the headless player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "render/animation.h"
#include "render/effects.h"
#include "render/interface_layers.h"
#include "render/layers.h"
#include "screens/menu_records.h"
#include "screens/menu_script.h"
#include "screens/screen_text.h"
#include "shell/mode_commands.h"
#include "shell/system_commands.h"
#include "tests/message_fixture.h"
#include "tests/support/script_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/text_layout.h"
#include "tools/kit/demo.h"
#include "tools/kit/screen_file.h"
#include "tools/play/player.h"

namespace {

// Lets a test compare a whole record at once, so a stray write to a field nobody thought of also
// fails. It fits records made up of 32-bit integers alone.
template <typename Record> std::vector<int32_t> Words(const Record& r) {
    const int32_t* w = reinterpret_cast<const int32_t*>(&r);
    return std::vector<int32_t>(w, w + sizeof(Record) / sizeof(int32_t));
}

// "%SetMenu" marking entry `item` (kind 1, value 1).
std::string Mark(int item) {
    return "%SetMenu(0,0,0,0,0,0,1," + std::to_string(item) + ");";
}

// The entries that hold a mark.
std::vector<int> Marked() {
    // The list goes by entry number, not by the order in which the marks were run.
    std::vector<int> out;
    for (int i = 0; i < MENU_ITEM_RECORDS; ++i) {
        if (g_MenuItems[i].kind != 0) {
            out.push_back(i);
        }
    }
    return out;
}

// Filled by the trace hook with the section the reader was asked for.
int32_t s_Picked = 0;

// Arguments not given stay 0. The list must fit into cmd.ints, as the copy does not check its
// length.
ScriptCommand Command(std::initializer_list<int32_t> ints) {
    ScriptCommand cmd{};
    std::copy(ints.begin(), ints.end(), cmd.ints);
    return cmd;
}

// Points the game folder at a temporary one, so the reader opens the screen file that the test
// wrote. Tests go through Run, which writes one section, loads it and leaves the result in the
// global tables. Those tables outlive a test, so both setup and teardown clear them.
class MenuScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        ResetScriptState();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearMenuTables();
        std::memset(g_TitleAnimations, 0, sizeof g_TitleAnimations);
        ClearAnimationSlots();
        g_InstantEffects = 0;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
    }
    void TearDown() override {
        PathsSetGameFolder(saved_);
        ClearMenuTables();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        // Drops the pointers that loading a menu put there.
        g_MenuTableViews = {};
        ResetScriptState();
    }
    // Section 0 holds `text`; section 1 marks entry 47 and must never be reached from it.
    void WriteMenu(const std::string& text) {
        dir_.Write(SCREEN_FILE_NAME, KitScreenFileFromSections({text, Mark(47) + "$"}));
    }
    // The slot picks the animation slot that frame commands write to. A failed ASSERT here leaves
    // Run alone; the calling test goes on.
    void Run(const std::string& text, int32_t slot = 0) {
        WriteMenu(text);
        ASSERT_TRUE(LoadMenuScript(0, slot));
    }

    TempDir dir_;
    std::string saved_;
};

TEST_F(MenuScriptTest, IfBlocksRunTheirTrueOrElsePart) {
    // 65 blocks inside each other: marks at the first, the 64th and the 65th level.
    std::string nested65;
    // Flag 1 is set in the loop below, so each of the 65 conditions is true and nothing but the
    // depth can stop the reader.
    for (int i = 0; i < 65; ++i) {
        nested65 += "%IfFlag(1,0);" + (i == 0    ? Mark(0)
                                       : i == 63 ? Mark(1)
                                       : i == 64 ? Mark(2)
                                                 : "");
    }
    for (int i = 0; i < 65; ++i) {
        nested65 += "%endif;";
    }
    // Behind the last endif: it would show if the reader went on after giving up at level 65.
    nested65 += Mark(3);
    const struct {
        const char* what;
        std::string text;
        std::vector<int> want;
    } cases[] = {
        {"a true block and its else",
         "%IfFlag(1,0);" + Mark(0) + "%else;" + Mark(1) + "%endif;" + Mark(2) + "$",
         {0, 2}},
        {"a false block runs its else",
         "%IfFlag(2,0);" + Mark(0) + "%else;" + Mark(1) + "%endif;" + Mark(2) + "$",
         {1, 2}},
        {"a false IfFlag skips a nested block, then its else runs",
         "%IfFlag(2,0);" + Mark(0) + "%IfCounter(0,5,0);" + Mark(1) + "%else;" + Mark(2) +
             "%endif;%else;" + Mark(3) + "%endif();" + Mark(4) + "$",
         {3, 4}},
        {"a nested true block ends at its own endif; the outer one goes on",
         "%IfFlag(1,0);" + Mark(0) + "%IfOmake(0,5,0);" + Mark(1) + "%endif;" + Mark(2) +
             "%endif;" + Mark(3) + "$",
         {0, 1, 2, 3}},
        {"a nested false block inside a true one",
         "%IfFlag(1,0);%IfFlag(1,1);" + Mark(0) + "%else;" + Mark(1) + "%endif;" + Mark(2) +
             "%else;" + Mark(3) + "%endif;$",
         {1, 2}},
        {"IfCounter op 3 is false at 20", "%IfCounter(3,20,3);" + Mark(0) + "%endif;$", {}},
        {"IfCounter op 3 is true at 21", "%IfCounter(4,20,3);" + Mark(0) + "%endif;$", {0}},
        {"a nested IfCounter knows no op 3",
         "%IfFlag(1,0);%IfCounter(4,20,3);" + Mark(0) + "%endif;" + Mark(1) + "%endif;$",
         {1}},
        {"IfCounter ops 0 1 2 and an unknown op",
         "%IfCounter(4,22,0);" + Mark(0) + "%endif;%IfCounter(4,21,1);" + Mark(1) +
             "%endif;%IfCounter(4,20,2);" + Mark(2) + "%endif;%IfCounter(4,0,4);" + Mark(3) +
             "%endif;$",
         {0, 1, 2}},
        {"IfFlag want 2 is never true",
         "%IfFlag(1,2);" + Mark(0) + "%endif;%IfFlag(2,2);" + Mark(1) + "%endif;$",
         {}},
        {"IfLCounter compares signed values", "%IfLCounter(1,0,0);" + Mark(0) + "%endif;$", {0}},
        {"IfLCounter in a block is an unknown name; its endif ends the block",
         "%IfFlag(1,0);%IfLCounter(1,5,2);" + Mark(0) + "%endif;" + Mark(1) + "%endif;" + Mark(2) +
             "$",
         {0, 1}},
        {"a $ in a true block ends the section",
         "%IfFlag(1,0);" + Mark(0) + "$" + Mark(1) + "%endif;" + Mark(2),
         {0}},
        {"a $ in a skipped block ends the section",
         "%IfFlag(2,0);" + Mark(0) + "$%endif;" + Mark(1),
         {}},
        {"a block without endif and $ ends at the section's end", "%IfFlag(1,0);" + Mark(0), {0}},
        {"out-of-table conditions are false",
         "%IfFlag(100,1);" + Mark(0) + "%endif;%IfCounter(100,1,0);" + Mark(1) +
             "%endif;%IfOmake(3,0,1);" + Mark(2) + "%endif;%IfOmake(0,1024,1);" + Mark(3) +
             "%endif;%IfLCounter(10,1,0);" + Mark(4) + "%endif;$",
         {}},
        {"65 nested blocks: the 65th ends the section", nested65, {0, 1}},
    };
    // For IfFlag, a want of 0 means set and 1 means clear, and 2 fits neither. Where IfLCounter
    // stands inside a block, it opens no block of its own: the first endif closes the IfFlag
    // block, mark 1 runs outside it, and the second endif, now without a block, ends the section
    // before mark 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMenuTables();
        ResetScriptState();
        // Flag 2 stays clear for the false cases. Counters 3 and 4 sit on both sides of op 3's
        // limit: against 20, a count of 20 is false and 21 is true.
        g_GameFlags[1] = 1;
        g_Counters[3] = 20;
        g_Counters[4] = 21;
        g_BonusTable[0][5] = 1;
        // Against 0 with op 0 this is true as -3; read as an unsigned number it would be huge and
        // the condition false.
        g_LongCounters[1] = -3;
        Run(c.text);
        EXPECT_EQ(Marked(), c.want);
    }
}

TEST_F(MenuScriptTest, OneCommandSectionsFillTheirRecords) {
    // Names the global table in which a row's index is looked up.
    enum Table { ITEM, OBJECT, SLIDE, ROLL, LINK };
    using W = std::vector<int32_t>;
    const struct {
        const char* text;
        Table table;
        int index;
        W want;
    } cases[] = {
        {"%SetMenu(10,20,30,40,5,6,7,2);", ITEM, 2, {10, 20, 30, 40, 0, 0, 5, 6, 1, 7, 0, 0}},
        {"%SetMenu_Flg(10,20,30,40,5,6,7,2,9);", ITEM, 2, {10, 20, 30, 40, 0, 0, 5, 6, 1, 7, 9, 0}},
        {"%SetMenu_Cnt(10,20,30,40,5,6,7,2,9,4);",
         ITEM,
         2,
         {10, 20, 30, 40, 0, 0, 5, 6, 1, 7, 9, 4}},
        {"%SetPageButton(1,2,3,4,5,6,7,8);", ITEM, 8, {1, 2, 3, 4, 5, 6, 0, 0, 2, 7, 0, 0}},
        {"%SetExtraMenu(1,2,3,4,5,6,7,8,9,10);", ITEM, 8, {1, 2, 3, 4, 0, 0, 5, 6, 2, 7, 9, 10}},
        {"%SetExtraSPMenu(1,2,3,4,5,6,7,8,9,10);", ITEM, 8, {1, 2, 3, 4, 0, 0, 5, 6, 32, 7, 9, 10}},
        {"%SetSysMenu(1,2,3,4,5,6,7,8,9,10);", ITEM, 8, {1, 2, 3, 4, 0, 0, 5, 6, 18, 7, 9, 10}},
        {"%SetMovieModeMenu(1,2,3,4,5,6,7,8);", ITEM, 7, {1, 2, 5, 6, 0, 0, 3, 4, 1, 8, 0, 0}},
        {"%SetSymtemMenu(1,2,3,4,5,6,7);", ITEM, 7, {1, 2, 5, 6, 0, 0, 3, 4, 256, 0, 0, 0}},
        {"%SetMovieModeAutoMatic(1,2,3,4,5,6,7,8,9,10);",
         ITEM,
         10,
         {2, 3, 4, 5, 8, 9, 6, 7, 4, 0, 0, 0}},
        {"%SetRbutton(77);", ITEM, RIGHT_CLICK_ITEM, {0, 0, 0, 0, 0, 0, 0, 0, 1, 77, 0, 0}},
        {"%SetObject(1,2,3,4,5,6,7);", OBJECT, 7, {1, 2, 3, 4, 5, 6, 0, 0, 1, 0, 0, 0}},
        {"%SetObjectEx(1,2,3,4,5,6,7,99);", OBJECT, 7, {1, 2, 3, 4, 5, 6, 0, 0, 2, 0, 0, 99}},
        {"%SetValue(1,2,3,4,5,6,2,3,9);", OBJECT, 9, {1, 2, 3, 4, 5, 6, 0, 0, 2, 42, 0, 42}},
        {"%SetValue(1,2,3,4,5,6,5,700,9);", OBJECT, 9, {1, 2, 3, 4, 5, 6, 0, 0, 2, 1, 0, 1}},
        {"%SetValue(1,2,3,4,5,6,2,100,9);", OBJECT, 9, {1, 2, 3, 4, 5, 6, 0, 0, 2, 0, 0, 0}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,0,3);",
         OBJECT,
         3,
         {100, 50, 60, 40, 5, 6, 0, 0, 4, 0, 0, 0}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,0,3);",
         SLIDE,
         3,
         {840, 50, 0, 40, 5, 6, 0, 0, 0, 0, 0, 10}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,1,3);",
         SLIDE,
         3,
         {-40, 50, 0, 40, 65, 6, 0, 0, 0, 0, 0, 10}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,2,3);",
         SLIDE,
         3,
         {100, -40, 60, 0, 5, 46, 0, 0, 0, 0, 0, 10}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,3,3);",
         SLIDE,
         3,
         {100, 600, 60, 0, 5, 6, 0, 0, 0, 0, 0, 10}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,4,3);",
         SLIDE,
         3,
         {120, 50, 60, 40, 5, 6, 0, 0, 0, 4, 0, 10}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,5,3);",
         SLIDE,
         3,
         {80, 50, 60, 40, 5, 6, 0, 0, 0, 4, 0, 10}},
        {"%SetAnimeObject(100,50,60,40,5,6,10,4,7,3);",
         SLIDE,
         3,
         {100, 50, 60, 40, 5, 6, 0, 0, 0, 0, 0, 7}},
        {"%RollAnime(5,1,2,100,4,600,6,5,3);", ROLL, 3, {1, 2, 100, 4, 600, 6, 0, 0, 1, 2, 5, 5}},
        {"%RollAnime(5,1,2,100,4,0,6,5,3);", ROLL, 3, {1, 2, 100, 4, 0, 6, 0, 0, 1, 5, 5, 5}},
        {"%SelectAnime(5,1,2,100,4,600,6,5,3);",
         ROLL,
         3,
         {1, 2, 100, 4, 600, 6, 0, 0, 16, 2, 5, 5}},
        {"%SetAnimeParts(1,2,3,4,9,9,9,9,9,5);", ROLL, 5, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"%RollLink(99,1,2,3,4,5);", LINK, 5, {1, 0, 2, 3, 0, 0, 0, 0, 2, 0, 4, 0}},
        {"%LinkPopUp(4,1,2,3,5,6,7);", LINK, 4, {1, 2, 6, 7, 3, 5, 0, 0, 32, 0, 0, 0}},
        {"%LinkExtraMenu(2,3,1,10,100,50,7,8,10,12);",
         LINK,
         2,
         {90, 38, 10, 12, 7, 8, 0, 0, 16, 3, 0, 1}},
        {"%LinkExtraMenu(2,3,2,10,100,50,7,8,10,12);", LINK, 2, W(12, 0)}, // three locked
        {"%LinkExtraMenu(2,0,1,10,100,50,7,8,10,12);", LINK, 2, W(12, 0)}, // n = 0
        // Only the row's own entries count: row 0 ends at 1023, row 1 is not read past it.
        {"%LinkExtraMenu(2,5,0,1022,100,50,7,8,10,12);",
         LINK,
         2,
         {90, 38, 10, 12, 7, 8, 0, 0, 16, 5, 0, 1}},
    };
    // Words 0 to 3 are the rectangle, 4 and 5 the place in the source picture, 8 the kind and 9
    // the value. A slide record holds the start of the motion: direction 0 starts past the right
    // edge at x = 840 with no width, direction 1 starts left of the screen with its source at 5 +
    // 60 = 65, and directions 4 and 5 start 20 pixels to the right or left at full size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClearMenuTables();
        // Shown by SetValue type 2 with number 3. Number 100 lies outside the table and shows 0.
        g_Counters[3] = 42;
        g_BonusTable[1][700] = 1;
        // Unlocks one of the entries 10 to 12, so the link on row 1 is filled while the same link
        // on row 2, where nothing is unlocked, stays empty. Its corner is (100, 50) less its size
        // of 10 x 12, which gives (90, 38).
        g_BonusTable[1][11] = 1;
        g_BonusTable[0][1023] = 1;
        // These two cells follow row 0 in memory, so a scan from 1022 over five entries that ran
        // past 1023 would find them unlocked.
        g_BonusTable[1][0] = 1;
        g_BonusTable[1][1] = 1;
        Run(std::string(c.text) + "$");
        W got;
        switch (c.table) {
        case ITEM:
            got = Words(g_MenuItems[c.index]);
            break;
        case OBJECT:
            got = Words(g_MenuObjects[c.index]);
            break;
        case SLIDE:
            got = Words(g_ObjectSlides[c.index]);
            break;
        case ROLL:
            got = Words(g_RollAnimations[c.index]);
            break;
        case LINK:
            got = Words(g_MenuLinks[c.index]);
            break;
        }
        EXPECT_EQ(got, c.want);
        // Section 1 marks entry 47, so a reader that runs past the $ is caught here.
        EXPECT_EQ(g_MenuItems[47].kind, 0) << "the next section was read";
    }
}

TEST_F(MenuScriptTest, ValuesAndObjectsShowTheMenuPartsAndSlidesAreInstantOnRequest) {
    Run("%SetObjectEx(1,2,3,4,5,6,7,99);$");
    // SetObjectEx fills its record as kind 2 but does not bring the menu parts up, while SetObject
    // does.
    EXPECT_EQ(g_MenuObjectsVisible, 0);
    Run("%SetObject(1,2,3,4,5,6,7);$");
    EXPECT_EQ(g_MenuObjectsVisible, 1);
    EXPECT_EQ(g_EffectSlots[FX_PARTS_FADE].kind, 1);
    ClearMenuTables();
    Run("%SetValue(1,2,3,4,5,6,1,0,0);$");
    EXPECT_EQ(g_MenuObjectsVisible, 1);

    // With instant effects the part is placed at once; inside a block it still slides.
    g_InstantEffects = 1;
    ClearMenuTables();
    Run("%SetAnimeObject(100,50,60,40,5,6,10,4,0,3);$");
    EXPECT_EQ(g_MenuObjects[3].kind, 1);
    EXPECT_EQ(g_MenuObjects[3].last, 0);
    EXPECT_EQ(Words(g_ObjectSlides[3]), std::vector<int32_t>(12, 0));
    g_GameFlags[1] = 1;
    Run("%IfFlag(1,0);%SetAnimeObject(100,50,60,40,5,6,10,4,0,3);%endif;$");
    EXPECT_EQ(g_MenuObjects[3].kind, 4);
    EXPECT_EQ(g_ObjectSlides[3].x, 840);

    // The compositor and the clicks read the same tables.
    EXPECT_EQ(g_MenuTableViews.objects[3], &g_MenuObjects[3].x);
    EXPECT_EQ(g_MenuTableViews.items[2], &g_MenuItems[2].x);
    EXPECT_EQ(g_MenuTableViews.slides[3], &g_ObjectSlides[3].x);
    EXPECT_EQ(g_MenuTableViews.links[1], &g_MenuLinks[1].x);
    EXPECT_EQ(g_MenuTableViews.titleAnimations, &g_TitleAnimations[0][0]);

    // A parts effect waits until each of its objects is a plain part.
    EXPECT_FALSE(MenuObjectAnimationsDone(4));
    g_MenuObjects[3].kind = 1;
    EXPECT_FALSE(MenuObjectAnimationsDone(4)) << "objects 0 to 2 are empty";
    for (int i = 0; i < 3; ++i) {
        g_MenuObjects[i].kind = 1;
    }
    EXPECT_TRUE(MenuObjectAnimationsDone(4));
    // With no objects to wait for the effect is done; a count larger than the table can never be
    // done.
    EXPECT_TRUE(MenuObjectAnimationsDone(0));
    EXPECT_FALSE(MenuObjectAnimationsDone(1000));
}

TEST_F(MenuScriptTest, FramesAndTitleAnimationsGoToTheirSlots) {
    // The second argument of Run sends the two frame commands to animation slot 2. SetTitleAnime
    // and ObjectFrame name their own title, here number 1.
    Run("%SetFrame(1,2,3,4,5,6,70,3);%SetFile(12,80,4);%SetTitleAnime(1,5,3,10,16,9);"
        "%ObjectFrame(1,2,3,4,5,6,7,8,9,2,1);$",
        2);
    const AnimationFrame& f = g_AnimationSlots[2].frames[3];
    // The command gives the position and size first and the source after them; the record stores
    // the source first.
    EXPECT_EQ((std::vector<int32_t>{f.sourceX, f.sourceY, f.x, f.y, f.width, f.height, f.duration}),
              (std::vector<int32_t>{5, 6, 1, 2, 3, 4, 70}));
    EXPECT_EQ(g_AnimationSlots[2].frames[4].duration, 80);
    EXPECT_EQ(g_AnimationSlots[2].frames[4].rawFrame, 12);
    const int32_t* t = g_TitleAnimations[1];
    EXPECT_EQ(std::vector<int32_t>(t, t + TITLE_HEADER_WORDS),
              (std::vector<int32_t>{5, 10, 1, 0, 0, 3, 0, 16, 9}));
    // Frames follow the header one after another, so frame 2 starts two frame lengths behind it.
    // The ninth argument is stored first and the other eight after it.
    const int32_t* frame = t + TITLE_HEADER_WORDS + 2 * TITLE_FRAME_WORDS;
    EXPECT_EQ(std::vector<int32_t>(frame, frame + TITLE_FRAME_WORDS),
              (std::vector<int32_t>{9, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Inside a block the frames go to slot 0.
    g_GameFlags[1] = 1;
    Run("%IfFlag(1,0);%SetFrame(1,2,3,4,5,6,70,3);%endif;$", 2);
    EXPECT_EQ(g_AnimationSlots[0].frames[3].duration, 70);
}

TEST_F(MenuScriptTest, AnIndexOutsideItsTableDoesNothing) {
    // Each index is the first one past its table: 48 for entries and objects, 32 for rolls, links
    // and frames, 3 for titles. 4294967295 arrives as -1. One link names bonus row 3 instead,
    // which does not exist.
    const char* texts[] = {
        "%SetMenu(1,2,3,4,5,6,7,48);",
        "%SetMenu_Cnt(1,2,3,4,5,6,7,4294967295,1,1);",
        "%SetPageButton(1,2,3,4,5,6,7,48);",
        "%SetExtraMenu(1,2,3,4,5,6,7,48,0,0);",
        "%SetMovieModeMenu(1,2,3,4,5,6,48,1);",
        "%SetMovieModeAutoMatic(1,1,2,3,4,5,6,7,8,48);",
        "%SetLoadMenu(1,2,0,48);",
        "%SetObject(1,2,3,4,5,6,48);",
        "%SetObjectEx(1,2,3,4,5,6,48,1);",
        "%WriteObject(1,2,3,4,5,6,48);",
        "%SetValue(1,2,3,4,5,6,1,1,48);",
        "%SetAnimeObject(1,2,3,4,5,6,7,8,0,48);",
        "%QuickLoadMenu(48);",
        "%RollAnime(1,1,2,3,4,5,6,7,32);",
        "%SelectAnime(1,1,2,3,4,5,6,7,32);",
        "%SetAnimeParts(1,2,3,4,5,6,7,8,9,32);",
        "%RollLink(0,1,2,3,4,32);",
        "%LinkPopUp(32,1,2,3,4,5,6);",
        "%LinkExtraMenu(32,3,1,10,1,1,1,1,1,1);",
        "%LinkExtraMenu(0,3,3,10,1,1,1,1,1,1);",
        "%SetTitleAnime(3,1,1,1,1,1);",
        "%ObjectFrame(1,2,3,4,5,6,7,8,9,32,0);",
        "%ObjectFrame(1,2,3,4,5,6,7,8,9,0,3);",
        "%SetFrame(1,2,3,4,5,6,7,32);",
        "%SetFile(1,2,32);",
    };
    // Without an unlocked entry the link to index 32 would stay empty for that reason alone, and
    // its index check would go untested.
    g_BonusTable[1][10] = 1;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ClearMenuTables();
        std::memset(g_TitleAnimations, 0, sizeof g_TitleAnimations);
        ClearAnimationSlots();
        // The rejected command is followed by the section's end, and Run still expects the load to
        // succeed: a bad index is skipped, not reported.
        Run(std::string(text) + "$");
        for (int i = 0; i < MENU_OBJECT_COUNT; ++i) {
            EXPECT_EQ(Words(g_MenuItems[i]), std::vector<int32_t>(12, 0)) << i;
            EXPECT_EQ(Words(g_MenuObjects[i]), std::vector<int32_t>(12, 0)) << i;
            EXPECT_EQ(Words(g_ObjectSlides[i]), std::vector<int32_t>(12, 0)) << i;
        }
        for (int i = 0; i < ROLL_ANIMATION_COUNT; ++i) {
            EXPECT_EQ(Words(g_RollAnimations[i]), std::vector<int32_t>(12, 0)) << i;
            EXPECT_EQ(Words(g_MenuLinks[i]), std::vector<int32_t>(12, 0)) << i;
        }
        const int32_t* t = &g_TitleAnimations[0][0];
        EXPECT_TRUE(
            std::all_of(t, t + sizeof g_TitleAnimations / 4, [](int32_t w) { return w == 0; }));
        // Frame commands went to slot 0, but all slots are checked, so a write that runs over into
        // the next slot shows too.
        for (const AnimationSlot& slot : g_AnimationSlots) {
            EXPECT_EQ(Words(slot), std::vector<int32_t>(sizeof(AnimationSlot) / 4, 0));
        }
    }
}

TEST_F(MenuScriptTest, QuickLoadMenuGreysItsEntryWhileThereIsNoQuickSave) {
    const std::string text = "%SetAnimeObject(300,340,200,40,200,195,40,3,0,1);"
                             "%SetMenu(300,340,200,40,400,195,3,1);%QuickLoadMenu(1);$";
    // The commands first build a normal entry, and QuickLoadMenu then changes it, so it has to
    // come after them. It moves the source of both the object and its slide to x = 0 and empties
    // the clickable entry.
    Run(text);
    EXPECT_EQ(g_MenuObjects[1].sourceX, 0);
    EXPECT_EQ(g_ObjectSlides[1].sourceX, 0);
    EXPECT_EQ(g_MenuItems[1].kind, 0);

    std::filesystem::create_directory(dir_ / "data");
    // The content is no real save: that the file exists is enough to keep the entry as it was
    // built.
    dir_.Write("data/save99.odn", "quick");
    ClearMenuTables();
    Run(text);
    EXPECT_EQ(g_MenuObjects[1].sourceX, 200);
    EXPECT_EQ(g_ObjectSlides[1].sourceX, 200);
    EXPECT_EQ(g_MenuItems[1].kind, 1);
}

// The background and interface picture of an 800 x 600 game.
class MenuDrawTest : public MenuScriptTest {
  protected:
    // The base setup comes first because it sets the 800 x 600 screen size from which the buffers
    // are made.
    void SetUp() override {
        MenuScriptTest::SetUp();
        ASSERT_TRUE(CreateLayerBuffers());
        std::memset(g_BackgroundBuffer, 0, g_LayerBytes);
    }
    void TearDown() override {
        DestroyLayerBuffers();
        MenuScriptTest::TearDown();
    }
    // The colour at buffer row `row` (from the bottom), column x.
    static std::vector<int> At(int x, int row) {
        // Three bytes a pixel, stored blue, green, red; a colour given as 10, 20, 30 therefore
        // reads back as 30, 20, 10.
        const uint8_t* p = g_BackgroundBuffer + (static_cast<size_t>(row) * g_LayerWidth + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Counts pixels that are not black. A pixel drawn twice counts once, and a pixel drawn in a
    // wrong place raises the total.
    static size_t ColouredPixels() {
        size_t n = 0;
        for (size_t i = 0; i < static_cast<size_t>(g_LayerWidth) * g_LayerHeight; ++i) {
            n += (g_BackgroundBuffer[i * 3] | g_BackgroundBuffer[i * 3 + 1] |
                  g_BackgroundBuffer[i * 3 + 2]) != 0;
        }
        return n;
    }
};

TEST_F(MenuDrawTest, LinesColourTheirPointsInsideThePicture) {
    const struct {
        const char* text;
        std::vector<std::pair<int, int>> points; // x, buffer row
        size_t coloured;
    } cases[] = {
        {"%LineSprite(0,0,3,0,10,20,30);", {{0, 479}, {1, 479}, {2, 479}, {3, 479}}, 4},
        {"%LineSpriteEx(0,0,12,0,10,20,30);", {{0, 479}, {5, 479}, {10, 479}, {12, 479}}, 4},
        // Taller than wide: the end is drawn only on a fifth step.
        {"%LineSpriteEx(0,0,0,12,10,20,30);", {{0, 479}, {0, 474}, {0, 469}}, 3},
        {"%LineSpriteEx(0,0,0,10,10,20,30);", {{0, 479}, {0, 474}, {0, 469}}, 3},
        {"%LineSprite(3,2,0,5,10,20,30);", {{3, 477}, {2, 476}, {1, 475}, {0, 474}}, 4},
        {"%LineSprite(0,0,4,2,10,20,30);", {{0, 479}, {1, 479}, {2, 478}, {3, 478}, {4, 477}}, 5},
        // Past the edges: only the points inside are coloured.
        // Arguments read no minus sign: 4294967196 is -100.
        {"%LineSprite(4294967196,10,900,10,10,20,30);", {{0, 469}, {799, 469}}, 800},
        {"%LineSprite(-100,10,900,10,10,20,30);", {{100, 469}, {799, 469}}, 700},
        {"%LineSprite(790,0,2147483647,0,10,20,30);", {{790, 479}, {799, 479}}, 10},
        {"%LineSprite(0,479,0,2000000000,10,20,30);", {{0, 0}}, 1},
        {"%LineSprite(0,480,799,480,10,20,30);", {}, 0},
        {"%LineSprite(800,0,2000000000,0,10,20,30);", {}, 0},
        {"%LineSprite(4000000000,4000000000,4000000000,4000000000,10,20,30);", {}, 0},
    };
    // Lines count y down from buffer row 479 even though the picture has 600 rows, so y = 2 lands
    // on row 477 and y = 480 on none. A line steps along its longer side and rounds the other
    // down: from (0, 0) to (4, 2), y runs 0, 0, 1, 1, 2. The Ex form draws each fifth step, and a
    // wide line also draws its end, so 0 to 12 gives 0, 5, 10 and 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(g_BackgroundBuffer, 0, g_LayerBytes);
        Run(std::string(c.text) + "$");
        for (auto [x, row] : c.points) {
            EXPECT_EQ(At(x, row), (std::vector<int>{30, 20, 10})) << x << "," << row;
        }
        // The points above are samples; the total shows that nothing else was coloured. With the
        // minus sign dropped, -100 starts at 100 and gives 700 pixels instead of 800.
        EXPECT_EQ(ColouredPixels(), c.coloured);
    }
}

TEST_F(MenuDrawTest, RestoredRectanglesAreClippedToBothPictures) {
    for (size_t i = 0; i < g_LayerBytes; ++i) {
        // Values run from 1 to 251 and are never 0, so each copied pixel counts as coloured. The
        // period does not divide the row length of 2400 bytes, so neighbouring rows differ.
        g_SystemImage[i] = static_cast<uint8_t>(i % 251 + 1);
    }
    const struct {
        const char* text;
        int x, y, w, h, sx, sy; // the part of the object that lands on the picture
    } cases[] = {
        {"%WriteObject(10,20,30,40,50,60,0);", 10, 20, 30, 40, 50, 60},
        {"%WriteObject(780,590,40,40,0,0,0);", 780, 590, 20, 10, 0, 0},
        {"%WriteObject(4294967286,4294967291,30,20,100,100,0);", 0, 0, 20, 15, 110, 105},
        {"%WriteObject(0,0,30,20,790,595,0);", 0, 0, 10, 5, 790, 595},
        {"%WriteObject(0,0,4294967295,20,0,0,0);", 0, 0, 0, 0, 0, 0},
        {"%WriteObject(900,0,30,20,0,0,0);", 0, 0, 0, 0, 0, 0},
    };
    // Clipping at the left or top has to move the source by the same amount: x = -10 and y = -5
    // with a 30 x 20 object leave 20 x 15 pixels, read from (110, 105) instead of (100, 100). A
    // source that runs out at the right or bottom shrinks the copy too, so 790, 595 leaves 10 x 5.
    // A width of -1 copies nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(g_BackgroundBuffer, 0, g_LayerBytes);
        Run(std::string(c.text) + "$");
        // Rules out pixels outside the expected part, which the loop below does not look at.
        EXPECT_EQ(ColouredPixels(), static_cast<size_t>(c.w) * c.h);
        for (int r = 0; r < c.h; ++r) {
            for (int col = 0; col < c.w; ++col) {
                ASSERT_EQ(std::memcmp(g_BackgroundBuffer + PixelOffset(c.x + col, c.y + r),
                                      g_SystemImage + PixelOffset(c.sx + col, c.sy + r), 3),
                          0)
                    << col << "," << r;
            }
        }
    }
    // An index on either side of the table is not a failure.
    EXPECT_TRUE(RestoreObjectRect(-1));
    EXPECT_TRUE(RestoreObjectRect(48));
}

// Load entries need the glyph font for their labels.
class LoadMenuTest : public MenuDrawTest {
  protected:
    void SetUp() override {
        MenuDrawTest::SetUp();
        ASSERT_TRUE(font_.emplace().Open());
        // A fill that is neither 0 nor a full value, so bytes the reader did not write can be told
        // from those it cleared.
        std::memset(g_OverlayMask, 0x77, g_WideLayerBytes);
        std::filesystem::create_directory(dir_ / "data");
    }
    // Writes a file whose title field holds 50 bytes from offset 158430, each with its lowest bit
    // flipped; bytes after a shorter title are a flipped 0, that is 1. The rest of the file is
    // zeros.
    void WriteSave(int slot, const std::string& title) {
        std::string bytes(159454, '\0');
        for (size_t i = 0; i < 50; ++i) {
            bytes[158430 + i] = static_cast<char>((i < title.size() ? title[i] : 0) ^ 1);
        }
        char name[32];
        std::snprintf(name, sizeof name, "data/save%.2d.odn", slot);
        dir_.Write(name, bytes);
    }
    // The label mask of a text, laid out on its own.
    static std::vector<uint8_t> Label(const char* text) {
        // Drawn by the text renderer into a mask of its own, which gives the bytes to expect
        // without going through the menu reader.
        std::vector<uint8_t> mask(TEXT_LAYER_BYTES, 0);
        RenderMessageText(text, mask.data(), true);
        return mask;
    }
    void TearDown() override {
        // The font is closed before the buffers are freed, the reverse of the setup; as a plain
        // member it would live on until after the teardown.
        font_.reset();
        MenuDrawTest::TearDown();
    }
    std::optional<BoxFontText> font_;
};

TEST_F(LoadMenuTest, LoadEntriesShowTheSaveTitleOrDashesInTheirBandOnly) {
    WriteSave(3, "ABC");
    // This save exists on purpose: slot 14 must show dashes because of its number, not because a
    // file is absent.
    WriteSave(14, "XYZ");
    const std::vector<uint8_t> dashes =
        Label("\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c"
              "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c");
    const std::vector<uint8_t> title = Label("ABC");
    constexpr size_t ROW = 880 * 3;
    const struct {
        const char* what;
        int slot;
        int item;
        bool saved;
    } cases[] = {
        {"present", 3, 2, true},
        {"missing", 4, 5, false},
        {"slot 99", 99, 1, false},
        {"slot 14, outside 0 to 13", 14, 0, false},
        {"band past the mask", 3, 47, true},
    };
    // The 640 x 480 layout has bands of 24 rows and entries 288 wide (its width is all the
    // reader asks of the layout here).
    const struct {
        int32_t layerWidth;
        size_t rows;
        int32_t entryWidth;
    } layouts[] = {{800, 32, 435}, {640, 24, 288}};
    const int32_t savedWidth = g_LayerWidth;
    // Only the layer width is switched. The buffers remain those of the 800 x 600 screen, so the
    // same mask serves both layouts.
    for (const auto& layout : layouts) {
        g_LayerWidth = layout.layerWidth;
        // The mask is divided into one band per entry: 32 rows of 2640 bytes make 84480, so the
        // label of entry 2 starts at byte 168960.
        const size_t band = layout.rows * ROW;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(layout.layerWidth));
            std::memset(g_OverlayMask, 0x77, g_WideLayerBytes);
            g_MenuItems[c.item] = {};
            Run("%SetLoadMenu(40,60," + std::to_string(c.slot) + "," + std::to_string(c.item) +
                ");$");
            // The record is filled in all cases, even when its band lies past the mask. The last
            // word says whether the save exists, which is what a click in the gallery menu goes
            // by.
            EXPECT_EQ(Words(g_MenuItems[c.item]),
                      (std::vector<int32_t>{40, 60, layout.entryWidth, 20, 0, 0, 400, 0, 1, c.slot,
                                            0, c.saved ? 1 : 0}));
            const std::vector<uint8_t>& label = c.saved ? title : dashes;
            const size_t at = static_cast<size_t>(c.item) * band;
            // Walks the whole mask: the band must hold the label, cleared background included, and
            // bytes outside it must keep the fill. For entry 47 no byte is in the band, so nothing
            // may have changed.
            for (size_t i = 0; i < g_WideLayerBytes; ++i) {
                const bool inBand = i >= at && i < at + band;
                const uint8_t want = inBand ? label[i - at] : 0x77;
                ASSERT_EQ(g_OverlayMask[i], want) << "byte " << i;
            }
            EXPECT_TRUE(
                std::all_of(g_TextImage, g_TextImage + 384, [](uint8_t b) { return b == 255; }));
        }
    }
    // Has to be put back before the teardown and later tests work with the layer size again.
    g_LayerWidth = savedWidth;
    // Guards against an empty comparison: if the font drew nothing, title and dashes would both be
    // blank and the checks above would pass.
    EXPECT_NE(title, dashes);
    EXPECT_TRUE(
        std::any_of(dashes.begin(), dashes.begin() + 24 * ROW, [](uint8_t b) { return b != 0; }));
}

TEST_F(MenuScriptTest, TheScriptsMenuCommandsOpenTheirSections) {
    // Each section marks the entry with its own number, so the marks tell which section was read.
    dir_.Write(SCREEN_FILE_NAME, KitScreenFileFromSections(
                                     {Mark(0) + "$", Mark(1) + "$", Mark(2) + "$", Mark(3) + "$"}));
    // "SetMenu": the click-wait icon goes, the section is remembered and read.
    g_EffectSlots[FX_HIGHLIGHT].kind = 1;
    EXPECT_EQ(Cmd_SetMenu(Command({2})), CMD_YIELD);
    EXPECT_EQ(Marked(), (std::vector<int>{2}));
    EXPECT_EQ(g_MenuSection, 2);
    EXPECT_EQ(g_EffectSlots[FX_PARTS_FADE].id, 2);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 0);

    // In the temporary-movie mode the entries and all objects but the first are cleared.
    g_GameMode = MODE_TEMP_MOVIE;
    g_MenuObjects[0].kind = 5;
    g_MenuObjects[1].kind = 5;
    g_EffectSlots[FX_HIGHLIGHT].kind = 1;
    Cmd_SetMenu(Command({1}));
    EXPECT_EQ(Marked(), (std::vector<int>{1}));
    EXPECT_EQ(g_MenuObjects[0].kind, 5);
    EXPECT_EQ(g_MenuObjects[1].kind, 0);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 1);
    g_GameMode = MODE_MESSAGE;

    // "ResetMenu" empties the entries and objects.
    g_MenuObjects[0].kind = 5;
    EXPECT_EQ(Cmd_ResetMenu(Command({})), CMD_CONTINUE);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(g_MenuObjects[0].kind, 0);

    // "SetRandMenu" remembers the first section and reads the one it picks, in 64 bits.
    g_MenuTraceHook = [](int32_t section) { s_Picked = section; };
    const struct {
        int32_t first, last;
        uint32_t seed;
    } rands[] = {
        {1, 3, 5}, {2, 2, 9}, {0, 3, 77}, {0, 2000000000, 4}, {-2000000000, 2000000000, 8}};
    for (const auto& r : rands) {
        SCOPED_TRACE(r.seed);
        // Seeding twice with the same number makes the command draw the value that was just read,
        // so its pick can be worked out here.
        SRand(r.seed);
        const int64_t draw = Rand();
        SRand(r.seed);
        EXPECT_EQ(Cmd_SetRandMenu(Command({r.first, r.last})), CMD_YIELD);
        // A draw of 0 gives the first section and 32767 the last. From -2000000000 to 2000000000
        // the distance alone is 4000000000, more than 32 bits with a sign can hold, hence the
        // 64-bit sum.
        EXPECT_EQ(s_Picked, r.first + draw * (static_cast<int64_t>(r.last) - r.first) / 32767);
        EXPECT_GE(s_Picked, r.first);
        EXPECT_LE(s_Picked, r.last);
        // The first section is remembered, not the one that was picked.
        EXPECT_EQ(g_MenuSection, r.first);
    }
    g_MenuTraceHook = nullptr;

    // A missing file is the archive-open failure.
    std::remove((dir_ / SCREEN_FILE_NAME).c_str());
    MessageBoxRecord(true);
    MessageBoxClearRecorded();
    // Failing to open the file shows a single message box and asks the game to quit.
    Cmd_SetMenu(Command({0}));
    EXPECT_EQ(g_QuitRequest, 1);
    ASSERT_EQ(MessageBoxRecorded().size(), 1u);
    EXPECT_EQ(MessageBoxRecorded()[0].text, "エラーコード[0x17854606]");
    MessageBoxClearRecorded();
}

TEST_F(MenuScriptTest, SetModePreparesTheMenuModes) {
    const struct {
        int32_t mode;
        int32_t resume;  // g_ResumeScript after
        int32_t visible; // g_MenuObjectsVisible after
        bool rollsKept;
        bool tablesKept;
    } cases[] = {
        {MODE_MESSAGE, 1, 0, false, true},          {MODE_MENU, 0, 0, true, true},
        {MODE_MENU_ALT, 0, 0, true, true},          {MODE_GALLERY_MENU, 0, 1, true, true},
        {MODE_MENU_FADE, 1, 1, true, true},         {MODE_FLAG_MENU, 0, 0, true, true},
        {MODE_COUNTER_MENU, 0, 0, true, true},      {MODE_FLAG_MENU_ALT, 0, 0, true, true},
        {MODE_ICON_MENU_CHOSEN, 1, 0, true, false}, {MODE_BUSY, 1, 0, true, true},
    };
    // Modes that wait for a pick stop the script, while message, fade, chosen and busy leave it
    // running. The gallery and fade modes show the menu parts. Message mode empties the roll
    // animations, and the chosen-icon mode empties the entries and objects instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Set again for each row, because the mode command changes these; each value differs from
        // what at least one mode sets.
        g_ResumeScript = 1;
        g_MenuObjectsVisible = 0;
        g_EffectSlots[FX_HIGHLIGHT].kind = 1;
        g_EffectSlots[FX_HIGHLIGHT].id = 5;
        g_ChoiceCursor = 2;
        g_RollAnimations[3].kind = 1;
        g_MenuItems[4].kind = 1;
        g_MenuObjects[4].kind = 1;
        EXPECT_EQ(Cmd_SetMode(Command({c.mode})), CMD_CONTINUE);
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
        EXPECT_EQ(g_ResumeScript, c.resume);
        EXPECT_EQ(g_MenuObjectsVisible, c.visible);
        EXPECT_EQ(g_RollAnimations[3].kind, c.rollsKept ? 1 : 0);
        EXPECT_EQ(g_MenuItems[4].kind, c.tablesKept ? 1 : 0);
        EXPECT_EQ(g_MenuObjects[4].kind, c.tablesKept ? 1 : 0);
        const bool gallery = c.mode == MODE_GALLERY_MENU;
        // The gallery starts with nothing selected, and the other modes keep the old selection.
        EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].id, gallery ? -1 : 5);
        EXPECT_EQ(g_ChoiceCursor, gallery ? -1 : 2);
    }
}

// The demo's own screen file: the title, and "おまけ" once the story has been read.
TEST_F(MenuScriptTest, TheDemosTitleShowsItsBonusEntryOnceUnlocked) {
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir_ / "game", &error))
        << error;
    // Replaces the folder chosen in the setup; the teardown goes back to the one saved before
    // both.
    PathsSetGameFolder(dir_ / "game");
    for (int unlocked : {0, 1}) {
        SCOPED_TRACE(unlocked);
        ClearMenuTables();
        // The title's bonus entry depends on this cell, so the same section is loaded once locked
        // and once unlocked.
        g_BonusTable[0][0] = static_cast<uint8_t>(unlocked);
        ASSERT_TRUE(LoadMenuScript(1, 0));
        EXPECT_EQ(g_MenuItems[0].kind, 1);
        EXPECT_EQ(g_MenuItems[0].value, 2);
        EXPECT_EQ(g_MenuItems[1].kind, 0) << "no quick save: continuing is disabled";
        EXPECT_EQ(g_MenuItems[2].kind, unlocked);
        // Kind 4 is a sliding part. While locked, the object is missing altogether and not merely
        // greyed.
        EXPECT_EQ(g_MenuObjects[2].kind, unlocked ? 4 : 0);
        EXPECT_EQ(g_MenuObjects[0].kind, 4) << "the first entry slides in";
        EXPECT_EQ(g_MenuObjectsVisible, 1);
    }
}

TEST(MenuTitlePlay, TheDemoOpensOnItsTitleAndItsFirstEntryStartsTheStory) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = 70;
    options.lockFolder = dir.path();
    // The click comes at frame 60, after the picture taken at 55, and ten frames before the run
    // ends, which leaves time for the script to start.
    options.inputs.push_back({60, PLAY_LEFT_CLICK, 400, 300});
    // Frame 55: the entries have slid in; the colours of the title's parts on screen.
    std::vector<uint8_t> frame;
    options.afterFrame = [&](int32_t f) {
        if (f == 55 && g_FrameBuffer != nullptr) {
            // Copied during the run, because the checks on it come after PlayGame has returned.
            frame.assign(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
        }
    };
    std::string trace;
    ASSERT_EQ(PlayGame(options, &trace), 0) << trace;
    EXPECT_NE(trace.find(" menu section=1\n"), std::string::npos) << trace;
    // The leading 60 ties the load of script 2 to the frame of the click.
    const size_t pick = trace.find("60 LoadAdvScript counter=1 image=0 script=2 ");
    EXPECT_NE(pick, std::string::npos) << "the first entry starts script 2\n" << trace;
    // Stops here if frame 55 delivered no picture, before the pixel reads below would index an
    // empty vector.
    ASSERT_EQ(frame.size(), static_cast<size_t>(800 * 600 * 3));
    auto pixel = [&](int x, int y) {
        // Rows are stored from the bottom, so y = 300 is row 299; the three bytes are turned round
        // into red, green, blue.
        const size_t at = (static_cast<size_t>(599 - y) * 800 + x) * 3;
        return std::vector<int>{frame[at + 2], frame[at + 1], frame[at]}; // r, g, b
    };
    const std::vector<int> first = pixel(400, 300);
    const std::vector<int> greyed = pixel(400, 360);
    const std::vector<int> below = pixel(400, 420);
    // The colour checks allow a margin instead of exact values: blue has to exceed red by more
    // than 40, and on the greyed entry the two may differ by at most 30.
    EXPECT_GT(first[2], first[0] + 40) << "the first entry is blue";
    EXPECT_LE(std::abs(greyed[0] - greyed[2]), 30) << "continuing is grey";
    for (int c : pixel(260, 220)) {
        EXPECT_GE(c, 250) << "the rule is white";
    }
    EXPECT_NE(below, first) << "no bonus entry before the story is read";
}

} // namespace

// A layout section of the screen description read into the window's records: source rows
// stored one less, switched-off buttons, side-menu members, the text origin, parts outside
// their table, and a missing file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/window_buttons.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/effects.h"
#include "render/layout.h"
#include "screens/screen_text.h"
#include "screens/window_layout.h"
#include "shell/game_state.h"
#include "tests/support/temp_dir.h"
#include "text/message_commands.h"
#include "tools/kit/screen_file.h"

namespace {

// Each test starts from zeroed button and effect tables, a cleared layout, the 800 x 600 constants
// and a temporary folder as the game folder. The layout reader writes into globals, so without
// this reset the records of one test would show up in the next.
class WindowLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearWindowLayout();
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        ApplyLayoutConstants(800);
        g_FontPositionSet = 0;
        MessageBoxRecord(true);
    }
    // Puts the former game folder back while dir_ still exists. g_QuitRequest has to be cleared
    // here because the missing-file test leaves it at 1 and SetUp does not touch it.
    void TearDown() override {
        PathsSetGameFolder(saved_);
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearWindowLayout();
        g_FontPositionSet = 0;
        g_QuitRequest = 0;
        MessageBoxRecord(false);
        MessageBoxClearRecorded();
    }
    // Places the commands in section 3, behind three sections that hold only the closing $, so a
    // test reads them back with LoadWindowLayout(3). The file ends there, which makes a number
    // such as 40 an absent section.
    void Write(const std::string& section3) {
        dir_.Write(SCREEN_FILE_NAME, KitScreenFileFromSections({"$", "$", "$", section3 + "$"}));
    }
    TempDir dir_;
    std::string saved_;
};

TEST_F(WindowLayoutTest, ASectionFillsTheWindowsRecords) {
    // Records 16 on keep their values across a layout.
    g_WindowButtons[WB_WINDOW_PART_0 + 7].enabled = 1;
    // The last argument of a part command picks its record: 2 is inside the table and 8 is outside
    // it. The unknown command at the end must not make the load fail.
    Write("%SetWindowPos(100,400,600,180,0,10,5,20);"
          "%SetWindowMenu_SAVE(492,574,72,20,160,172,161,194,1);"
          "%SetWindowMenu_LOAD(569,574,72,20,237,172,238,194,0);"
          "%SetWindowMenu_QSAVE(735,479,64,20,0,172,68,172,1);"
          "%SetQSaveMessage(10,20,128,23,300,310);"
          "%SetWindowMenu_ICON(700,550,32,32,0,300,3);"
          "%SetFontPosition(30,450);"
          "%SetNamePosition(20,410);"
          "%SetWindowParts(1,2,3,4,5,6,2);"
          "%SetWindowParts(1,2,3,4,5,6,8);"
          "%SetSideMenu_Lock(770,420,24,24,0,300,24,300);"
          "%CreateSideMenu(700,400,90,150,0,270,1);"
          "%SideMenu_SAVE();"
          "%Unknown(1,2,3);");
    ASSERT_TRUE(LoadWindowLayout(3));
    const WindowButton& window = g_WindowButtons[WB_WINDOW];
    EXPECT_EQ(window.x, 100);
    EXPECT_EQ(window.sourceY, 9) << "stored one less than written";
    EXPECT_EQ(window.hoverY, 19);
    EXPECT_EQ(window.enabled, 1);
    EXPECT_EQ(g_WindowButtons[WB_SAVE].sourceY, 171);
    EXPECT_EQ(g_WindowButtons[WB_SAVE].enabled, 0) << "a side-menu member hides until it shows";
    EXPECT_EQ(g_SideMenuMembers[WB_SAVE], 1);
    EXPECT_EQ(g_WindowButtons[WB_LOAD].enabled, 0) << "switched off by its last argument";
    EXPECT_EQ(g_SideMenuOn, 1);
    // The message's fifth argument, 300, arrives in p2 and its third, 128, in p4.
    EXPECT_EQ(g_EffectSlots[FX_QUICK_LOAD].p2, 300);
    EXPECT_EQ(g_EffectSlots[FX_QUICK_LOAD].p4, 128);
    EXPECT_EQ(g_WindowButtons[WB_ICON].hoverX, 3);
    EXPECT_EQ(g_WindowButtons[WB_ICON].extra2, 4);
    EXPECT_EQ(g_WindowButtons[WB_ICON].sourceY, 300) << "records past 12 keep their rows";
    EXPECT_EQ(g_TextRevealSlot.p0, 30);
    // The text origin is counted from the bottom of the screen: 24 + 450 = 474, and 600 - 474 =
    // 126, the y that the font position record also holds.
    EXPECT_EQ(g_TextRevealSlot.p1, 600 - (24 + 450));
    EXPECT_EQ(g_FontPositionSet, 1);
    EXPECT_EQ(g_WindowButtons[WB_FONT_POSITION].y, 126);
    EXPECT_EQ(g_EffectSlots[FX_NAME_PLATE].p1, 410);
    EXPECT_EQ(g_WindowButtons[WB_NAME_POSITION].enabled, 1);
    EXPECT_EQ(g_WindowButtons[WB_WINDOW_PART_0 + 2].enabled, 1);
    // Still the 1 set before the load: neither part number 8 nor the clearing of the window's own
    // records reached it.
    EXPECT_EQ(g_WindowButtons[WB_WINDOW_PART_0 + 7].enabled, 1);
    EXPECT_EQ(g_WindowButtons[WB_CHART].enabled, 0) << "no layout section has the chart switch";
    // The side menu shows its member under the pointer only.
    EXPECT_TRUE(UpdateSideMenu(750, 450));
    // The menu covers 90 x 150 from (700,400), so (750,450) is inside it and (100,100) is outside.
    EXPECT_EQ(g_WindowButtons[WB_SAVE].enabled, 1);
    EXPECT_TRUE(UpdateSideMenu(100, 100));
    EXPECT_EQ(g_WindowButtons[WB_SAVE].enabled, 0);
    // The custom window's pictures exist once a layout was read.
    EXPECT_NE(g_WindowImage, nullptr);
}

// The chart switch is on in the default layout, so its 0 after the load proves that the old record
// was dropped and not merely never set.
TEST_F(WindowLayoutTest, ALayoutReplacesTheWindowRecordsOnly) {
    SetDefaultWindowLayout();
    EXPECT_EQ(g_WindowButtons[WB_CHART].enabled, 1);
    g_WindowButtons[WB_SIDE_MENU].enabled = 1;
    Write("%SetWindowMenu_EXIT(723,574,72,20,391,172,392,194,1);");
    ASSERT_TRUE(LoadWindowLayout(3));
    EXPECT_EQ(g_WindowButtons[WB_SAVE].enabled, 0);
    EXPECT_EQ(g_WindowButtons[WB_CHART].enabled, 0);
    EXPECT_EQ(g_WindowButtons[WB_EXIT].enabled, 1);
    EXPECT_EQ(g_WindowButtons[WB_SIDE_MENU].enabled, 1);
    // A section the file does not hold is read as empty.
    EXPECT_TRUE(LoadWindowLayout(40));
    // EXIT was on after the first load; its 0 shows that an absent section still clears the
    // window's records although the call reports success.
    EXPECT_EQ(g_WindowButtons[WB_EXIT].enabled, 0);
}

// Write is not called, so the folder has no screen file. The failure is reported three ways: a
// false result, a quit request and a message box kept by the recorder.
TEST_F(WindowLayoutTest, AMissingFileIsTheArchiveOpenFailure) {
    EXPECT_FALSE(LoadWindowLayout(3));
    EXPECT_EQ(g_QuitRequest, 1);
    ASSERT_FALSE(MessageBoxRecorded().empty());
    EXPECT_NE(MessageBoxRecorded().back().text.find("0x17854606"), std::string::npos);
}

} // namespace

// The interface layers: text cell placement per line and column, clipping at the frame's
// edges, the shadow, the window body and buttons, the quick-save notice's fade, the number
// rule, the hidden window and the window-fade text variants.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "input/click_dispatch.h"
#include "input/window_buttons.h"
#include "platform/clock.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/interface_layers.h"
#include "render/layers.h"
#include "render/layout.h"
#include "save/settings.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/name_plate.h"

namespace {

constexpr int32_t W = 800;
constexpr int32_t H = 600;

EffectSlot& Slot(int n) {
    return g_EffectSlots[n];
}

class InterfaceLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(1000);
        ProbeCpu();
        saved_ = {g_FrameBuffer, g_SystemImage, g_SystemMask, g_TextMask, g_TextImage};
        savedW_ = g_LayerWidth;
        savedH_ = g_LayerHeight;
        g_LayerWidth = W;
        g_LayerHeight = H;
        ApplyLayoutConstants(W);
        frame_.assign(static_cast<size_t>(W) * H * 3, 0); // exact size: any overrun is caught
        system_.assign(static_cast<size_t>(W) * H * 3, 100);
        systemMask_.assign(static_cast<size_t>(W) * H * 3, 255);
        textMask_.assign(TEXT_LAYER_BYTES, 255);
        textImage_.assign(TEXT_LAYER_BYTES, 200);
        g_FrameBuffer = frame_.data();
        g_SystemImage = system_.data();
        g_SystemMask = systemMask_.data();
        g_TextMask = textMask_.data();
        g_TextImage = textImage_.data();
        Reset();
    }
    void TearDown() override {
        Reset();
        g_FrameBuffer = saved_[0];
        g_SystemImage = saved_[1];
        g_SystemMask = saved_[2];
        g_TextMask = saved_[3];
        g_TextImage = saved_[4];
        g_LayerWidth = savedW_;
        g_LayerHeight = savedH_;
        ClockUseManual(false);
    }
    static void Reset() {
        std::memset(g_EffectSlots, 0, sizeof(g_EffectSlots));
        std::memset(g_EffectParams, 0, sizeof(g_EffectParams));
        std::memset(g_WindowButtons, 0, sizeof(g_WindowButtons));
        ClearMessageHistory();
        g_GameMode = MODE_MESSAGE;
        g_ClickWait = 0;
        g_FontShadow = 0;
        g_BacklogView = 0;
        g_ChoiceTimer = 0;
    }
    // A message on screen at the default origin of the 800 layout.
    static void Text(int32_t shown, int32_t p0 = 55, int32_t p1 = 88) {
        Slot(FX_MESSAGE_TEXT) = {p0, p1, 1, 0, 0, shown, 255, 0, 1, shown};
    }
    // Screen pixel (x, y from the top), first byte.
    uint8_t At(int32_t x, int32_t y) const { return frame_[PixelOffset(x, y)]; }
    bool Drawn(int32_t x, int32_t y) const { return At(x, y) != 0; }

    std::vector<uint8_t> frame_, system_, systemMask_, textMask_, textImage_;
    std::vector<uint8_t*> saved_;
    int32_t savedW_ = 0, savedH_ = 0;
};

TEST_F(InterfaceLayerTest, TextCellsSitByLineAndColumn) {
    Text(53);
    DrawTextCells();
    // Cell 0: x = 55 - 1, 32 pixels; rows just above buffer row 89 (screen 479..510).
    EXPECT_TRUE(Drawn(54, 479));
    EXPECT_TRUE(Drawn(85, 510));
    EXPECT_FALSE(Drawn(53, 490));
    EXPECT_FALSE(Drawn(60, 478));
    // Cell 1 starts 24 pixels on: its mask cell is the second 32-pixel cell.
    EXPECT_TRUE(Drawn(78 + 31, 490));
    // Cell 25 is twice as wide: x = 55 + 600 - 1, 64 pixels.
    EXPECT_TRUE(Drawn(654 + 63, 490));
    EXPECT_FALSE(Drawn(654 + 64, 490));
    // Line 2 sits 64 rows lower than line 0.
    EXPECT_TRUE(Drawn(54, 479 + 64));
    EXPECT_TRUE(Drawn(54, 510 + 64));
    EXPECT_FALSE(Drawn(54, 511 + 64));
    // Cell 53 is not shown yet.
    EXPECT_FALSE(Drawn(100, 479 + 64)); // beyond cell 52's 32 columns
}

TEST_F(InterfaceLayerTest, TextCellsOutsideTheFrameAreClipped) {
    // Cell 78 of the fourth line lands 7 rows below the bottom of the screen.
    Text(79);
    DrawTextCells();
    EXPECT_TRUE(Drawn(54, H - 1));
    EXPECT_TRUE(Drawn(54, H - 25));
    // Origins that push cells past the left and right edges, a count beyond the mask.
    for (int32_t p0 : {-40, 790, 100000, -100000}) {
        SCOPED_TRACE(p0);
        Text(1000, p0, 88);
        DrawTextCells();
    }
    Text(60, 55, -500);
    DrawTextCells();
    Text(60, 55, 5000);
    DrawTextCells();
}

TEST_F(InterfaceLayerTest, ShadowIsDrawnFirstOnePixelRightAndLower) {
    Text(1);
    system_.assign(system_.size(), 50);
    DrawTextCells();
    EXPECT_FALSE(Drawn(54 + 32, 480));
    g_FontShadow = 1;
    std::fill(frame_.begin(), frame_.end(), 0);
    DrawTextCells();
    EXPECT_TRUE(Drawn(54 + 32, 480));  // only the shadow reaches this column
    EXPECT_FALSE(Drawn(54 + 32, 479)); // and not the row above it
    EXPECT_GT(At(60, 490), At(54 + 32, 490));
}

TEST_F(InterfaceLayerTest, HiddenWindowDrawsNoWindowNamePlateOrText) {
    Text(10);
    Slot(FX_MESSAGE_WINDOW) = {0, 0, 0, 0, 0, 166, 255, 0, 1, 0};
    Slot(FX_NAME_PLATE) = {9, 435, 0, 0, 136, 34, 255, 1, 1, 0};
    g_GameMode = MODE_WINDOW_HIDDEN;
    DrawWindowLayers();
    DrawNamePlateLayer();
    DrawIconAndTextLayers();
    for (uint8_t b : frame_) {
        ASSERT_EQ(b, 0);
    }
    g_GameMode = MODE_MESSAGE;
    DrawWindowLayers();
    EXPECT_TRUE(Drawn(0, H - 1));
    EXPECT_TRUE(Drawn(W - 1, H - 166));
    EXPECT_FALSE(Drawn(0, H - 167));
    DrawNamePlateLayer();
    EXPECT_TRUE(Drawn(9, 435));
    EXPECT_TRUE(Drawn(9 + 135, 435 + 33));
}

TEST_F(InterfaceLayerTest, ButtonsDrawWhileEnabledWithTheirLitLooks) {
    Slot(FX_MESSAGE_WINDOW) = {0, 0, 0, 0, 0, 0, 255, 0, 1, 0};
    Slot(FX_SECOND_OVERLAY).kind = 1;
    g_WindowButtons[WB_SKIP] = {735, 551, 64, 20, 0, 244, 68, 244, 1, 0, 0, 0};
    g_WindowButtons[WB_EXIT] = {723, 574, 72, 20, 391, 172, 392, 194, 0, 0, 0, 0};
    // Source column 68 of the SKIP row is darker: the lit look while skipping.
    for (int y = 244; y < 264; ++y) {
        std::memset(&system_[PixelOffset(68, y)], 30, 64 * 3);
    }
    DrawWindowLayers();
    EXPECT_TRUE(Drawn(735, 551));
    EXPECT_FALSE(Drawn(723, 590)); // EXIT disabled
    const uint8_t normal = At(740, 560);
    g_SkipMode = 1;
    std::fill(frame_.begin(), frame_.end(), 0);
    DrawWindowLayers();
    g_SkipMode = 0;
    EXPECT_LT(At(740, 560), normal);
}

TEST_F(InterfaceLayerTest, QuickSaveNoticeOpaqueForEighteenFramesGoneAfterFifty) {
    Slot(FX_MESSAGE_WINDOW) = {0, 0, 0, 0, 0, 0, 255, 0, 1, 0};
    Slot(FX_SECOND_OVERLAY).kind = 1;
    Slot(FX_QUICK_LOAD) = {600, 400, 0, 300, 0, 0, 0, 0, 0, 0};
    Slot(FX_SKIP_INDICATOR).level = 200;
    Slot(FX_SKIP_INDICATOR).kind = 1;
    int opaque = 0;
    int frames = 0;
    while (Slot(FX_SKIP_INDICATOR).kind != 0 && frames < 100) {
        opaque += Slot(FX_SKIP_INDICATOR).level > 128 ? 1 : 0;
        DrawWindowLayers();
        ++frames;
    }
    EXPECT_EQ(opaque, 18);
    EXPECT_EQ(frames, 50);
    EXPECT_TRUE(Drawn(600, 400));
    EXPECT_TRUE(Drawn(727, 422));
    EXPECT_FALSE(Drawn(600, 423));
}

TEST_F(InterfaceLayerTest, NumberRulePlacesDigitsFromTheObjectsX) {
    struct Case {
        int32_t value;
        bool hundreds, tens, units;
    };
    for (const Case c :
         {Case{7, false, false, true}, Case{42, false, true, true}, Case{123, true, true, true}}) {
        SCOPED_TRACE(c.value);
        std::fill(frame_.begin(), frame_.end(), 0);
        DrawNumber(100, 100, 16, 16, 0, 0, c.value, 255);
        EXPECT_EQ(Drawn(100, 100), c.hundreds);
        EXPECT_EQ(Drawn(114, 100), c.tens);  // x + w / 2 + 6
        EXPECT_EQ(Drawn(128, 100), c.units); // x + w + 12
        EXPECT_FALSE(Drawn(144, 100));
    }
}

TEST_F(InterfaceLayerTest, WindowFadeVariantsChooseAndLevelTheirCells) {
    Text(3);
    Slot(FX_MESSAGE_TEXT).p5 = 5;
    Slot(FX_MESSAGE_TEXT).p4 = 100;
    Slot(FX_WINDOW_TEXT_FADE) = {0, 0, 0, 0, 24, 32, 0, 0, 1, 4};
    // While the window fade runs the plain text cells are not drawn.
    DrawTextCells();
    EXPECT_FALSE(Drawn(60, 490));
    struct Case {
        int32_t kind;
        bool cells[5];
    };
    const Case cases[] = {
        {0x20, {false, false, false, true, true}},  {0x80, {true, true, true, true, true}},
        {0x100, {false, false, false, true, true}}, {0x200, {true, true, true, false, false}},
        {0x40, {true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Slot(FX_MESSAGE_TEXT).kind = c.kind;
        std::fill(frame_.begin(), frame_.end(), 0);
        DrawWindowFadeLayer();
        for (int i = 0; i < 5; ++i) {
            // The middle of cell i (cells 24 pixels apart, 32 wide: look at their own columns).
            EXPECT_EQ(Drawn(54 + 24 * i + 10, 490), c.cells[i]) << i;
        }
    }
    // 0x200: the last shown cell at the p4 level, the others opaque.
    Slot(FX_MESSAGE_TEXT).kind = 0x200;
    std::fill(frame_.begin(), frame_.end(), 0);
    DrawWindowFadeLayer();
    EXPECT_GT(At(54 + 10, 490), At(54 + 48 + 30, 490));
    // 0x80 with no steps does not divide by zero.
    Slot(FX_MESSAGE_TEXT).kind = 0x80;
    Slot(FX_WINDOW_TEXT_FADE).speed = 0;
    DrawWindowFadeLayer();
}

TEST_F(InterfaceLayerTest, NameAtlasPlateTakesTheViewedRecordsName) {
    std::vector<uint8_t> atlas(static_cast<size_t>(W) * H * 3, 90);
    std::vector<uint8_t> atlasMask(static_cast<size_t>(W) * H * 3, 255);
    uint8_t* savedAtlas = g_NameAtlasImage;
    uint8_t* savedAtlasMask = g_NameAtlasMask;
    g_NameAtlasImage = atlas.data();
    g_NameAtlasMask = atlasMask.data();
    g_NameAtlasLoaded = 1;
    Slot(FX_MESSAGE_WINDOW).kind = 1;
    Slot(FX_NAME_PLATE) = {40, 400, 0, 0, 136, 32, 255, 1, 1, 0};

    // Name 4: column (4 - 1) mod 3, row (4 - 1) / 3 + 1 of 256 x 32 cells; x 0 unpositioned.
    g_MessageHistory[0].nameId = 4;
    DrawNamePlateLayer();
    EXPECT_EQ(Slot(FX_NAME_PLATE).p2, 0);
    EXPECT_EQ(Slot(FX_NAME_PLATE).p3, 64);
    EXPECT_EQ(Slot(FX_NAME_PLATE).p4, 256);
    EXPECT_EQ(Slot(FX_NAME_PLATE).p0, 0);
    EXPECT_TRUE(Drawn(255, 400));
    EXPECT_FALSE(Drawn(256, 400));

    // No name on the live message while a click is awaited: no plate at all.
    std::fill(frame_.begin(), frame_.end(), 0);
    g_MessageHistory[0].nameId = 0;
    g_MessageHistory[1].nameId = 2;
    g_ClickWait = 1;
    DrawNamePlateLayer();
    EXPECT_FALSE(Drawn(10, 410));
    // Otherwise the previous message's name stands in; with no name anywhere, nothing.
    g_ClickWait = 0;
    DrawNamePlateLayer();
    EXPECT_EQ(Slot(FX_NAME_PLATE).p2, 256);
    EXPECT_EQ(Slot(FX_NAME_PLATE).p3, 32);
    EXPECT_TRUE(Drawn(10, 410));
    std::fill(frame_.begin(), frame_.end(), 0);
    g_MessageHistory[1].nameId = 0;
    DrawNamePlateLayer();
    EXPECT_FALSE(Drawn(10, 410));

    g_NameAtlasLoaded = 0;
    g_NameAtlasImage = savedAtlas;
    g_NameAtlasMask = savedAtlasMask;
}

struct NameCase {
    int32_t nameId, speed;
    // The plate's cell in the five-a-row plate picture, its fade speed, the cell of the
    // three-a-row name atlas below its top band, and the row of the five-a-row cell of
    // INT32_MAX x INT32_MAX pixels that leaving the backlog computes.
    int32_t sourceX, sourceY, fadeSpeed, atlasX, atlasY, backlogY;
};

const NameCase NAME_CASES[] = {
    {7, 3, 2 * 136, 34, 4, 0, 3 * 32, INT32_MAX},
    {INT32_MAX, INT32_MAX, 2 * 136, INT32_MAX, INT32_MAX, 0, INT32_MAX, INT32_MAX},
    {INT32_MIN, INT32_MIN, -3 * 136, INT32_MIN, INT32_MIN + 1, 0, INT32_MIN, INT32_MIN},
    {1000000000, 5, 0, INT32_MAX, 6, 0, INT32_MAX, INT32_MAX},
    {-1000000000, -5, 0, INT32_MIN, -4, -512, INT32_MIN, INT32_MIN},
    {-1, -1, -136, 0, 0, -512, 32, 0},
    {-7, 0, -2 * 136, -34, 255, -512, -32, -INT32_MAX},
};

// "SetNameWindow", the plates drawn from it and the plate put back on leaving the backlog,
// for name ids and speeds at the ends of int32: defined cells, no overflow.
TEST_F(InterfaceLayerTest, NameIdsAndSpeedsAtTheEndsOfInt32) {
    const int32_t savedWidth = g_ScreenWidth, savedHeight = g_ScreenHeight;
    g_ScreenWidth = W;
    g_ScreenHeight = H;
    uint8_t* savedAtlas = g_NameAtlasImage;
    uint8_t* savedAtlasMask = g_NameAtlasMask;
    g_NameAtlasImage = system_.data();
    g_NameAtlasMask = systemMask_.data();
    g_TextMask = nullptr; // leaving the backlog lays out no text here
    g_ReturnMode = MODE_MESSAGE;
    for (const NameCase& c : NAME_CASES) {
        Reset();
        const int32_t result = RunCommandForTest("SetNameWindow", {c.nameId, c.speed});
        const EffectSlot& plate = g_EffectSlots[FX_NAME_PLATE];
        EXPECT_EQ(result, c.speed == 0 ? CMD_CONTINUE : CMD_YIELD) << c.nameId;
        EXPECT_EQ(plate.p2, c.sourceX) << c.nameId;
        EXPECT_EQ(plate.p3, c.sourceY) << c.nameId;
        EXPECT_EQ(plate.speed, c.fadeSpeed) << c.nameId;
        EXPECT_EQ(g_MessageHistory[0].nameId, c.nameId);

        // Drawn from the system picture, then from the name atlas, with the window shown.
        g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
        DrawNamePlateLayer();
        g_NameAtlasLoaded = 1;
        DrawNamePlateLayer();
        EXPECT_EQ(plate.p2, c.atlasX) << c.nameId;
        EXPECT_EQ(plate.p3, c.atlasY) << c.nameId;

        // Leaving the backlog puts the plate's cell back from the record's name.
        g_NameAtlasLoaded = 0;
        g_EffectSlots[FX_NAME_PLATE].p4 = INT32_MAX;
        g_EffectSlots[FX_NAME_PLATE].p5 = INT32_MAX;
        g_GameMode = MODE_BACKLOG;
        LeaveBacklog();
        EXPECT_EQ(plate.p3, c.backlogY) << c.nameId;
    }
    g_NameAtlasImage = savedAtlas;
    g_NameAtlasMask = savedAtlasMask;
    g_ScreenWidth = savedWidth;
    g_ScreenHeight = savedHeight;
}

// "SetFontPosition" stores the screen height less the cell advance and y, held to int32.
TEST_F(InterfaceLayerTest, FontPositionAtTheEndsOfInt32) {
    const int32_t savedHeight = g_ScreenHeight;
    g_ScreenHeight = H;
    struct Case {
        int32_t y, storedY;
    };
    const Case cases[] = {
        {100, 600 - 24 - 100},
        {INT32_MIN, INT32_MAX},
        {INT32_MAX, 600 - 24 - INT32_MAX},
    };
    for (const Case& c : cases) {
        RunCommandForTest("SetFontPosition", {5, c.y});
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_TEXT].p1, c.storedY) << c.y;
        EXPECT_EQ(g_FontPosition.y, c.storedY) << c.y;
        EXPECT_EQ(g_WindowButtons[WB_FONT_POSITION].y, c.storedY) << c.y;
    }
    g_FontPositionSet = 0;
    g_ScreenHeight = savedHeight;
}

// Menu tables filled by hand, as the menu reader will fill them.
struct MenuTables {
    MenuRecordWords items[MENU_ITEM_COUNT] = {};
    MenuRecordWords objects[MENU_OBJECT_TABLE_SIZE] = {};
    MenuRecordWords slides[MENU_OBJECT_TABLE_SIZE] = {};
    MenuRecordWords links[MENU_LINK_COUNT] = {};
    int32_t titles[TITLE_ANIMATION_COUNT * TITLE_ANIMATION_WORDS] = {};
    MenuTableViews saved = g_MenuTableViews;
    MenuTables() { g_MenuTableViews = {items, objects, slides, links, titles}; }
    ~MenuTables() { g_MenuTableViews = saved; }
};

TEST_F(InterfaceLayerTest, SlidingObjectsWaitMoveAndBecomePlain) {
    MenuTables tables;
    // Type 4 with a delay of 3 at its fade level 0: still for three frames, then 2 pixels a
    // frame to the left until it reaches the object's x.
    int32_t* o = tables.objects[0];
    const int32_t object[12] = {100, 50, 32, 16, 0, 0, 0, 0, 4, 0, 0, 4};
    std::memcpy(o, object, sizeof(object));
    int32_t* sl = tables.slides[0];
    std::memcpy(sl, object, sizeof(object));
    sl[0] = 106;
    sl[9] = 3;
    sl[11] = 0;
    g_GameMode = MODE_MENU;
    Slot(FX_PARTS_FADE).kind = 1;
    std::vector<int32_t> xs;
    for (int frame = 0; frame < 8; ++frame) {
        DrawMenuPageLayers();
        xs.push_back(sl[0]);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{106, 106, 106, 104, 102, 100, 100, 100}));
    EXPECT_EQ(o[8], 1); // a plain object from then on
    EXPECT_TRUE(Drawn(100, 50));

    // Type 0 from beyond the right edge: not drawn there, then grows in to its place.
    const int32_t right[12] = {600, 80, 40, 16, 0, 0, 0, 0, 4, 0, 0, 0};
    std::memcpy(tables.objects[1], right, sizeof(right));
    std::memcpy(tables.slides[1], right, sizeof(right));
    tables.slides[1][0] = 830;
    tables.slides[1][2] = 0;
    tables.slides[1][11] = 20;
    for (int frame = 0; frame < 30 && tables.objects[1][8] == 4; ++frame) {
        StepSlidingObject(1);
        ASSERT_GE(tables.slides[1][0], 600);
    }
    EXPECT_EQ(tables.objects[1][8], 1);
    EXPECT_EQ(tables.slides[1][0], 600);
    EXPECT_EQ(tables.slides[1][2], 40);
}

TEST_F(InterfaceLayerTest, HoveredLinkShowsItsCountsRightToLeft) {
    MenuTables tables;
    int32_t* link = tables.links[2];
    const int32_t words[12] = {300, 200, 8, 8, 0, 0, 0, 0, 16, 12, 0, 5};
    std::memcpy(link, words, sizeof(words));
    // Digit d of the strip has the colour 10 + 10 d.
    for (int d = 0; d <= 10; ++d) {
        for (int y = 0; y < 8; ++y) {
            std::memset(&system_[PixelOffset(d * 8, y)], 10 + 10 * d, 8 * 3);
        }
    }
    g_GameMode = MODE_MENU;
    Slot(FX_PARTS_FADE).kind = 1;
    Slot(FX_HIGHLIGHT) = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    DrawMenuPageLayers();
    auto digitAt = [&](int x) { return (At(x + 4, 204) + 2) / 10 - 1; };
    EXPECT_EQ(digitAt(300), 2);  // units of the entry count
    EXPECT_EQ(digitAt(291), 1);  // its tens, 9 to the left
    EXPECT_EQ(digitAt(283), 10); // the separator at x - 17
    EXPECT_EQ(digitAt(275), 5);  // units of the unlocked count
    EXPECT_EQ(digitAt(266), 0);  // its tens, 17 left of the separator
}

TEST_F(InterfaceLayerTest, TitleAnimationPlaysItsFramesThenWaits) {
    MenuTables tables;
    int32_t* t = tables.titles;
    // Two frames of 2 ticks each, a wait of 3 ticks, playing from frame 0.
    t[0] = 2;
    t[1] = 3;
    t[2] = 1;
    t[5] = 1;
    int32_t* f0 = t + TITLE_ANIMATION_HEADER_WORDS;
    int32_t* f1 = f0 + TITLE_ANIMATION_FRAME_WORDS;
    const int32_t frame0[9] = {2, 10, 10, 8, 8, 0, 0, 4, 0};
    const int32_t frame1[9] = {2, 40, 10, 8, 8, 0, 0, 0, 0};
    std::memcpy(f0, frame0, sizeof(frame0));
    std::memcpy(f1, frame1, sizeof(frame1));
    Slot(29).kind = 1;
    DrawTitleAnimationLayers();
    EXPECT_TRUE(Drawn(10, 10)); // tick 0 at (x, y)
    DrawTitleAnimationLayers();
    EXPECT_TRUE(Drawn(14 + 7, 10)); // tick 1 moved by the x step
    EXPECT_EQ(t[4], 1);
    DrawTitleAnimationLayers();
    DrawTitleAnimationLayers();
    EXPECT_EQ(t[2], 2); // after the last frame: waiting
    for (int i = 0; i < 3; ++i) {
        DrawTitleAnimationLayers();
    }
    EXPECT_EQ(t[2], 1);
    EXPECT_EQ(t[4], 0);
    // A frame count beyond the table or a frame outside it never reads past it.
    t[0] = 1000;
    t[4] = 40;
    DrawTitleAnimationLayers();
    EXPECT_EQ(t[2], 2);
}

TEST_F(InterfaceLayerTest, UnlockMenuShowsLockedEntriesOnly) {
    MenuTables tables;
    const int32_t locked[12] = {100, 100, 16, 16, 0, 0, 0, 0, 2, 0, 1, 7};
    const int32_t open[12] = {200, 100, 16, 16, 0, 0, 0, 0, 2, 0, 1, 8};
    const int32_t wild[12] = {300, 100, 16, 16, 0, 0, 0, 0, 2, 0, 9, 99999};
    std::memcpy(tables.items[0], locked, sizeof(locked));
    std::memcpy(tables.items[1], open, sizeof(open));
    std::memcpy(tables.items[2], wild, sizeof(wild));
    g_BonusTable[1][7] = 0;
    g_BonusTable[1][8] = 1;
    g_GameMode = MODE_UNLOCK_MENU;
    DrawMenuPageLayers();
    EXPECT_TRUE(Drawn(100, 100));
    EXPECT_FALSE(Drawn(200, 100));
    EXPECT_FALSE(Drawn(300, 100));
    g_BonusTable[1][8] = 0;
}

TEST_F(InterfaceLayerTest, GalleryShowsThePreviewEntriesAndSlotNumbers) {
    MenuTables tables;
    std::vector<uint8_t> thumb(static_cast<size_t>(W) * H * 3, 0);
    std::vector<uint8_t> overlayMask(WIDE_LAYER_BYTES_800, 255);
    uint8_t* savedThumb = g_ThumbImage;
    uint8_t* savedOverlayMask = g_OverlayMask;
    const size_t savedWide = g_WideLayerBytes;
    g_ThumbImage = thumb.data();
    g_OverlayMask = overlayMask.data();
    g_WideLayerBytes = overlayMask.size();
    // The thumbnail's bottom row (stored first) is bright, the rest dark.
    std::memset(thumb.data(), 250, 256 * 3);
    // Entry 0: slot 10 (value 9) at (20, 100).
    const int32_t entry[12] = {20, 100, 160, 32, 0, 0, 0, 0, 2, 9, 0, 0};
    std::memcpy(tables.items[0], entry, sizeof(entry));
    g_GameMode = MODE_GALLERY_MENU;
    Slot(FX_PARTS_FADE).kind = 1;
    Slot(FX_HIGHLIGHT).speed = 0;
    Text(2);
    DrawMenuPageLayers();
    EXPECT_TRUE(Drawn(518, 128 + 191)); // the preview's bottom row
    EXPECT_FALSE(Drawn(518, 128));
    EXPECT_TRUE(Drawn(540, 337)); // the slot text's first cell
    EXPECT_TRUE(Drawn(540 + 19 + 31, 337 + 32));
    EXPECT_FALSE(Drawn(540 + 2 * 19 + 31, 337)); // only two cells
    EXPECT_TRUE(Drawn(20 + 16, 104));            // tens of the slot number
    EXPECT_TRUE(Drawn(20 + 30 + 15, 104 + 15));
    // Past the 14 slots there is no preview.
    std::fill(frame_.begin(), frame_.end(), 0);
    Slot(FX_HIGHLIGHT).speed = 14;
    DrawMenuPageLayers();
    EXPECT_FALSE(Drawn(518, 128 + 191));

    // The 640 layout's twenty labels: the last ones would lie past g_OverlayMask's end.
    std::vector<uint8_t> smallMask(WIDE_LAYER_BYTES_640, 255);
    g_OverlayMask = smallMask.data();
    g_WideLayerBytes = smallMask.size();
    g_LayerWidth = 640;
    g_LayerHeight = 480;
    ApplyLayoutConstants(640);
    for (int k = 0; k < 20; ++k) {
        const int32_t label[12] = {20, 20 * k, 288, 20, 0, 0, 0, 0, 2, k, 0, 0};
        std::memcpy(tables.items[k], label, sizeof(label));
    }
    DrawMenuPageLayers();
    g_LayerWidth = W;
    g_LayerHeight = H;
    ApplyLayoutConstants(W);
    g_ThumbImage = savedThumb;
    g_OverlayMask = savedOverlayMask;
    g_WideLayerBytes = savedWide;
}

// The gallery pages draw the first 20 menu items; the later entries of the table are not
// theirs.
TEST_F(InterfaceLayerTest, GalleryDrawsOnlyItsTwentyItems) {
    for (int32_t mode : {MODE_GALLERY_MENU, MODE_MENU_FADE}) {
        MenuTables tables;
        for (int32_t k : {19, 20, 47}) {
            const int32_t item[12] = {8 * k, 300, 8, 8, 0, 0, 0, 0, 2, 0, 0, 0};
            std::memcpy(tables.items[k], item, sizeof(item));
        }
        std::fill(frame_.begin(), frame_.end(), 0);
        g_GameMode = mode;
        Slot(FX_PARTS_FADE).kind = 1;
        Slot(FX_HIGHLIGHT).speed = 14; // no slot preview
        DrawMenuPageLayers();
        EXPECT_TRUE(Drawn(8 * 19, 300)) << mode;
        EXPECT_FALSE(Drawn(8 * 20, 300)) << mode;
        EXPECT_FALSE(Drawn(8 * 47, 300)) << mode;
    }
}

// The icon menus are menu pages: drawn only while record 9 is on, unlike the unlock menu.
TEST_F(InterfaceLayerTest, IconMenusDrawOnlyWhileTheMenuRecordIsOn) {
    MenuTables tables;
    const int32_t object[12] = {100, 100, 16, 16, 0, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(tables.objects[0], object, sizeof(object));
    const int32_t locked[12] = {300, 100, 16, 16, 0, 0, 0, 0, 2, 0, 1, 7};
    std::memcpy(tables.items[0], locked, sizeof(locked));
    g_BonusTable[1][7] = 0;
    Slot(FX_HIGHLIGHT) = {200, 100, 0, 0, 16, 16, 0, 0, 1, 0};
    struct Case {
        int32_t mode;
        int32_t menu;
        bool objectDrawn, stripDrawn, lockedDrawn;
    };
    const Case cases[] = {
        {MODE_ICON_MENU, 0, false, false, false},
        {MODE_ICON_MENU_CHOSEN, 0, false, false, false},
        {MODE_ICON_MENU_CANCEL, 0, false, false, false},
        {MODE_ICON_MENU, 1, true, true, false},
        {MODE_ICON_MENU_CHOSEN, 1, true, true, false},
        {MODE_ICON_MENU_CANCEL, 1, true, true, false},
        {MODE_UNLOCK_MENU, 0, true, false, true},
    };
    for (const Case& c : cases) {
        std::fill(frame_.begin(), frame_.end(), 0);
        g_GameMode = c.mode;
        Slot(FX_PARTS_FADE).kind = c.menu;
        DrawMenuPageLayers();
        DrawIconAndTextLayers();
        EXPECT_EQ(Drawn(100, 100), c.objectDrawn) << c.mode << "," << c.menu;
        EXPECT_EQ(Drawn(200, 100), c.stripDrawn) << c.mode << "," << c.menu;
        EXPECT_EQ(Drawn(300, 100), c.lockedDrawn) << c.mode << "," << c.menu;
    }
}

TEST_F(InterfaceLayerTest, ClickWaitIconWhileAClickIsAwaited) {
    Slot(FX_MESSAGE_WINDOW).kind = 1;
    Slot(FX_HIGHLIGHT).kind = 1;
    DrawClickWaitIcon();
    EXPECT_FALSE(Drawn(W - 94, H - 60));
    g_ClickWait = 1;
    DrawClickWaitIcon();
    EXPECT_TRUE(Drawn(W - 94, H - 60));
    EXPECT_TRUE(Drawn(W - 63, H - 29));
    EXPECT_FALSE(Drawn(W - 62, H - 29));

    // The layout's own wait icon: a frame every 2 ticks, 4 frames, drawn whether or not a
    // click is awaited.
    g_ClickWait = 0;
    WindowButton& icon = g_WindowButtons[WB_ICON];
    icon = {700, 500, 24, 24, 0, 0, 2, 0, 1, 0, 0, 4};
    std::vector<int32_t> frames;
    for (int i = 0; i < 9; ++i) {
        DrawClickWaitIcon();
        frames.push_back(icon.extra0);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 0, 0}));
    EXPECT_TRUE(Drawn(700, 500));
}

} // namespace

// The name system's plate and the window colour's tint: the plate's rectangle and its bounds,
// the rows it draws (height - 1, clipped to the frame), the name the backlog shows, and what
// FillWindowColor tints at both screen sizes, also with the render thread composing beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "archive/name_archive.h"
#include "input/window_buttons.h"
#include "platform/paths.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "render/render_thread.h"
#include "screens/option_records.h"
#include "screens/window_layout.h"
#include "shell/game_state.h"
#include "tests/support/temp_dir.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"

namespace {

constexpr uint8_t BASE_GREY = 100;
constexpr uint8_t NAME_RED = 220;

// A name archive: entry 0 an opaque grey plate, entry 1 a name opaque over its left half.
std::string NameArchive(int32_t w, int32_t h) {
    const KitPicture base = KitMakePicture(w, h, [](int32_t, int32_t, uint8_t* p) {
        p[0] = p[1] = p[2] = BASE_GREY;
        p[3] = 255;
    });
    const KitPicture name = KitMakePicture(w, h, [w](int32_t x, int32_t, uint8_t* p) {
        p[0] = NAME_RED;
        p[1] = p[2] = 0;
        p[3] = x < w / 2 ? 255 : 0;
    });
    return KitBuildArchiveB({KitEncodePicture(base, PICTURE_COLOUR_ALPHA),
                             KitEncodePicture(name, PICTURE_COLOUR_ALPHA)});
}

// The layers at W x H with the name archive in a folder of its own; Close puts back what the
// tests change.
class PlateScene {
  public:
    void Open(int32_t w, int32_t h) {
        // No render thread of the layers' own: the one test that races one starts it itself.
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        g_RenderEnabled = 0;
        ProbeCpu();
        g_ScreenWidth = w;
        g_ScreenHeight = h;
        ApplyLayoutConstants(w);
        ASSERT_TRUE(CreateLayerBuffers());
        std::string error;
        ASSERT_TRUE(KitWriteFile(dir_ / "names.odn", NameArchive(256, 32), &error)) << error;
        PathsSetGameFolder(dir_.path());
        std::snprintf(g_NameArchive, sizeof g_NameArchive, "%s", "names.odn");
        g_GameMode = MODE_MESSAGE;
        // Only the plate is shown: whatever an earlier play in the process left is cleared.
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        g_EffectSlots[FX_NAME_PLATE].id = 1;
        g_EffectSlots[FX_NAME_PLATE].level = 255;
    }
    void Close() {
        SetNameSystem(0, 0, 0, 0, 0);
        FreeNamePlate();
        g_NamePlateRect = {NAME_PLATE_DEFAULT_WIDTH, NAME_PLATE_DEFAULT_HEIGHT, 0,
                           NAME_PLATE_DEFAULT_Y};
        g_NameArchive[0] = 0;
        g_EffectSlots[FX_NAME_PLATE] = EffectSlot{};
        g_EffectSlots[FX_INCOMING_BACKGROUND] = EffectSlot{};
        g_WindowExState.kind = 0;
        g_NameAtlasLoaded = 0;
        g_OptionButtons[OPTION_COLOR_SAMPLE] = OptionButton{};
        ApplyWindowColor(0, 0, 0, 0);
        ClearMessageHistory();
        g_BacklogView = 0;
        g_GameMode = MODE_MESSAGE;
        DestroyLayerBuffers();
        PathsSetGameFolder(".");
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        ApplyLayoutConstants(800);
        g_RenderThreadBody = savedBody_;
    }

  private:
    TempDir dir_;
    void (*savedBody_)() = nullptr;
};

class NamePlateTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(800, 600); }
    void TearDown() override { Close(); }
    void Open(int32_t w, int32_t h) { scene_.Open(w, h); }
    void Close() { scene_.Close(); }
    // The frame's pixel (blue byte first) at screen point x, y (y from the top).
    static const uint8_t* At(int32_t x, int32_t y) {
        return g_FrameBuffer + (static_cast<size_t>(g_LayerHeight - 1 - y) * g_LayerWidth + x) * 3;
    }
    // Screen rows from `top` on that the plate changed in column x (the frame starts black).
    static std::vector<int32_t> DrawnRows(int32_t x) {
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < g_LayerHeight; ++y) {
            if (At(x, y)[1] != 0) {
                rows.push_back(y);
            }
        }
        return rows;
    }
    // A byte drawn at level 255 through a full mask: within 3 of the source's.
    static bool Near(uint8_t drawn, uint8_t source) {
        return drawn + 3 >= source && drawn <= source;
    }
    static void Draw() {
        std::memset(g_FrameBuffer, 0, ScreenBytes());
        ASSERT_TRUE(DrawNamePlate(g_FrameBuffer, 255));
    }
    PlateScene scene_;
};

TEST_F(NamePlateTest, TheRectangleTakesItsDefaultsAndStaysOnTheScreen) {
    struct Case {
        const char* name;
        int32_t width, height, x, y;
        NamePlateRect rect;
    } cases[] = {
        {"zeros: 256 x 32 at y 435", 0, 0, 5, 0, {256, 32, 5, 435}},
        {"its own values", 136, 34, 9, 400, {136, 34, 9, 400}},
        {"wider and taller than the screen", 5000, 9000, 0, 10, {800, 600, 0, 10}},
        {"negative sizes", -8, -1, 0, 10, {1, 1, 0, 10}},
        {"far off the left and the bottom", 64, 16, -100000, 100000, {64, 16, -64, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetNameSystem(1, c.width, c.height, c.x, c.y));
        EXPECT_EQ(g_NameSystemOn, 1);
        EXPECT_EQ(g_NamePlateRect.width, c.rect.width);
        EXPECT_EQ(g_NamePlateRect.height, c.rect.height);
        EXPECT_EQ(g_NamePlateRect.x, c.rect.x);
        EXPECT_EQ(g_NamePlateRect.y, c.rect.y);
        Draw(); // in or out of the frame, never outside the buffers (ASan)
    }
    // Off switches the system off and changes nothing else.
    ASSERT_TRUE(SetNameSystem(0, 10, 10, 10, 10));
    EXPECT_EQ(g_NameSystemOn, 0);
    EXPECT_EQ(g_NamePlateRect.width, 64);
}

TEST_F(NamePlateTest, ThePlateDrawsHeightMinusOneRowsAndTheNameOverIt) {
    ASSERT_TRUE(SetNameSystem(1, 0, 0, 16, 0));
    ASSERT_TRUE(LoadNamePlateName(1, false));
    Draw();
    // Rows 435 to 465: the last of the 32 rows is not drawn.
    const std::vector<int32_t> rows = DrawnRows(200);
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows.front(), 435);
    EXPECT_EQ(rows.back(), 465);
    // The base in its grey; the name's left half over it in red; nothing left of x 16.
    EXPECT_TRUE(Near(At(200, 440)[0], BASE_GREY));
    EXPECT_TRUE(Near(At(20, 440)[2], NAME_RED));
    EXPECT_EQ(At(20, 440)[1], 0);
    EXPECT_EQ(At(15, 440)[2], 0);
    // A skipped load keeps the name loaded before.
    ASSERT_TRUE(LoadNamePlateName(0, true));
    Draw();
    EXPECT_TRUE(Near(At(20, 440)[2], NAME_RED));
}

TEST_F(NamePlateTest, APlateOverTheFramesEdgesIsClipped) {
    struct Case {
        const char* name;
        int32_t x, y;
        int32_t firstRow, rowCount, column;
    } cases[] = {
        {"over the bottom", 16, 590, 590, 10, 100},
        {"over the top", 16, -20, 0, 11, 100},
        {"over the right edge", 700, 100, 100, 31, 790},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetNameSystem(1, 0, 0, c.x, c.y));
        Draw();
        const std::vector<int32_t> rows = DrawnRows(c.column);
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.rowCount));
        EXPECT_EQ(rows.front(), c.firstRow);
    }
}

TEST_F(NamePlateTest, TheBacklogShowsTheViewedRecordsName) {
    ASSERT_TRUE(SetNameSystem(1, 0, 0, 16, 0));
    g_MessageHistory[1].nameId = 0;
    g_MessageHistory[2].nameId = 3;
    struct Case {
        const char* name;
        int32_t mode, view, element;
        bool drawn;
    } cases[] = {
        {"the message: the element's name", MODE_MESSAGE, 0, 1, true},
        {"the message without a name", MODE_MESSAGE, 0, 0, false},
        {"a backlog record without a name", MODE_BACKLOG, 1, 1, false},
        {"a backlog record with one", MODE_BACKLOG, 2, 0, true},
        {"a view outside the history", MODE_BACKLOG, MESSAGE_HISTORY_SIZE, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameMode = c.mode;
        g_BacklogView = c.view;
        g_EffectSlots[FX_NAME_PLATE].id = c.element;
        Draw();
        EXPECT_EQ(Near(At(200, 440)[0], BASE_GREY), c.drawn);
    }
}

// The window colour: the colour in force sits in option records 250 to 253, the applied copy
// and the script's default beside it.
TEST_F(NamePlateTest, TheColourInForceLivesInTheOptionRecords) {
    ASSERT_TRUE(ApplyWindowColor(10, 20, 30, 40));
    EXPECT_EQ(g_OptionButtons[OPTION_COLOR_RED].value, 10);
    EXPECT_EQ(g_OptionButtons[OPTION_COLOR_GREEN].value, 20);
    EXPECT_EQ(g_OptionButtons[OPTION_COLOR_BLUE].value, 30);
    EXPECT_EQ(g_OptionButtons[OPTION_COLOR_ALPHA].value, 40);
    // The player moves the sliders: the colour in force follows, the applied copy stays.
    g_OptionButtons[OPTION_COLOR_RED].value = 200;
    EXPECT_EQ(GetWindowColorR(), 200);
    int32_t applied[4] = {};
    GetAppliedWindowColor(applied);
    EXPECT_EQ(applied[0], 10);
    // The script's request then only becomes its default.
    ASSERT_TRUE(SetWindowColor(1, 2, 3, 4));
    EXPECT_EQ(GetWindowColorR(), 200);
    int32_t script[4] = {};
    GetScriptWindowColor(script);
    EXPECT_EQ(script[3], 4);
    GetAppliedWindowColor(applied);
    EXPECT_EQ(applied[3], 40);
    // No colour in force: the window is drawn opaque, and the settings file keeps 0, 0, 0, 0.
    ASSERT_TRUE(ApplyWindowColor(0, 0, 0, 0));
    EXPECT_EQ(GetWindowAlpha(), 255);
    int32_t kept[4] = {9, 9, 9, 9};
    GetWindowColor(kept);
    EXPECT_EQ(kept[3], 0);
}

// The pixels of a picture that FillWindowColor gave the colour (blue 30, green 20, red 10).
std::vector<size_t> Tinted(const uint8_t* picture, size_t bytes) {
    std::vector<size_t> pixels;
    for (size_t p = 0; p < bytes / 3; ++p) {
        if (picture[p * 3] == 30 && picture[p * 3 + 1] == 20 && picture[p * 3 + 2] == 10) {
            pixels.push_back(p);
        }
    }
    return pixels;
}

TEST_F(NamePlateTest, FillWindowColorTintsTheLayoutsWindowRowsAtBothSizes) {
    struct Case {
        int32_t w, h;
        size_t windowRows;
    } cases[] = {{800, 600, 166}, {640, 480, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Close();
        Open(c.w, c.h);
        g_EffectSlots[FX_INCOMING_BACKGROUND].id = 1;
        ASSERT_TRUE(ApplyWindowColor(10, 20, 30, 200));
        // The sample: 41 rows of 40 pixels in rows of 256.
        g_OptionButtons[OPTION_COLOR_SAMPLE].width = 40;
        g_OptionButtons[OPTION_COLOR_SAMPLE].height = 40;
        ASSERT_TRUE(FillWindowColor());
        const std::vector<size_t> window = Tinted(g_SystemImage, ScreenBytes());
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(window.front(), 2u) << "the first two pixels keep their colour";
        EXPECT_EQ(window.back(), c.windowRows * c.w - 1);
        EXPECT_EQ(window.size(), c.windowRows * c.w - 2);
        const std::vector<size_t> sample = Tinted(g_ThumbImage, ScreenBytes());
        ASSERT_EQ(sample.size(), 41u * 40u);
        EXPECT_EQ(sample.back(), 40u * 256u + 39u);

        // The custom window: every row but the top one, less the first two pixels.
        ASSERT_TRUE(EnsureCustomWindowPictures());
        std::memset(g_WindowImage, 0, g_WindowPictureBytes);
        g_WindowExState.kind = 1;
        ASSERT_TRUE(FillWindowColor());
        const std::vector<size_t> custom = Tinted(g_WindowImage, g_WindowPictureBytes);
        ASSERT_FALSE(custom.empty());
        EXPECT_EQ(custom.front(), 2u);
        EXPECT_EQ(custom.back(), static_cast<size_t>(c.h - 1) * c.w - 1);
        g_WindowExState.kind = 0;
    }
}

TEST_F(NamePlateTest, FillWindowColorTintsOnlyWhatIsThere) {
    // A sample larger than the thumbnail picture stays within it (ASan).
    g_OptionButtons[OPTION_COLOR_SAMPLE].width = 100000;
    g_OptionButtons[OPTION_COLOR_SAMPLE].height = 100000;
    // Another system picture: its window rows are not tinted.
    g_EffectSlots[FX_INCOMING_BACKGROUND].id = 2;
    ASSERT_TRUE(ApplyWindowColor(10, 20, 30, 200));
    ASSERT_TRUE(FillWindowColor());
    EXPECT_TRUE(Tinted(g_SystemImage, ScreenBytes()).empty());
    EXPECT_EQ(Tinted(g_ThumbImage, ScreenBytes()).size(), ScreenBytes() / 3 / 256 * 256);
    EXPECT_TRUE(Tinted(g_NameAtlasImage, ScreenBytes()).empty()) << "no atlas is loaded";
    // The name atlas: its top 32 rows, the base plates' band.
    g_NameAtlasLoaded = 1;
    ASSERT_TRUE(FillWindowColor());
    const std::vector<size_t> atlas = Tinted(g_NameAtlasImage, ScreenBytes());
    ASSERT_EQ(atlas.size(), 32u * 800u);
    EXPECT_EQ(atlas.front(), 568u * 800u);
    // The name system's base plate takes the colour in place of the atlas.
    ASSERT_TRUE(SetNameSystem(1, 0, 0, 16, 0));
    std::memset(g_NameAtlasImage, 0, ScreenBytes());
    ASSERT_TRUE(FillWindowColor());
    EXPECT_TRUE(Tinted(g_NameAtlasImage, ScreenBytes()).empty());
    Draw();
    EXPECT_TRUE(Near(At(200, 440)[0], 30));
    EXPECT_TRUE(Near(At(200, 440)[2], 10));
    // No colour in force: nothing is tinted.
    ASSERT_TRUE(ApplyWindowColor(0, 0, 0, 0));
    std::memset(g_ThumbImage, 0, ScreenBytes());
    ASSERT_TRUE(FillWindowColor());
    EXPECT_TRUE(Tinted(g_ThumbImage, ScreenBytes()).empty());
}

// The plate's buffers are remade and tinted while the render thread draws the plate (the
// ThreadSanitizer run plays this).
TEST(ComposeThread, FillWindowColorAndThePlateBesideTheRenderThread) {
    PlateScene scene;
    scene.Open(800, 600);
    g_EffectSlots[FX_INCOMING_BACKGROUND].id = 1;
    g_EffectSlots[FX_NAME_PLATE].kind = 1;
    ASSERT_TRUE(SetNameSystem(1, 0, 0, 16, 0));
    g_RenderThreadStop = false;
    g_RenderIntervalMs = 1;
    std::thread render(RenderThreadProc);
    g_RenderEnabled = 1;
    const uint64_t before = g_RenderedFrames.load();
    // 200 rounds and at least 20 frames drawn beside them, for at most 20 s of a slow machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int32_t i = 0; (i < 200 || g_RenderedFrames.load() < before + 20) &&
                        std::chrono::steady_clock::now() < deadline;
         ++i) {
        ASSERT_TRUE(SetNameSystem(1, 128 + 8 * (i % 16), 16 + i % 17, i % 50, 400 + i % 30));
        ASSERT_TRUE(LoadNamePlateName(1, false));
        ASSERT_TRUE(ApplyWindowColor(i % 256, 20, 30, 200));
        ASSERT_TRUE(SetWindowColor(1, 2, 3, 4));
        ASSERT_TRUE(FillWindowColor());
        std::this_thread::yield();
    }
    g_RenderEnabled = 0;
    g_RenderThreadStop = true;
    render.join();
    g_RenderThreadStop = false;
    g_RenderIntervalMs = RENDER_INTERVAL_MS;
    EXPECT_GT(g_RenderedFrames.load(), before);
    scene.Close();
}

} // namespace

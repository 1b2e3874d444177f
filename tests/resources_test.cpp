// The engine's own cursor and icon: the pictures themselves, how the window layer takes and
// applies them (the dummy driver records what it was given), the start-up steps that set
// them, and the cursor asked for by every composed frame and put up by the main thread only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/present.h"
#include "platform/window.h"
#include "render/compose.h"
#include "resources/pictures.h"
#include "tests/compose_fixture.h"
#include "tests/play_fixture.h"
#include "tools/kit/resource_pictures.h"

namespace {

std::vector<uint8_t> PixelsOf(const ResourcePicture& picture) {
    return std::vector<uint8_t>(picture.rgba, picture.rgba + static_cast<size_t>(picture.width) *
                                                                 picture.height * 4);
}

uint8_t AlphaAt(const ResourcePicture& picture, int32_t x, int32_t y) {
    return picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4 + 3];
}

TEST(ResourcePictures, CursorAndIconHaveTheirSizesAndAShapeOnAClearGround) {
    struct Case {
        int32_t id;
        const char* name;
        int32_t size;
        int32_t hotX;
        int32_t hotY;
        bool soft; // edges partly covered
    };
    const Case cases[] = {
        {CURSOR_RESOURCE, "cursor", CURSOR_SIZE, 0, 0, false},
        {ICON_RESOURCE, "icon", ICON_SIZE, 0, 0, true},
    };
    int32_t count = 0;
    ResourcePictures(&count);
    EXPECT_EQ(count, static_cast<int32_t>(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResourcePicture* picture = FindResourcePicture(c.id);
        ASSERT_NE(picture, nullptr);
        EXPECT_STREQ(picture->name, c.name);
        EXPECT_EQ(picture->width, c.size);
        EXPECT_EQ(picture->height, c.size);
        EXPECT_EQ(picture->hotX, c.hotX);
        EXPECT_EQ(picture->hotY, c.hotY);
        size_t opaque = 0;
        size_t partial = 0;
        size_t clear = 0;
        for (int32_t y = 0; y < c.size; ++y) {
            for (int32_t x = 0; x < c.size; ++x) {
                const uint8_t alpha = AlphaAt(*picture, x, y);
                opaque += alpha == 255;
                partial += alpha != 0 && alpha != 255;
                clear += alpha == 0;
            }
        }
        const size_t all = static_cast<size_t>(c.size) * c.size;
        // A visible shape that leaves the ground around it clear.
        EXPECT_GT(opaque, all / 10);
        EXPECT_GT(clear, all / 10);
        EXPECT_EQ(partial > 0, c.soft);
        EXPECT_EQ(AlphaAt(*picture, c.size - 1, c.size - 1), 0);
    }
    // The cursor points with its tip: the hot pixel is drawn.
    const ResourcePicture* cursor = FindResourcePicture(CURSOR_RESOURCE);
    EXPECT_EQ(AlphaAt(*cursor, cursor->hotX, cursor->hotY), 255);
    EXPECT_EQ(FindResourcePicture(0), nullptr);
    EXPECT_EQ(FindResourcePicture(103), nullptr);
}

TEST(ResourcePictures, TheKitWritesThemAsPngWithTheSamePixels) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitWriteResourcePictures(dir / "out", &error)) << error;
    for (int32_t id : {CURSOR_RESOURCE, ICON_RESOURCE}) {
        const ResourcePicture* picture = FindResourcePicture(id);
        KitPicture png;
        ASSERT_TRUE(KitReadPng(dir / ("out/" + std::string(picture->name) + ".png"), &png, &error))
            << error;
        EXPECT_EQ(png.width, picture->width);
        EXPECT_EQ(png.height, picture->height);
        EXPECT_EQ(png.rgba, PixelsOf(*picture));
    }
}

// The window layer on the dummy driver, with no window open at the start.
class WindowPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowDestroy();
    }
    void TearDown() override {
        WindowDestroy();
        unsetenv("SDL_VIDEODRIVER");
    }
    static std::vector<uint8_t> Square(int side, uint8_t shade) {
        std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, shade);
        return rgba;
    }
};

TEST_F(WindowPicturesTest, AnIconGivenBeforeTheWindowIsPutOnItAtCreation) {
    const std::vector<uint8_t> icon = Square(16, 200);
    const uint64_t before = WindowPictures().iconsOnWindow;
    WindowSetIcon(icon.data(), 16, 16);
    EXPECT_EQ(WindowPictures().iconsOnWindow, before) << "no window yet";
    ASSERT_TRUE(WindowCreate("icon test", 32, 24));
    WindowPictureLog log = WindowPictures();
    EXPECT_EQ(log.iconsOnWindow, before + 1);
    EXPECT_EQ(log.iconWidth, 16);
    EXPECT_EQ(log.iconHeight, 16);
    EXPECT_EQ(log.iconRgba, icon);
    // On an open window a new icon goes on at once.
    const std::vector<uint8_t> other = Square(8, 90);
    WindowSetIcon(other.data(), 8, 8);
    log = WindowPictures();
    EXPECT_EQ(log.iconsOnWindow, before + 2);
    EXPECT_EQ(log.iconRgba, other);
}

TEST_F(WindowPicturesTest, BadPicturesAreIgnored) {
    const std::vector<uint8_t> good = Square(4, 7);
    WindowSetIcon(good.data(), 4, 4);
    WindowSetCursorImage(good.data(), 4, 4, 1, 2);
    const std::vector<uint8_t> big = Square(257, 1);
    struct Case {
        const char* what;
        const uint8_t* rgba;
        int w;
        int h;
    };
    const Case cases[] = {
        {"null", nullptr, 4, 4},          {"zero width", good.data(), 0, 4},
        {"negative", good.data(), 4, -1}, {"too wide", big.data(), 257, 1},
        {"too tall", big.data(), 1, 257},
    };
    const WindowPictureLog before = WindowPictures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSetIcon(c.rgba, c.w, c.h);
        WindowSetCursorImage(c.rgba, c.w, c.h, 0, 0);
        const WindowPictureLog log = WindowPictures();
        EXPECT_EQ(log.iconRgba, before.iconRgba);
        EXPECT_EQ(log.iconWidth, 4);
        EXPECT_EQ(log.cursorRgba, before.cursorRgba);
        EXPECT_EQ(log.cursorSets, before.cursorSets);
        EXPECT_EQ(log.cursorHotX, 1);
        EXPECT_EQ(log.cursorHotY, 2);
    }
}

TEST_F(WindowPicturesTest, TheCursorHotSpotIsHeldInsideThePicture) {
    const std::vector<uint8_t> cursor = Square(8, 255);
    WindowSetCursorImage(cursor.data(), 8, 8, 99, -5);
    const WindowPictureLog log = WindowPictures();
    EXPECT_EQ(log.cursorWidth, 8);
    EXPECT_EQ(log.cursorHotX, 7);
    EXPECT_EQ(log.cursorHotY, 0);
}

TEST_F(WindowPicturesTest, ACursorAskedForOnAnotherThreadIsPutUpByTheNextPumpOnly) {
    ASSERT_TRUE(WindowCreate("cursor test", 32, 24));
    const std::vector<uint8_t> cursor = Square(8, 255);
    WindowSetCursorImage(cursor.data(), 8, 8, 0, 0);
    PresentPump(); // nothing pending from earlier tests
    const WindowPictureLog before = WindowPictures();
    std::thread other([] { WindowRequestCursor(); });
    other.join();
    WindowPictureLog log = WindowPictures();
    EXPECT_EQ(log.cursorRequests, before.cursorRequests + 1);
    EXPECT_EQ(log.cursorsPutUp, before.cursorsPutUp) << "the asking thread makes no window call";
    PresentPump();
    EXPECT_EQ(WindowPictures().cursorsPutUp, before.cursorsPutUp + 1);
    PresentPump();
    EXPECT_EQ(WindowPictures().cursorsPutUp, before.cursorsPutUp + 1) << "one request, one put";
}

// The start-up of a game: the engine's icon goes on the window as it is created, and the
// engine's cursor is set at the two start-up steps.
TEST(EnginePictures, StartUpPutsTheIconOnTheWindowAndSetsTheCursor) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    const WindowPictureLog before = WindowPictures();
    EXPECT_EQ(PlayGame(FixtureOptions(dir, 1), nullptr), 0);
    const WindowPictureLog log = WindowPictures();
    const ResourcePicture* icon = FindResourcePicture(ICON_RESOURCE);
    const ResourcePicture* cursor = FindResourcePicture(CURSOR_RESOURCE);
    EXPECT_EQ(log.iconsOnWindow, before.iconsOnWindow + 1);
    EXPECT_EQ(log.iconWidth, icon->width);
    EXPECT_EQ(log.iconHeight, icon->height);
    EXPECT_EQ(log.iconRgba, PixelsOf(*icon));
    EXPECT_EQ(log.cursorSets, before.cursorSets + 2) << "before the window and before showing it";
    EXPECT_EQ(log.cursorWidth, cursor->width);
    EXPECT_EQ(log.cursorHotX, cursor->hotX);
    EXPECT_EQ(log.cursorHotY, cursor->hotY);
    EXPECT_EQ(log.cursorRgba, PixelsOf(*cursor));
}

// Every composed frame asks for the engine's cursor; the player's loop puts it up. The player
// composes each frame it runs, whether or not a PNG is written from it.
TEST(EnginePictures, EveryComposedFrameAsksForTheCursor) {
    struct Case {
        const char* what;
        int32_t frames;
        std::vector<int32_t> pngFrames;
    };
    const Case cases[] = {
        {"one frame", 1, {}},
        {"four frames", 4, {}},
        {"four frames, three written", 4, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(WriteFixtureGame(dir));
        PlayOptions options = FixtureOptions(dir, c.frames);
        for (int32_t f : c.pngFrames) {
            options.pngs.push_back({f, dir / ("frame" + std::to_string(f) + ".png")});
        }
        const WindowPictureLog before = WindowPictures();
        PlayResult result;
        EXPECT_EQ(PlayGame(options, nullptr, &result), 0);
        const WindowPictureLog log = WindowPictures();
        const uint64_t composed = static_cast<uint64_t>(result.framesRun);
        EXPECT_EQ(log.cursorRequests - before.cursorRequests, composed);
        // Each request is put up by the next loop turn's present, besides the start-up's own.
        EXPECT_GE(log.cursorsPutUp - before.cursorsPutUp, composed - 1);
    }
}

// The render thread's way: composing off the main thread only raises the request.
using EngineCursorCompose = ComposeFixture;

TEST_F(EngineCursorCompose, ComposingOnTheRenderThreadLeavesTheCursorToTheMainThread) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(WindowCreate("compose cursor", 32, 24));
    const ResourcePicture* cursor = FindResourcePicture(CURSOR_RESOURCE);
    WindowSetCursorImage(cursor->rgba, cursor->width, cursor->height, 0, 0);
    PresentPump();
    const WindowPictureLog before = WindowPictures();
    std::thread render([] { ComposeFrameNow(); });
    render.join();
    EXPECT_EQ(WindowPictures().cursorRequests, before.cursorRequests + 1);
    EXPECT_EQ(WindowPictures().cursorsPutUp, before.cursorsPutUp);
    PresentPump();
    EXPECT_EQ(WindowPictures().cursorsPutUp, before.cursorsPutUp + 1);
    WindowDestroy();
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace

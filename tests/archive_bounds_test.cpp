// Archive entries and picture buffers at their bounds: an entry whose end lies past the file or
// is garbage is clipped to the file and decoded; a file that ends inside a picture decodes what
// it holds; the loaders write nothing into a buffer of size 0 or of unknown size; the data kit
// refuses a colour+alpha entry that the engine's read buffer cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "archive/pictures.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "render/compose.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "script/dispatch.h"
#include "shell/game_state.h"
#include "tests/play_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/script_image.h"
#include "tools/play/player.h"

namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Flat bands (runs) and, with noise, single pixels.
KitPicture Bands(int32_t w, int32_t h, uint32_t seed, bool noise) {
    SRand(seed);
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(noise ? Rand() : x / 8 * 16);
        p[1] = static_cast<uint8_t>(noise ? Rand() : y / 8 * 16);
        p[2] = static_cast<uint8_t>(noise ? Rand() : seed);
        p[3] = static_cast<uint8_t>(noise ? Rand() : 255);
    });
}

// A kind-B index of `entries` (offsets as written, any text) followed by data.
std::string RawIndex(const std::vector<std::string>& digits, const std::string& data) {
    std::string out;
    for (const std::string& d : digits) {
        out += std::string(8, ' ') + d;
    }
    return out + data;
}

std::string Hex(uint32_t v) {
    return KitIndexEntry("", v).substr(INDEX_DIGITS_AT);
}

// ---- The index: an end that tells nothing runs to the end of the file ----

TEST(ArchiveBoundsTest, AnEndPastTheFileOrGarbageRunsToTheEndOfTheFile) {
    TempDir dir;
    PathsSetGameFolder(dir.path());
    const std::string data = "0123456789abcdefghij";
    const std::string terminator = std::string(8, ' ') + std::string(8, 'f');
    struct Case {
        const char* what;
        std::string bytes;
        ArchiveKind kind;
        size_t capacity;
        std::string expected;
    };
    const Case cases[] = {
        {"kind B, end past the file", RawIndex({Hex(32), Hex(4000)}, data), ARCHIVE_KIND_B, 100,
         data},
        {"kind B, end before the start", RawIndex({Hex(40), Hex(36)}, data), ARCHIVE_KIND_B, 100,
         data.substr(8)},
        {"kind B, garbage end", RawIndex({Hex(32), "zz?\x01zz\xff!"}, data), ARCHIVE_KIND_B, 100,
         data},
        {"kind B, end past the file, bounded by the buffer", RawIndex({Hex(32), Hex(4000)}, data),
         ARCHIVE_KIND_B, 7, data.substr(0, 7)},
        {"kind A, end past the file",
         KitIndexEntry("0", 0) + KitIndexEntry("1", 900) + terminator + data, ARCHIVE_KIND_A, 100,
         data},
        {"kind A, garbage next entry",
         KitIndexEntry("0", 3) + std::string(8, ' ') + "FFFFFFFF" + terminator + data,
         ARCHIVE_KIND_A, 100, data.substr(3)},
    };
    for (const Case& c : cases) {
        dir.Write("test.odn", c.bytes);
        std::vector<uint8_t> buffer(c.capacity + 8, '#');
        size_t length = 0;
        ASSERT_EQ(ReadArchiveItem("test.odn", c.kind, 0, buffer.data(), c.capacity, &length),
                  ARCHIVE_READ_OK)
            << c.what;
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(length)),
                  c.expected)
            << c.what;
        EXPECT_EQ(buffer[c.capacity], '#') << c.what;

        ArchiveItem item{};
        ASSERT_TRUE(LocateMemoryItem(Bytes(c.bytes), c.bytes.size(), c.kind, 0, &item)) << c.what;
        EXPECT_TRUE(item.toEnd && item.clipped) << c.what;
        EXPECT_EQ(item.end, c.bytes.size()) << c.what;
        // The kit's reader names the broken entry instead.
        std::vector<std::string> items;
        std::string error;
        EXPECT_FALSE(KitReadArchive(c.bytes, c.kind, &items, &error)) << c.what;
        EXPECT_NE(error.find("entry 0"), std::string::npos) << c.what << ": " << error;
    }
    // An item that starts past the end of the file has nothing to read.
    dir.Write("test.odn", RawIndex({Hex(4000), Hex(4004)}, data));
    uint8_t buffer[16];
    size_t length = 0;
    EXPECT_EQ(ReadArchiveItem("test.odn", ARCHIVE_KIND_B, 0, buffer, sizeof buffer, &length),
              ARCHIVE_BAD_ITEM);
    PathsSetGameFolder(".");
}

// ---- The picture loaders ----

class PictureBoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        PathsSetGameFolder(dir_.path());
        MessageBoxRecord(true);
        CreateLayerBuffers();
        MessageBoxClearRecorded();
        g_QuitRequest = 0;
    }
    void TearDown() override {
        g_OverlayPictureImage = nullptr;
        g_OverlayPictureMask = nullptr;
        g_OverlayPictureBytes = 0;
        DestroyLayerBuffers();
        MessageBoxRecord(false);
        MessageBoxClearRecorded();
        PathsSetGameFolder(".");
        g_QuitRequest = 0;
        g_RenderThreadBody = savedBody_;
    }
    static std::vector<uint8_t> Screen(const uint8_t* buffer) {
        return std::vector<uint8_t>(buffer, buffer + ScreenBytes());
    }

    TempDir dir_;
    void (*savedBody_)() = nullptr;
};

// Every picture whose bytes are all in the file is shown, whatever its next entry says.
TEST_F(PictureBoundsTest, PicturesWithABrokenEndAreDecoded) {
    const KitPicture bg = Bands(800, 600, 1, false);
    const std::string bgStream = KitEncodeBackground(bg);
    const KitPicture sprite = Bands(40, 30, 2, true);
    const std::string spriteStream = KitEncodeColourAlpha(sprite);
    const std::string terminator = std::string(8, ' ') + std::string(8, 'f');
    // Kind A: entry 0, a garbage entry 1, the terminator.
    const std::string garbageNext =
        KitIndexEntry("0", 0) + std::string(8, ' ') + "1x2y3z4w" + terminator + bgStream;
    // Kind A: entry 1 says the picture is ten bytes long.
    const std::string shortEnd = KitIndexEntry("0", 0) + KitIndexEntry("1", 10) + terminator +
                                 bgStream + std::string(5000, '\x07');
    // Kind B: entry 1 lies far past the file.
    const std::string spritePastEnd =
        KitIndexEntry("0", 32) + KitIndexEntry("1", 0x7ffffff0) + spriteStream;
    struct Case {
        const char* what;
        int32_t which; // 0 "Data00.odn", 1 "Data07.odn"
        std::string bytes;
        bool slideshow;
    };
    // Kind A: entry 1 lies before entry 0.
    const std::string endBeforeStart = KitIndexEntry("0", 30) + KitIndexEntry("1", 10) +
                                       terminator + std::string(30, 0) + bgStream;
    const Case backgrounds[] = {
        {"background, garbage next entry", 0, garbageNext, false},
        {"background, next entry before it", 0, endBeforeStart, false},
        {"rule picture, next entry before it", 1, endBeforeStart, false},
        {"slideshow, garbage next entry", 0, garbageNext, true},
        // The slideshow reads until the picture is full: the stated end does not matter.
        {"slideshow, a stated end inside the picture", 0, shortEnd, true},
    };
    for (const Case& c : backgrounds) {
        dir_.Write(c.which == 1 ? RULE_ARCHIVE : BACKGROUND_ARCHIVE, c.bytes);
        std::memset(g_PictureA, 0x5A, g_LayerBytes);
        if (c.slideshow) {
            StartSlideshowLoader(0);
            EXPECT_TRUE(TakeSlideshowPicture(g_PictureA));
        } else {
            EXPECT_TRUE(LoadBackgroundPicture(g_PictureA, c.which, 0)) << c.what;
        }
        EXPECT_EQ(Screen(g_PictureA), KitLayerBytes(bg)) << c.what;
    }
    dir_.Write("data01.odn", spritePastEnd);
    LoadSpritePicture(0, g_PictureB, g_PictureBMask, 40, 30);
    EXPECT_EQ(KitPictureFromLayers(g_PictureB, g_PictureBMask, 40, 30).rgba, sprite.rgba);
    EXPECT_TRUE(MessageBoxRecorded().empty());
}

// A file that ends inside a picture: the pixels it holds are decoded, the rest of the buffer
// keeps its bytes.
TEST_F(PictureBoundsTest, AFileThatEndsInsideAPictureDecodesWhatItHolds) {
    const KitPicture sprite = Bands(64, 64, 3, true);
    std::string stream = KitEncodeColourAlpha(sprite);
    // A stream of single pixels: 33 bytes for each group of eight. Keep 100 groups and part of
    // an item of the next.
    stream.resize(100 * 33 + 3);
    dir_.Write("data08.odn", KitIndexEntry("0", 32) + KitIndexEntry("1", 40000) + stream);
    std::memset(g_PictureA, 0x5A, g_LayerBytes);
    std::memset(g_PictureAMask, 0x5A, g_LayerBytes);
    LoadPartsPicture(0, g_PictureA, g_PictureAMask, 64, 64);
    const std::vector<uint8_t> want = KitLayerBytesWithAlpha(sprite);
    for (size_t i = 0; i < 800; ++i) {
        ASSERT_EQ(g_PictureA[i * 3], want[i * 4]) << i;
        ASSERT_EQ(g_PictureAMask[i * 3], want[i * 4 + 3]) << i;
    }
    EXPECT_EQ(g_PictureA[800 * 3], 0x5A);
    EXPECT_EQ(g_PictureAMask[800 * 3], 0x5A);
}

// A buffer the loaders do not know, or one of size 0, takes nothing; the overlay picture is
// known by its size.
TEST_F(PictureBoundsTest, LoadersWriteOnlyIntoBuffersOfKnownSize) {
    const KitPicture part = Bands(200, 100, 4, false);
    const std::string stream = KitEncodeColourAlpha(part);
    std::string error;
    ASSERT_TRUE(KitWriteArchiveB(dir_ / "data08.odn", {stream}, &error)) << error;

    // Buffers of the test's own: not known, so not written.
    std::vector<uint8_t> colour(200 * 100 * 3, 0x5A);
    std::vector<uint8_t> alpha(200 * 100 * 3, 0x5A);
    ASSERT_TRUE(KitWriteArchiveA(dir_ / "Data00.odn", {KitEncodeBackground(part)}, &error));
    LoadPartsPicture(0, colour.data(), alpha.data(), 200, 100);
    LoadBackgroundPicture(colour.data(), 0, 0);
    EXPECT_TRUE(MessageBoxRecorded().empty());
    EXPECT_TRUE(colour == std::vector<uint8_t>(colour.size(), 0x5A));
    EXPECT_TRUE(alpha == std::vector<uint8_t>(alpha.size(), 0x5A));

    // The free sprite made small, then with no size: its old block must not take the part.
    ASSERT_EQ(RunCommandForTest("CreateFreeSpace", {16, 16}), CMD_YIELD);
    EXPECT_EQ(g_EffectParams[FREE_SPRITE_PARAM].p4, 16);
    EXPECT_EQ(KnownBufferBytes(g_FreeSpriteImage), 16u * 16 * 3);
    RunCommandForTest("CreateFreeSpace", {0, 16});
    EXPECT_EQ(g_EffectParams[FREE_SPRITE_PARAM].p4, 0);
    EXPECT_EQ(g_FreeSpriteBytes, 0u);
    EXPECT_EQ(g_FreeSpriteImage, nullptr);
    EXPECT_EQ(g_FreeSpriteMask, nullptr);
    LoadPartsPicture(0, g_FreeSpriteImage, g_FreeSpriteMask, 200, 100);

    // The overlay picture takes as much as its size.
    g_OverlayPictureImage = colour.data();
    g_OverlayPictureMask = alpha.data();
    g_OverlayPictureBytes = 300;
    LoadPartsPicture(0, g_OverlayPictureImage, g_OverlayPictureMask, 200, 100);
    const std::vector<uint8_t> want = KitLayerBytesWithAlpha(part);
    for (size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(colour[i * 3], want[i * 4]) << i;
    }
    EXPECT_EQ(colour[300], 0x5A);
    EXPECT_EQ(alpha[300], 0x5A);
}

// ---- The kit and the read buffer ----

TEST(KitPictureEntryTest, EntriesLargerThanTheReadBufferAreRefused) {
    TempDir dir;
    // Single pixels throughout: about 4.1 bytes a pixel.
    const std::string fullScreen = KitEncodeColourAlpha(Bands(800, 600, 5, true));
    const std::string mid = KitEncodeColourAlpha(Bands(700, 500, 6, true));
    ASSERT_GT(fullScreen.size(), WIDE_LAYER_BYTES_800);
    ASSERT_GT(mid.size(), WIDE_LAYER_BYTES_640);
    ASSERT_LT(mid.size(), WIDE_LAYER_BYTES_800);
    struct Case {
        const char* what;
        std::vector<std::string> items;
        KitArchiveBOptions screen;
        bool accepted;
    };
    const Case cases[] = {
        {"noisy full screen at 800 x 600", {"", fullScreen}, {800, 600}, false},
        {"a 700 x 500 picture at 800 x 600", {mid}, {800, 600}, true},
        {"a 700 x 500 picture at 640 x 480", {mid}, {640, 480}, false},
        {"exactly the read buffer", {std::string(WIDE_LAYER_BYTES_640, 0)}, {640, 480}, true},
        {"one byte more", {std::string(WIDE_LAYER_BYTES_640 + 1, 0)}, {640, 480}, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "data01.odn";
        std::filesystem::remove(path);
        std::string error;
        EXPECT_EQ(KitWriteArchiveB(path, c.items, &error, c.screen), c.accepted) << c.what;
        EXPECT_EQ(std::filesystem::exists(path), c.accepted) << c.what;
        if (!c.accepted) {
            const size_t limit = WideLayerBytes(c.screen.screenWidth, c.screen.screenHeight);
            EXPECT_NE(error.find(std::to_string(limit)), std::string::npos) << error;
            EXPECT_NE(error.find("entry " + std::to_string(c.items.size() - 1)), std::string::npos)
                << error;
        }
    }
}

// An entry the kit accepts at its largest is shown by the engine.
TEST_F(PictureBoundsTest, AnEntryOfTheWholeReadBufferIsShown) {
    const KitPicture sprite = Bands(64, 48, 7, true);
    std::string entry = KitEncodeColourAlpha(sprite);
    entry.resize(WIDE_LAYER_BYTES_800, '\x55'); // bytes past the picture are never decoded
    std::string error;
    ASSERT_TRUE(KitWriteArchiveB(dir_ / "data01.odn", {"", entry}, &error)) << error;
    LoadSpritePicture(1, g_PictureA, g_PictureAMask, 64, 48);
    EXPECT_EQ(KitPictureFromLayers(g_PictureA, g_PictureAMask, 64, 48).rgba, sprite.rgba);
}

// ---- Seen from a game: a background whose next entry is broken still shows ----

// The frame shown a few frames after "SetBackGround" (1) with this "Data00.odn".
KitPicture BackgroundScene(const std::string& archive) {
    TempDir dir;
    KitPicture frame;
    std::string error;
    EXPECT_TRUE(WriteFixtureGame(dir, true, false, false));
    EXPECT_TRUE(
        KitWriteScriptImageFile(dir / "data02.odn", "@script 0\n%LoadAdvScript(1);\n", &error))
        << error;
    EXPECT_TRUE(KitWriteScriptImageFile(
        dir / "data03.odn", "@script 1\n%SetBackGround(1,0);\n%SetWait(60000,0);\n", &error))
        << error;
    dir.Write("Data00.odn", archive);
    PlayOptions options = FixtureOptions(dir, 8);
    options.pngs.push_back({6, dir / "frame6.png"});
    PlayGame(options, nullptr);
    EXPECT_TRUE(KitReadPng(dir / "frame6.png", &frame, &error)) << error;
    return frame;
}

TEST(ArchiveBoundsScene, ABackgroundWithABrokenNextEntryIsShown) {
    const std::string first = KitEncodeBackground(Bands(800, 600, 0, false));
    const std::string second = KitEncodeBackground(Bands(800, 600, 8, false));
    const std::string terminator = std::string(8, ' ') + std::string(8, 'f');
    const KitPicture shown = BackgroundScene(KitBuildArchiveA({first, second}, {true, true}));
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 600);
    ASSERT_NE(shown.rgba[8 * 4], 0); // picture 1 is on the screen, not black
    // Entry 2 (the end of picture 1) lies far past the end of the file.
    const KitPicture broken = BackgroundScene(
        KitIndexEntry("0", 0) + KitIndexEntry("1", static_cast<uint32_t>(first.size())) +
        KitIndexEntry("2", 0x0fffffff) + terminator + first + second);
    EXPECT_TRUE(broken.rgba == shown.rgba);
}

} // namespace

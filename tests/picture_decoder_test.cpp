// The picture readers: round trips through the data kit at both screen sizes, hand-made
// streams at the format's edges, the error box of every missing archive, broken entries, and
// the state lock after every load.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "archive/name_archive.h"
#include "archive/pictures.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "shell/game_state.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"

namespace {

// A picture with flat areas (runs), noise (single pixels) and, with alpha, soft edges.
KitPicture TestPicture(int32_t w, int32_t h, uint32_t seed, bool withAlpha) {
    // Seeding the generator makes the noise the same on every run, so a failing comparison can be
    // repeated.
    SRand(seed);
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        // Noisy 16 x 16 tiles in diagonal bands: the tile at (0, 0) is noisy, the next two to its
        // right are not, the fourth is again.
        const bool noisy = (x / 16 + y / 16) % 3 == 0;
        p[0] = static_cast<uint8_t>(noisy ? Rand() : x);
        p[1] = static_cast<uint8_t>(noisy ? Rand() : y);
        // The seed is also written into every pixel, so two pictures with different seeds differ
        // even where they have no noise.
        p[2] = static_cast<uint8_t>(seed);
        p[3] = withAlpha ? static_cast<uint8_t>(noisy ? Rand() : (x < w / 2 ? 0 : 255)) : 255;
    });
}

bool LockIsFree() {
    // Asked from another thread, because a thread that already holds a mutex may not try it again,
    // and a recursive one would simply grant it. std::launch::async is needed: a deferred call
    // would run on the calling thread inside get().
    return std::async(std::launch::async,
                      [] {
                          const bool got = g_StateLock.try_lock();
                          if (got) {
                              // Released by the thread that took it, so asking leaves the lock as
                              // it was.
                              g_StateLock.unlock();
                          }
                          return got;
                      })
        .get();
}

// Gives each test a temporary game folder, layer buffers of the chosen screen size and recorded
// message boxes. Archives are written into the folder by WriteA and WriteB and then read back by
// the loaders under test.
class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loads run on this thread; no render thread is needed.
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        Begin(800, 600);
    }
    void TearDown() override {
        // The buffers go before the screen size is put back, so they are never in use with a size
        // they were not made for.
        DestroyLayerBuffers();
        MessageBoxRecord(false);
        MessageBoxClearRecorded();
        PathsSetGameFolder(".");
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        g_QuitRequest = 0;
        g_RenderThreadBody = savedBody_;
    }
    // Can be called again within a test to change the screen size. The old buffers go before the
    // size changes. Recording starts before the new ones are made, so no real box can open, and
    // the list is cleared afterwards so that a test counts only the boxes of its own loads.
    void Begin(int32_t w, int32_t h) {
        DestroyLayerBuffers();
        g_ScreenWidth = w;
        g_ScreenHeight = h;
        PathsSetGameFolder(dir_.path());
        MessageBoxRecord(true);
        CreateLayerBuffers();
        MessageBoxClearRecorded();
        g_QuitRequest = 0;
    }
    void WriteA(const std::string& name, const std::vector<std::string>& items,
                KitArchiveAOptions options = {}) {
        std::string error;
        // A fatal failure in a helper returns from the helper only: the test goes on with the
        // archive missing.
        ASSERT_TRUE(KitWriteArchiveA(dir_ / name, items, &error, options)) << error;
    }
    void WriteB(const std::string& name, const std::vector<std::string>& items) {
        std::string error;
        ASSERT_TRUE(KitWriteArchiveB(dir_ / name, items, &error)) << error;
    }
    // Copies just the visible screen; the layer buffer itself may be longer than ScreenBytes().
    static std::vector<uint8_t> Screen(const uint8_t* buffer) {
        return std::vector<uint8_t>(buffer, buffer + ScreenBytes());
    }

    TempDir dir_;
    void (*savedBody_)() = nullptr;
};

TEST_F(PictureTest, RoundTripsAtBothScreenSizes) {
    for (auto [w, h] : {std::pair{800, 600}, std::pair{640, 480}}) {
        Begin(w, h);
        const KitPicture bg = TestPicture(w, h, 1, false);
        const KitPicture rule = KitMakeRulePicture(w, h, RULE_CIRCLE);
        const KitPicture sprite = TestPicture(120, 200, 2, true);
        const KitPicture part = TestPicture(48, 32, 3, true);
        const KitPicture plate = TestPicture(256, 32, 4, true);
        // The empty entry in front makes a loader that ignores the index fail, as do the two empty
        // ones in data08.odn.
        WriteA("Data00.odn", {"", KitEncodeBackground(bg)});
        WriteA("Data07.odn", {KitEncodeBackground(rule)});
        WriteB("data01.odn", {KitEncodeColourAlpha(sprite)});
        WriteB("data08.odn", {"", "", KitEncodeColourAlpha(part)});
        WriteB("names.odn", {KitEncodeColourAlpha(plate)});
        // Raw frames have no directory: they lie back to back, so frame 1 begins ScreenBytes()
        // into the file.
        dir_.Write("data05.odn", KitEncodeRawFrame(rule) + KitEncodeRawFrame(bg));
        // In capitals although the file is named in small letters, so the lookup has to ignore
        // case.
        std::strcpy(g_NameArchive, "NAMES.ODN");

        // The second argument picks the archive (0 for Data00.odn, 1 for the rules in Data07.odn),
        // the third the entry in it.
        ASSERT_TRUE(LoadBackgroundPicture(g_BackgroundBuffer, 0, 1));
        EXPECT_EQ(Screen(g_BackgroundBuffer), KitLayerBytes(bg)) << w;
        ASSERT_TRUE(LoadBackgroundPicture(g_RuleMask, 1, 0));
        EXPECT_EQ(Screen(g_RuleMask), KitLayerBytes(rule));

        LoadSpritePicture(0, g_PictureA, g_PictureAMask, 120, 200);
        // Colour and alpha are decoded into two separate buffers; joining them again allows one
        // comparison with the source picture.
        const KitPicture gotSprite = KitPictureFromLayers(g_PictureA, g_PictureAMask, 120, 200);
        EXPECT_EQ(gotSprite.rgba, sprite.rgba);
        LoadPartsPicture(2, g_PictureB, g_PictureBMask, 48, 32);
        EXPECT_EQ(KitPictureFromLayers(g_PictureB, g_PictureBMask, 48, 32).rgba, part.rgba);
        LoadNamePlatePicture(0, g_NameAtlasImage, g_NameAtlasMask);
        EXPECT_EQ(KitPictureFromLayers(g_NameAtlasImage, g_NameAtlasMask, 256, 32).rgba,
                  plate.rgba);

        ASSERT_TRUE(LoadRawFrame(1, g_OverlayImage));
        EXPECT_EQ(Screen(g_OverlayImage), KitLayerBytes(bg));

        StartSlideshowLoader(1);
        // Nothing is joined between the two calls, so taking the picture has to wait for the
        // loader.
        EXPECT_TRUE(TakeSlideshowPicture(g_PictureA));
        EXPECT_EQ(Screen(g_PictureA), KitLayerBytes(bg));
        EXPECT_TRUE(MessageBoxRecorded().empty());
        EXPECT_TRUE(LockIsFree());
    }
}

// Streams at the edges of the format, decoded into a buffer with a guard behind the picture.
TEST_F(PictureTest, StreamEdges) {
    // None of these bytes is 0xEE, the fill value, so a written byte can always be told from an
    // untouched one.
    const uint8_t A[4] = {1, 2, 3, 200};
    const uint8_t B[4] = {9, 8, 7, 100};
    auto items = [&](std::initializer_list<std::pair<const uint8_t*, int>> list) {
        std::vector<KitRunItem> out;
        for (auto [p, count] : list) {
            // A count of 0 or more sets the item's bit and is stored; -1 leaves the bit clear for
            // a single pixel. A stored count of n writes n + 1 pixels: {B, 1} gives two and {A, 0}
            // one.
            KitRunItem item{{p[0], p[1], p[2], p[3]}, count >= 0, static_cast<uint16_t>(count)};
            out.push_back(item);
        }
        return out;
    };
    struct Case {
        const char* what;
        std::vector<KitRunItem> items;
        // The room given to the decoder in pixels, which may be more or less than the stream
        // holds.
        size_t pixels;
        std::vector<const uint8_t*> expected; // pixel by pixel; null: untouched
    };
    const Case cases[] = {
        {"flag 0: eight single pixels",
         items({{A, -1}, {B, -1}, {A, -1}, {B, -1}, {A, -1}, {B, -1}, {A, -1}, {B, -1}}),
         8,
         {A, B, A, B, A, B, A, B}},
        {"flag 255: eight counted items",
         items({{A, 0}, {B, 1}, {A, 0}, {B, 0}, {A, 0}, {B, 0}, {A, 0}, {B, 0}}),
         9,
         {A, B, B, A, B, A, B, A, B}},
        {"a count of 0 with its bit set writes once", items({{A, 0}, {B, -1}}), 3, {A, B, nullptr}},
        {"a run past the end stops at the last pixel",
         items({{A, -1}, {B, 65535}}),
         4,
         {A, B, B, B}},
        {"a stream that ends early leaves the rest",
         items({{A, 1}}),
         5,
         {A, A, nullptr, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        // The same items are encoded with 3 bytes a pixel for the background decoder and with 4,
        // alpha included, for the other.
        const std::string stream3 = KitEncodeRunItems(c.items, 3);
        const std::string stream4 = KitEncodeRunItems(c.items, 4);
        // Eight bytes more than the picture needs serve as the guard.
        std::vector<uint8_t> colour(c.pixels * 3 + 8, 0xEE), alpha(c.pixels * 3 + 8, 0xEE),
            background(c.pixels * 3 + 8, 0xEE);
        const size_t bgWritten =
            DecodeBackgroundPicture(reinterpret_cast<const uint8_t*>(stream3.data()),
                                    stream3.size(), background.data(), c.pixels);
        const size_t caWritten =
            DecodeColourAlphaPicture(reinterpret_cast<const uint8_t*>(stream4.data()),
                                     stream4.size(), colour.data(), alpha.data(), c.pixels);
        size_t want = 0;
        for (size_t i = 0; i < c.pixels; ++i) {
            const uint8_t* p = c.expected[i];
            // The decoders return the number of pixels written, not bytes, so the pixels expected
            // to be touched are counted.
            want += p != nullptr;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(background[i * 3 + k], p ? p[k] : 0xEE) << c.what << " pixel " << i;
                EXPECT_EQ(colour[i * 3 + k], p ? p[k] : 0xEE) << c.what << " pixel " << i;
                // The mask holds the alpha three times for each pixel, in the same layout as the
                // colour.
                EXPECT_EQ(alpha[i * 3 + k], p ? p[3] : 0xEE) << c.what << " pixel " << i;
            }
        }
        EXPECT_EQ(bgWritten, want) << c.what;
        EXPECT_EQ(caWritten, want) << c.what;
        for (size_t i = c.pixels * 3; i < background.size(); ++i) {
            EXPECT_EQ(background[i], 0xEE) << c.what;
            EXPECT_EQ(colour[i], 0xEE) << c.what;
            EXPECT_EQ(alpha[i], 0xEE) << c.what;
        }
    }
}

// A full-screen background whose last run reaches past the screen: exactly W x H x 3 bytes.
TEST_F(PictureTest, BackgroundRunStopsAtTheScreenEnd) {
    // Each run is 65,536 pixels. Seven make 458,752 of the 480,000 on an 800 x 600 screen, so the
    // eighth reaches the end after 21,248 of its pixels and must be cut there.
    std::vector<KitRunItem> items(8, KitRunItem{{5, 6, 7, 0}, true, 65535});
    WriteA("Data00.odn", {KitEncodeRunItems(items, 3)});
    std::memset(g_BackgroundBuffer, 0xEE, g_LayerBytes);
    ASSERT_TRUE(LoadBackgroundPicture(g_BackgroundBuffer, 0, 0));
    for (size_t i = 0; i < ScreenBytes(); ++i) {
        ASSERT_EQ(g_BackgroundBuffer[i], 5 + i % 3) << i;
    }
    // The bytes of the layer behind the visible screen must keep the fill.
    for (size_t i = ScreenBytes(); i < g_LayerBytes; ++i) {
        EXPECT_EQ(g_BackgroundBuffer[i], 0xEE);
    }
}

TEST_F(PictureTest, SpriteNumbersSelectTheArchive) {
    const KitPicture low = TestPicture(16, 8, 10, true);
    const KitPicture high = TestPicture(16, 8, 11, true);
    // Numbers 0 to 1501 are entries of data01.odn; from 1502 on they count from 0 in data05.odn.
    // The two calls below sit on either side of that border.
    std::vector<std::string> lowItems(1502);
    lowItems[1501] = KitEncodeColourAlpha(low);
    WriteB("data01.odn", lowItems);
    WriteB("data05.odn", {KitEncodeColourAlpha(high)});
    LoadSpritePicture(1501, g_PictureA, g_PictureAMask, 16, 8);
    EXPECT_EQ(KitPictureFromLayers(g_PictureA, g_PictureAMask, 16, 8).rgba, low.rgba);
    LoadSpritePicture(1502, g_PictureA, g_PictureAMask, 16, 8);
    EXPECT_EQ(KitPictureFromLayers(g_PictureA, g_PictureAMask, 16, 8).rgba, high.rgba);
}

TEST_F(PictureTest, MissingArchivesShowTheirErrorCode) {
    // Names an archive that is never written to the folder, so the name plate load has nothing to
    // open.
    std::strcpy(g_NameArchive, "plates.odn");
    struct Case {
        const char* what;
        std::function<void()> load;
        const char* text;
    };
    const Case cases[] = {
        {"background", [] { EXPECT_FALSE(LoadBackgroundPicture(g_BackgroundBuffer, 0, 0)); },
         "エラーコード[0x18568700]"},
        {"rule", [] { EXPECT_FALSE(LoadBackgroundPicture(g_RuleMask, 1, 0)); },
         "エラーコード[0x18568700]"},
        {"slideshow",
         [] {
             StartSlideshowLoader(0);
             // The loader works in the background, so the picture is taken before the boxes are
             // counted.
             TakeSlideshowPicture(g_PictureA);
         },
         "エラーコード[0x18568700]"},
        {"sprite", [] { LoadSpritePicture(0, g_PictureA, g_PictureAMask, 8, 8); },
         "エラーコード[0x18569501]"},
        {"high sprite", [] { LoadSpritePicture(1600, g_PictureA, g_PictureAMask, 8, 8); },
         "エラーコード[0x18569501]"},
        {"parts", [] { LoadPartsPicture(0, g_PictureA, g_PictureAMask, 8, 8); },
         "エラーコード[0x18569501]"},
        {"raw frame", [] { EXPECT_FALSE(LoadRawFrame(0, g_OverlayImage)); },
         "エラーコード[0x18947805]"},
        {"name plate", [] { LoadNamePlatePicture(0, g_NameAtlasImage, g_NameAtlasMask); },
         "エラーコード[0x28569509]"},
    };
    for (const Case& c : cases) {
        MessageBoxClearRecorded();
        // A missing archive asks the game to quit, so the request is cleared before each case to
        // show that this load raised it.
        g_QuitRequest = 0;
        std::memset(g_PictureA, 0x5A, g_LayerBytes);
        c.load();
        ASSERT_EQ(MessageBoxRecorded().size(), 1u) << c.what;
        EXPECT_EQ(MessageBoxRecorded()[0].text, c.text) << c.what;
        EXPECT_EQ(MessageBoxRecorded()[0].caption, "ファイルが存在しません。") << c.what;
        EXPECT_EQ(g_QuitRequest.load(), 1) << c.what;
        EXPECT_TRUE(LockIsFree()) << c.what;
        // A load that finds no archive must not touch its target. This matters for the cases that
        // load into g_PictureA; the others use buffers of their own.
        EXPECT_EQ(Screen(g_PictureA), std::vector<uint8_t>(ScreenBytes(), 0x5A)) << c.what;
    }
}

// Broken entries and short files: the load fails, no box, buffers keep their bytes.
TEST_F(PictureTest, BrokenEntriesLeaveTheBuffers) {
    // A valid picture, so in the first case only the missing terminator can make the load fail.
    const std::string flat = KitEncodeBackground(TestPicture(800, 600, 7, false));
    KitArchiveAOptions noTerminator;
    noTerminator.terminator = false;
    KitArchiveAOptions withEnd;
    withEnd.endEntry = true;
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> load; // the loader's result (false for those without one)
    };
    const Case cases[] = {
        {"kind A without a terminator",
         [&] {
             WriteA("Data00.odn", {flat, flat}, noTerminator);
         },
         [] { return LoadBackgroundPicture(g_PictureA, 0, 0); }},
        {"background entry longer than the read buffer",
         [&] { WriteA("Data00.odn", {std::string(BACKGROUND_READ_BUFFER_BYTES + 1, 0)}, withEnd); },
         [] { return LoadBackgroundPicture(g_PictureA, 0, 0); }},
        {"sprite longer than the read buffer",
         [&] {
             // The kit refuses to write this; the engine must refuse to read it.
             dir_.Write("data01.odn", KitBuildArchiveB({std::string(WIDE_LAYER_BYTES_800 + 1, 0)}));
         },
         [] {
             LoadSpritePicture(0, g_PictureA, g_PictureAMask, 8, 8);
             // The sprite loader returns nothing, so this value only satisfies the common check;
             // the untouched buffers and the free lock carry the case.
             return false;
         }},
        {"raw frame cut short",
         [&] { dir_.Write("data05.odn", std::string(ScreenBytes() * 2 - 1, 1)); },
         [] { return LoadRawFrame(1, g_PictureA); }},
        {"raw frame past the file", [&] { dir_.Write("data05.odn", std::string(100, 1)); },
         [] { return LoadRawFrame(3, g_PictureA); }},
    };
    for (const Case& c : cases) {
        c.make();
        std::memset(g_PictureA, 0x5A, g_LayerBytes);
        std::memset(g_PictureAMask, 0x5A, g_LayerBytes);
        EXPECT_FALSE(c.load()) << c.what;
        EXPECT_EQ(Screen(g_PictureA), std::vector<uint8_t>(ScreenBytes(), 0x5A)) << c.what;
        EXPECT_EQ(Screen(g_PictureAMask), std::vector<uint8_t>(ScreenBytes(), 0x5A)) << c.what;
        // The box is for an archive that is missing, not for one that is broken. The list is not
        // cleared between cases, so a box from an earlier one would show here too.
        EXPECT_TRUE(MessageBoxRecorded().empty()) << c.what;
        EXPECT_TRUE(LockIsFree()) << c.what;
    }
}

// A picture larger than its buffer is cut at the buffer; a background stream that ends early
// leaves the rest of the screen as it was.
TEST_F(PictureTest, OutputStaysInsideTheBuffers) {
    const KitPicture large = TestPicture(900, 40, 12, true);
    WriteB("data08.odn", {KitEncodeColourAlpha(large)});
    // Room for 10 x 10 pixels, 300 bytes, against the 36,000 pixels of the picture. The loader has
    // to go by the size of the buffer and not by the width and height it is given.
    AllocateFreeSpriteBuffers(10, 10);
    LoadPartsPicture(0, g_FreeSpriteImage, g_FreeSpriteMask, 900, 40);
    EXPECT_EQ(g_FreeSpriteBytes, 300u);
    // The first 100 pixels of the stream, and not one more.
    const std::vector<uint8_t> first = KitLayerBytesWithAlpha(large);
    for (size_t i = 0; i < 100; ++i) {
        // The colour buffer has 3 bytes a pixel and the source 4, hence the two strides; the
        // fourth source byte is the alpha.
        ASSERT_EQ(g_FreeSpriteImage[i * 3 + 2], first[i * 4 + 2]) << i;
        ASSERT_EQ(g_FreeSpriteMask[i * 3], first[i * 4 + 3]) << i;
    }

    const KitPicture bg = TestPicture(800, 600, 13, false);
    std::string stream = KitEncodeBackground(bg);
    stream.resize(stream.size() / 2);
    WriteA("Data00.odn", {stream});
    std::memset(g_PictureA, 0x5A, g_LayerBytes);
    // Unlike a broken entry, a stream that merely stops early counts as loaded: what was decoded
    // stays, and the last byte of the screen keeps the fill.
    ASSERT_TRUE(LoadBackgroundPicture(g_PictureA, 0, 0));
    const std::vector<uint8_t> want = KitLayerBytes(bg);
    EXPECT_EQ(std::memcmp(g_PictureA, want.data(), 1000), 0);
    EXPECT_EQ(g_PictureA[ScreenBytes() - 1], 0x5A);
}

} // namespace

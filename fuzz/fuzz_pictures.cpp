// The picture loaders as the commands call them: every loader and the slideshow loader at
// both screen sizes, from an archive whose item is the input (or whose whole file is), into
// the real layer buffers or a free sprite of any size, 0 included. The memory decoders and
// the background loader are checked against a plain decoder written here.
#include <climits>
#include <cstring>
#include <vector>

#include "archive/name_archive.h"
#include "archive/pictures.h"
#include "fuzz/fuzz_support.h"
#include "tools/kit/archive_writer.h"

namespace {

enum Loader {
    LOAD_BACKGROUND,
    LOAD_RULE,
    LOAD_SPRITE,
    LOAD_HIGH_SPRITE,
    LOAD_PARTS,
    LOAD_NAME_PLATE,
    LOAD_RAW_FRAME,
    LOAD_SLIDESHOW,
    DECODE_IN_MEMORY,
    LOADER_COUNT
};

// The run-length format read the plain way: a flag byte, then eight items of itemBytes bytes,
// each followed by a big-endian count when its bit is set; stops when the picture is full or
// the stream ends. The colour+alpha items write their alpha into three mask bytes.
size_t ModelDecode(const uint8_t* s, size_t size, int itemBytes, uint8_t* colour, uint8_t* alpha,
                   size_t pixels) {
    size_t at = 0, written = 0;
    while (written < pixels && at < size) {
        const uint8_t flag = s[at++];
        for (int bit = 0; bit < 8 && written < pixels; ++bit) {
            if (at + itemBytes > size) {
                return written;
            }
            const uint8_t* item = s + at;
            at += itemBytes;
            size_t count = 1;
            if (flag & (1u << bit)) {
                if (at + 2 > size) {
                    return written;
                }
                count = ((size_t{s[at]} << 8) | s[at + 1]) + 1;
                at += 2;
            }
            for (; count > 0 && written < pixels; --count, ++written) {
                std::memcpy(colour + written * 3, item, 3);
                if (itemBytes == 4) {
                    std::memset(alpha + written * 3, item[3], 3);
                }
            }
        }
    }
    return written;
}

const char* ArchiveOf(Loader loader) {
    switch (loader) {
    case LOAD_BACKGROUND:
    case LOAD_SLIDESHOW:
        return BACKGROUND_ARCHIVE;
    case LOAD_RULE:
        return RULE_ARCHIVE;
    case LOAD_SPRITE:
        return SPRITE_ARCHIVE;
    case LOAD_HIGH_SPRITE:
    case LOAD_RAW_FRAME:
        return SPRITE_ARCHIVE_HIGH;
    case LOAD_PARTS:
        return PARTS_ARCHIVE;
    default:
        return "data08.odn"; // the name plates' archive as the script names it
    }
}

void DecodeInMemory(FuzzedDataProvider& in) {
    const bool alpha = in.ConsumeBool();
    const size_t pixels = in.ConsumeIntegralInRange<size_t>(0, 4096);
    const std::string stream = in.ConsumeRemainingBytesAsString();
    const auto* s = reinterpret_cast<const uint8_t*>(stream.data());
    std::vector<uint8_t> colour(pixels * 3 + 1, 0x5A), mask(pixels * 3 + 1, 0xA5);
    std::vector<uint8_t> wantColour = colour, wantMask = mask;
    const size_t want =
        ModelDecode(s, stream.size(), alpha ? 4 : 3, wantColour.data(), wantMask.data(), pixels);
    // Sized exactly for the pixels asked for (the extra byte is checked below).
    const size_t got =
        alpha ? DecodeColourAlphaPicture(s, stream.size(), colour.data(), mask.data(), pixels)
              : DecodeBackgroundPicture(s, stream.size(), colour.data(), pixels);
    FuzzCheck(got == want, "the decoder writes as many pixels as the plain decoder");
    FuzzCheck(colour == wantColour, "the decoder writes the plain decoder's colours");
    FuzzCheck(mask == wantMask, "the decoder writes the plain decoder's alpha");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSetUpEngine();
    FuzzUseScreen(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzResetRun();
    FuzzedDataProvider in(data, size);
    const auto loader = static_cast<Loader>(in.ConsumeIntegralInRange<int>(0, LOADER_COUNT - 1));
    if (loader == DECODE_IN_MEMORY) {
        DecodeInMemory(in);
        return 0;
    }
    FuzzUseScreen(in.ConsumeBool());
    const int32_t n = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                       : in.ConsumeIntegralInRange<int32_t>(-1, 3);
    const int32_t width = in.ConsumeIntegralInRange<int32_t>(-2, 1000);
    const int32_t height = in.ConsumeIntegralInRange<int32_t>(-2, 800);
    const bool toFreeSprite = in.ConsumeBool();
    const int32_t spriteW = in.ConsumeIntegralInRange<int32_t>(-1, 900);
    const int32_t spriteH = in.ConsumeIntegralInRange<int32_t>(-1, 700);
    // The free sprite is made again by every "SetFreeSprite": the size before this one.
    const int32_t earlierW = in.ConsumeIntegralInRange<int32_t>(0, 64);
    const int32_t earlierH = in.ConsumeIntegralInRange<int32_t>(0, 64);
    const int shape = in.ConsumeIntegralInRange<int>(0, 2); // 0 item, 1 whole file, 2 missing
    const std::string item = in.ConsumeRemainingBytesAsString();

    const char* archive = ArchiveOf(loader);
    const bool kindA = loader == LOAD_BACKGROUND || loader == LOAD_RULE || loader == LOAD_SLIDESHOW;
    if (shape == 2) {
        FuzzRemoveFile(archive);
    } else if (shape == 1 || loader == LOAD_RAW_FRAME || n < 0 || n > 3) {
        FuzzWriteFile(archive, item);
    } else {
        std::vector<std::string> items(static_cast<size_t>(n) + 1);
        items.back() = item;
        items.push_back("tail");
        FuzzWriteFile(archive, kindA ? KitBuildArchiveA(items) : KitBuildArchiveB(items));
    }

    AllocateFreeSpriteBuffers(earlierW, earlierH);
    AllocateFreeSpriteBuffers(spriteW, spriteH);
    uint8_t* colour = toFreeSprite ? g_FreeSpriteImage : g_PictureB;
    uint8_t* mask = toFreeSprite ? g_FreeSpriteMask : g_PictureBMask;
    std::memset(g_PictureA, 0x5A, g_LayerBytes);
    switch (loader) {
    case LOAD_BACKGROUND:
    case LOAD_RULE: {
        std::vector<uint8_t> want(g_PictureA, g_PictureA + g_LayerBytes);
        const bool loaded = LoadBackgroundPicture(g_PictureA, loader == LOAD_RULE ? 1 : 0, n);
        if (loaded && shape == 0) {
            ModelDecode(reinterpret_cast<const uint8_t*>(item.data()), item.size(), 3, want.data(),
                        nullptr, ScreenBytes() / 3);
            FuzzCheck(std::memcmp(want.data(), g_PictureA, g_LayerBytes) == 0,
                      "the background is the plain decoder's picture");
        }
        FuzzCheck(loaded || shape != 0 || n < 0 || n > 3 ||
                      item.size() > BACKGROUND_READ_BUFFER_BYTES,
                  "a listed background loads");
        break;
    }
    case LOAD_SPRITE:
        LoadSpritePicture(n, colour, mask, width, height);
        break;
    case LOAD_HIGH_SPRITE:
        LoadSpritePicture(n < 0 || n > INT32_MAX - SPRITE_HIGH_FIRST ? n : SPRITE_HIGH_FIRST + n,
                          colour, mask, width, height);
        break;
    case LOAD_PARTS:
        LoadPartsPicture(n, colour, mask, width, height);
        break;
    case LOAD_NAME_PLATE:
        std::snprintf(g_NameArchive, sizeof g_NameArchive, "%s", archive);
        g_NamePlateRect.width = width;
        g_NamePlateRect.height = height;
        LoadNamePlatePicture(n, toFreeSprite ? colour : g_NameAtlasImage,
                             toFreeSprite ? mask : g_NameAtlasMask);
        g_NamePlateRect = {NAME_PLATE_DEFAULT_WIDTH, NAME_PLATE_DEFAULT_HEIGHT, 0,
                           NAME_PLATE_DEFAULT_Y};
        break;
    case LOAD_RAW_FRAME:
        LoadRawFrame(n, toFreeSprite ? colour : g_OverlayImage);
        break;
    case LOAD_SLIDESHOW:
        StartSlideshowLoader(n);
        TakeSlideshowPicture(g_PictureA);
        break;
    default:
        break;
    }
    return 0;
}

/*
 * Turns archive entries into pixels: a loader reads one entry into a read buffer, and a single
 * decoder template expands it through a reader and a sink that fit the source and format. Loaders
 * that use a shared read buffer hold g_StateLock from the read to the last pixel. Raw frames
 * bypass both index and decoder and go straight into the destination. The slideshow decodes
 * directly from the file on its own thread into s_SlideshowLoad; the main thread joins that thread
 * before touching the result, so the join does the work of a lock.
 */
#include "archive/pictures.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "archive/archive_index.h"
#include "archive/name_archive.h"
#include "platform/paths.h"
#include "render/layers.h"
#include "shell/errors.h"
#include "shell/game_state.h"

uint8_t* g_BackgroundReadBuffer = nullptr;

namespace {

// Owns the bytes behind g_BackgroundReadBuffer; resizing it after the first load could leave that
// pointer dangling.
std::vector<uint8_t> s_BackgroundReadStore;
std::thread s_SlideshowLoader;

// ---- Byte sources of the run-length decoder ----

struct MemoryReader {
    const uint8_t* p;
    const uint8_t* end;
    bool Take(uint8_t* out, size_t n) {
        // Compares with the bytes left instead of forming p + n, which could point past the array.
        // A failed call consumes nothing.
        if (static_cast<size_t>(end - p) < n) {
            return false;
        }
        std::memcpy(out, p, n);
        p += n;
        return true;
    }
    // n bytes in place (consumed), or null when fewer are left.
    const uint8_t* TakeInPlace(size_t n) {
        // On failure p stays put, so DecodeRuns can still take the short tail item by item.
        if (static_cast<size_t>(end - p) < n) {
            return nullptr;
        }
        const uint8_t* at = p;
        p += n;
        return at;
    }
};

// One byte at a time from an open file, never past the item's end.
struct FileReader {
    FILE* file;
    uint64_t left;
    bool Take(uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // A failed call may already have consumed some bytes; DecodeRuns stops at the first
            // failed Take, so they are not missed.
            const int c = left > 0 ? std::fgetc(file) : EOF;
            if (c == EOF) {
                return false;
            }
            out[i] = static_cast<uint8_t>(c);
            --left;
        }
        return true;
    }
    // A stream has no bytes to point at. Null sends DecodeRuns to its item loop, which gives the
    // same pixels for a zero flag.
    const uint8_t* TakeInPlace(size_t) { return nullptr; }
};

// ---- Pixel sinks ----

// Writes `bytes` bytes at d repeating the first `unit` bytes, which are already in place.
inline void Replicate(uint8_t* d, size_t unit, size_t bytes) {
    // The filled part doubles on each pass, and source and target never overlap because n is at
    // most done. Five pixels are 15 bytes: 3 in place, then copies of 3, 6 and 3.
    size_t done = unit;
    while (done < bytes) {
        const size_t n = done < bytes - done ? done : bytes - done;
        std::memcpy(d + done, d, n);
        done += n;
    }
}

// count copies of the 3-byte pixel at d.
inline void FillPixels(uint8_t* d, const uint8_t* pixel, size_t count) {
    // The first pixel is written before count matters, so count must be at least 1; DecodeRuns
    // sees to that.
    d[0] = pixel[0];
    d[1] = pixel[1];
    d[2] = pixel[2];
    Replicate(d, 3, count * 3);
}

struct BackgroundSink {
    static constexpr size_t ITEM = 3;
    uint8_t* destination;
    void Fill(size_t at, const uint8_t* item, size_t count) {
        FillPixels(destination + at * 3, item, count);
    }
    void CopyEight(size_t at, const uint8_t* items) {
        std::memcpy(destination + at * 3, items, 24);
    }
};

struct ColourAlphaSink {
    static constexpr size_t ITEM = 4;
    uint8_t* colour;
    uint8_t* alpha;
    void Fill(size_t at, const uint8_t* item, size_t count) {
        FillPixels(colour + at * 3, item, count);
        // The alpha buffer also has three bytes a pixel, so one offset serves both buffers.
        std::memset(alpha + at * 3, item[3], count * 3);
    }
    void CopyEight(size_t at, const uint8_t* items) {
        uint8_t* c = colour + at * 3;
        uint8_t* a = alpha + at * 3;
        for (int i = 0; i < 8; ++i, items += 4, c += 3, a += 3) {
            c[0] = items[0];
            c[1] = items[1];
            c[2] = items[2];
            a[0] = a[1] = a[2] = items[3];
        }
    }
};

// The group decoder shared by both formats and both sources.
template <typename Reader, typename Sink> size_t DecodeRuns(Reader& in, Sink& out, size_t pixels) {
    constexpr size_t ITEM = Sink::ITEM;
    size_t written = 0;
    uint8_t flag = 0;
    uint8_t item[ITEM];
    uint8_t count[2];
    // The size test comes first, so a request for 0 pixels reads nothing.
    while (written < pixels && in.Take(&flag, 1)) {
        // A group of eight single pixels: its items lie back to back.
        if (flag == 0 && pixels - written >= 8) {
            // Taken only when all eight pixels fit and all their bytes are there. Otherwise the
            // loop below handles the same group and stops wherever the picture or stream ends.
            if (const uint8_t* items = in.TakeInPlace(8 * ITEM)) {
                out.CopyEight(written, items);
                written += 8;
                continue;
            }
        }
        for (int bit = 0; bit < 8; ++bit) {
            if (!in.Take(item, ITEM)) {
                return written;
            }
            size_t n = 1;
            if (flag & (1u << bit)) {
                if (!in.Take(count, 2)) {
                    return written;
                }
                // The stored count is one less than the run: bytes 01 02 give 258 + 1 = 259
                // pixels, and 00 00 gives 1. The longest run is 65536.
                n = ((static_cast<size_t>(count[0]) << 8) | count[1]) + 1;
            }
            // A run may reach past the picture; the surplus is dropped so that the sink never
            // writes beyond pixels.
            if (n > pixels - written) {
                n = pixels - written;
            }
            out.Fill(written, item, n);
            written += n;
            // Leaves in mid-group once the picture is full. Another turn would have n = 0, and
            // Fill would still write one pixel.
            if (written == pixels) {
                return written;
            }
        }
    }
    return written;
}

// Pixels a destination can take: the wanted count, bounded by the buffer's size. A buffer of
// size 0, or one whose size is not known, takes nothing.
size_t BoundPixels(const uint8_t* buffer, size_t pixels) {
    // Division rounds down, so an incomplete pixel at the buffer's end is not used.
    const size_t room = KnownBufferBytes(buffer) / 3;
    return room < pixels ? room : pixels;
}

size_t PictureSize(int32_t width, int32_t height) {
    // Tested before the casts, since a negative size would become a huge unsigned count.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// Reads entry n of a kind-B archive into g_ReadBuffer and decodes it (caller holds the lock).
void LoadColourAlpha(const char* archive, uint32_t errorCode, int32_t n, uint8_t* colour,
                     uint8_t* alpha, int32_t width, int32_t height) {
    size_t length = 0;
    // A negative n comes back as ARCHIVE_BAD_ITEM, which leaves the picture unchanged without an
    // error box.
    const ArchiveReadResult read = ReadArchiveItem(archive, ARCHIVE_KIND_B, n, g_ReadBuffer,
                                                   KnownBufferBytes(g_ReadBuffer), &length);
    if (read == ARCHIVE_NOT_OPENED) {
        ReportArchiveOpenError(errorCode);
        return;
    }
    if (read != ARCHIVE_READ_OK || colour == nullptr || alpha == nullptr) {
        return;
    }
    // The second call takes the first one's result, so the smaller buffer decides: 480000 wanted
    // pixels with a 300000-byte alpha buffer become 100000.
    size_t pixels = BoundPixels(colour, PictureSize(width, height));
    pixels = BoundPixels(alpha, pixels);
    DecodeColourAlphaPicture(g_ReadBuffer, length, colour, alpha, pixels);
}

} // namespace

size_t DecodeBackgroundPicture(const uint8_t* stream, size_t size, uint8_t* destination,
                               size_t pixels) {
    if (stream == nullptr || destination == nullptr) {
        return 0;
    }
    // Only null pointers are checked here; the caller must supply room for pixels x 3 bytes.
    MemoryReader in{stream, stream + size};
    BackgroundSink out{destination};
    return DecodeRuns(in, out, pixels);
}

size_t DecodeColourAlphaPicture(const uint8_t* stream, size_t size, uint8_t* colour, uint8_t* alpha,
                                size_t pixels) {
    if (stream == nullptr || colour == nullptr || alpha == nullptr) {
        return 0;
    }
    MemoryReader in{stream, stream + size};
    ColourAlphaSink out{colour, alpha};
    return DecodeRuns(in, out, pixels);
}

bool LoadBackgroundPicture(uint8_t* destination, int32_t which, int32_t n) {
    StateLockGuard lock(g_StateLock);
    // Made on first use under the lock, so two callers cannot both allocate it.
    if (g_BackgroundReadBuffer == nullptr) {
        s_BackgroundReadStore.assign(BACKGROUND_READ_BUFFER_BYTES, 0);
        g_BackgroundReadBuffer = s_BackgroundReadStore.data();
    }
    size_t length = 0;
    const ArchiveReadResult read =
        ReadArchiveItem(which == 1 ? RULE_ARCHIVE : BACKGROUND_ARCHIVE, ARCHIVE_KIND_A, n,
                        g_BackgroundReadBuffer, BACKGROUND_READ_BUFFER_BYTES, &length);
    if (read == ARCHIVE_NOT_OPENED) {
        ReportArchiveOpenError(ERROR_BACKGROUND_ARCHIVE);
        return false;
    }
    if (read != ARCHIVE_READ_OK || destination == nullptr) {
        return false;
    }
    const size_t pixels = BoundPixels(destination, static_cast<size_t>(g_LayerWidth) *
                                                       static_cast<size_t>(g_LayerHeight));
    // The pixel count is ignored: true means the entry was read, even if its stream ended before
    // the picture was full.
    DecodeBackgroundPicture(g_BackgroundReadBuffer, length, destination, pixels);
    return true;
}

void LoadSpritePicture(int32_t n, uint8_t* colour, uint8_t* alpha, int32_t width, int32_t height) {
    StateLockGuard lock(g_StateLock);
    // Picture 1501 is entry 1501 of the first archive; 1502 is entry 0 of the high one.
    if (n >= SPRITE_HIGH_FIRST) {
        LoadColourAlpha(SPRITE_ARCHIVE_HIGH, ERROR_SPRITE_ARCHIVE, n - SPRITE_HIGH_FIRST, colour,
                        alpha, width, height);
    } else {
        LoadColourAlpha(SPRITE_ARCHIVE, ERROR_SPRITE_ARCHIVE, n, colour, alpha, width, height);
    }
}

void LoadPartsPicture(int32_t n, uint8_t* colour, uint8_t* alpha, int32_t width, int32_t height) {
    StateLockGuard lock(g_StateLock);
    LoadColourAlpha(PARTS_ARCHIVE, ERROR_SPRITE_ARCHIVE, n, colour, alpha, width, height);
}

void LoadNamePlatePicture(int32_t n, uint8_t* colour, uint8_t* alpha) {
    StateLockGuard lock(g_StateLock);
    char name[NAME_ARCHIVE_BYTES];
    // Works on a copy whose last byte is forced to zero, so the name ends inside the array even
    // when all 256 bytes are in use.
    std::memcpy(name, g_NameArchive, sizeof name);
    name[NAME_ARCHIVE_BYTES - 1] = 0;
    LoadColourAlpha(name, ERROR_NAME_PLATE_ARCHIVE, n, colour, alpha, g_NamePlateRect.width,
                    g_NamePlateRect.height);
}

bool ReadRawFrame(int32_t n, uint8_t* destination, size_t capacity) {
    FILE* file = OpenDataFile(RAW_FRAME_ARCHIVE, "rb");
    if (file == nullptr) {
        ReportArchiveOpenError(ERROR_RAW_FRAME_ARCHIVE);
        return false;
    }
    const uint64_t frameBytes = ScreenBytes();
    const uint64_t size = ArchiveFileSize(file);
    bool ok = false;
    // Without the frameBytes test, a screen of size 0 would count an empty read as success.
    if (n >= 0 && destination != nullptr && frameBytes > 0 && capacity >= frameBytes) {
        // Widened before multiplying, so a large n does not overflow 32 bits. At 800 x 600 a frame
        // has 1440000 bytes and frame 2 starts at 2880000.
        const uint64_t at = static_cast<uint64_t>(n) * frameBytes;
        // A frame the file holds only in part is not read at all.
        if (at + frameBytes <= size && at <= static_cast<uint64_t>(LONG_MAX) &&
            std::fseek(file, static_cast<long>(at), SEEK_SET) == 0) {
            ok = std::fread(destination, 1, frameBytes, file) == frameBytes;
        }
    }
    std::fclose(file);
    return ok;
}

bool LoadRawFrame(int32_t n, uint8_t* destination) {
    // A buffer of unknown size gives capacity 0, which ReadRawFrame refuses, as it does one
    // smaller than a frame.
    return ReadRawFrame(n, destination, BoundPixels(destination, ScreenBytes() / 3) * 3);
}

namespace {

// What the loader thread hands back: its own picture and whether the archive was missing.
struct SlideshowLoad {
    std::vector<uint8_t> picture;
    bool decoded = false;
    bool archiveMissing = false;
};
// Belongs to the loader thread from its start until the join; the main thread must not touch it in
// between.
SlideshowLoad s_SlideshowLoad;

void SlideshowLoaderThread(int32_t n, SlideshowLoad* load) {
    FILE* file = OpenDataFile(BACKGROUND_ARCHIVE, "rb");
    if (file == nullptr) {
        // Only noted here; TakeSlideshowPicture reports it after the join.
        load->archiveMissing = true;
        return;
    }
    ArchiveItem item{};
    const uint64_t size = ArchiveFileSize(file);
    if (n >= 0 && !load->picture.empty() &&
        LocateArchiveItem(file, size, ARCHIVE_KIND_A, static_cast<uint32_t>(n), &item) &&
        std::fseek(file, static_cast<long>(item.start), SEEK_SET) == 0) {
        // The reader starts at the item, so its limit is the distance from there to the end of the
        // file.
        FileReader in{file, size - item.start};
        BackgroundSink out{load->picture.data()};
        DecodeRuns(in, out, load->picture.size() / 3);
        load->decoded = true;
    }
    std::fclose(file);
}

} // namespace

void StartSlideshowLoader(int32_t n) {
    // Must come first: a running loader still writes to s_SlideshowLoad, and assigning to a
    // joinable std::thread ends the program.
    JoinSlideshowLoader();
    s_SlideshowLoad = SlideshowLoad{};
    // The decoder writes whole pixels; what it does not reach keeps the last picture's bytes,
    // as the layer itself would.
    if (g_PictureA != nullptr) {
        // Copied before the thread starts, so the loader never reads the layer itself. Without
        // g_PictureA the picture stays empty and the loader decodes nothing.
        s_SlideshowLoad.picture.assign(g_PictureA, g_PictureA + ScreenBytes());
    }
    s_SlideshowLoader = std::thread(SlideshowLoaderThread, n, &s_SlideshowLoad);
}

bool TakeSlideshowPicture(uint8_t* destination) {
    if (!s_SlideshowLoader.joinable()) {
        return false;
    }
    s_SlideshowLoader.join();
    // Moved into a local so that the shared record is empty again on every path out, and the
    // pixels are freed on return.
    SlideshowLoad load = std::move(s_SlideshowLoad);
    s_SlideshowLoad = SlideshowLoad{};
    if (load.archiveMissing) {
        ReportArchiveOpenError(ERROR_BACKGROUND_ARCHIVE);
        return false;
    }
    // A picture made for another screen size is dropped, because the copy below takes its length
    // from the picture.
    if (!load.decoded || destination == nullptr || load.picture.size() != ScreenBytes()) {
        return false;
    }
    // Locked only for the copy, so nobody waits on the lock while the loader is being joined.
    StateLockGuard lock(g_StateLock);
    std::memcpy(destination, load.picture.data(), load.picture.size());
    return true;
}

void JoinSlideshowLoader() {
    if (s_SlideshowLoader.joinable()) {
        s_SlideshowLoader.join();
    }
    s_SlideshowLoad = SlideshowLoad{};
}

bool SlideshowLoaderPending() {
    // A thread that has finished stays joinable until it is joined, so this does not tell whether
    // decoding is still going on.
    return s_SlideshowLoader.joinable();
}

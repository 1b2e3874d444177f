#pragma once
// The picture readers: each opens its archive, finds the entry through the index, reads,
// decodes into layer buffers and closes. Nothing is cached.
//
// Background format: groups of a flag byte F and eight items, one per bit of F from bit 0;
// an item is three pixel bytes (B, G, R) followed, when its bit is set, by a big-endian
// 16-bit count c: the pixel is written c + 1 times, else once. Colour+alpha format (sprites,
// parts, name plates): the same with four bytes an item, three colour bytes and one alpha
// byte, which is written three times into the alpha buffer. Decoding stops when the picture
// is full or the stream ends; what is left of the picture keeps its former bytes.
#include <cstddef>
#include <cstdint>

// Error codes of the archive-open failure.
constexpr uint32_t ERROR_BACKGROUND_ARCHIVE = 0x18568700;
constexpr uint32_t ERROR_SPRITE_ARCHIVE = 0x18569501;
constexpr uint32_t ERROR_RAW_FRAME_ARCHIVE = 0x18947805;
constexpr uint32_t ERROR_NAME_PLATE_ARCHIVE = 0x28569509;

// Archives.
constexpr const char* BACKGROUND_ARCHIVE = "Data00.odn";
constexpr const char* RULE_ARCHIVE = "Data07.odn";
constexpr const char* SPRITE_ARCHIVE = "data01.odn";
constexpr const char* SPRITE_ARCHIVE_HIGH = "data05.odn";
constexpr const char* PARTS_ARCHIVE = "data08.odn";
constexpr const char* RAW_FRAME_ARCHIVE = "data05.odn";
// Sprite numbers from this one on are entry n - 1502 of SPRITE_ARCHIVE_HIGH.
constexpr int32_t SPRITE_HIGH_FIRST = 1502;

// Receives a compressed background entry; made by the first LoadBackgroundPicture.
constexpr size_t BACKGROUND_READ_BUFFER_BYTES = 1920000;
extern uint8_t* g_BackgroundReadBuffer;

// Decoders over bytes in memory; each returns the number of pixels written.
size_t DecodeBackgroundPicture(const uint8_t* stream, size_t size, uint8_t* destination,
                               size_t pixels);
size_t DecodeColourAlphaPicture(const uint8_t* stream, size_t size, uint8_t* colour, uint8_t* alpha,
                                size_t pixels);

// Background `n` of "Data00.odn" (which 0) or rule picture n of "Data07.odn" (which 1) into
// a full-screen buffer. False when the archive is missing (error box, g_QuitRequest) or the
// entry cannot be read; the destination then keeps its bytes.
bool LoadBackgroundPicture(uint8_t* destination, int32_t which, int32_t n);
// Picture n at width x height into colour and alpha buffers.
void LoadSpritePicture(int32_t n, uint8_t* colour, uint8_t* alpha, int32_t width, int32_t height);
void LoadPartsPicture(int32_t n, uint8_t* colour, uint8_t* alpha, int32_t width, int32_t height);
// Entry n of the archive named by g_NameArchive at the size of g_NamePlateRect.
void LoadNamePlatePicture(int32_t n, uint8_t* colour, uint8_t* alpha);
// Raw frame n of "data05.odn": W x H x 3 bytes at n x W x H x 3. False when the archive is
// missing (error box) or the file holds less than the whole frame (nothing is written).
bool LoadRawFrame(int32_t n, uint8_t* destination);
// The same into a buffer of the caller's own of `capacity` bytes (at least W x H x 3).
bool ReadRawFrame(int32_t n, uint8_t* destination, size_t capacity);

// The slideshow's loader: a thread that decodes background n of "Data00.odn" into a buffer
// of its own (never a layer the compositor reads), reading the file until the picture is full
// or the file ends (the next entry is not needed), without the lock.
void StartSlideshowLoader(int32_t n);
// Main thread: waits for the loader and copies its picture into `destination` (W x H x 3
// bytes) under the lock; true when a picture was copied. A missing archive is reported here
// (the error box belongs to the main thread).
bool TakeSlideshowPicture(uint8_t* destination);
// Waits for the running loader to end and drops its picture.
void JoinSlideshowLoader();
// A loader has been started and its picture not taken or dropped yet.
bool SlideshowLoaderPending();

/*
 * Allocates, resets and frees the pixel buffers that the renderer draws from and into, and tells
 * how long the block behind a pointer is. CreateLayerBuffers picks one of two screen sizes,
 * derives the byte sizes from it and then walks a table that pairs a global pointer with a size
 * class; DestroyLayerBuffers walks the same table. Vectors private to this code own the memory,
 * and the globals are views of them. The render thread starts once the table's buffers exist and
 * stops before they are freed. A separate atomic remembers which picture the background buffer
 * holds.
 */
#include "render/layers.h"

#include <atomic>
#include <vector>

#include "archive/pictures.h"
#include "input/window_buttons.h"
#include "render/chara_layers.h"
#include "render/compose.h"
#include "render/effects.h"
#include "render/layout.h"
#include "render/render_thread.h"
#include "screens/confirm_box.h"
#include "shell/game_state.h"
#include "text/full_log.h"
#include "text/name_plate.h"

int32_t g_LayerWidth = LAYER_MAX_WIDTH;
int32_t g_LayerHeight = LAYER_MAX_HEIGHT;
size_t g_LayerBytes = 0;
size_t g_WideLayerBytes = 0;

uint8_t* g_BackgroundBuffer = nullptr;
uint8_t* g_SystemImage = nullptr;
uint8_t* g_OverlayImage = nullptr;
uint8_t* g_SystemMask = nullptr;
uint8_t* g_DibBits = nullptr;
uint8_t* g_NameAtlasImage = nullptr;
uint8_t* g_NameAtlasMask = nullptr;
uint8_t* g_OverlayMask = nullptr;
uint8_t* g_TextImage = nullptr;
uint8_t* g_ThumbImage = nullptr;
uint8_t* g_ThumbMask = nullptr;
uint8_t* g_PictureA = nullptr;
uint8_t* g_PictureAMask = nullptr;
uint8_t* g_PictureB = nullptr;
uint8_t* g_PictureBMask = nullptr;
uint8_t* g_TextMask = nullptr;
uint8_t* g_ReadBuffer = nullptr;
uint8_t* g_FrameBuffer = nullptr;
uint8_t* g_RuleMask = nullptr;
uint8_t* g_DialogImage = nullptr;

uint8_t* g_SpareScreens[SPARE_SCREEN_COUNT] = {};
uint8_t* g_FreeSpriteImage = nullptr;
uint8_t* g_FreeSpriteMask = nullptr;
size_t g_FreeSpriteBytes = 0;

namespace {

// SIZE_SCREEN_BARE leaves out the spare bytes that SIZE_SCREEN has: at 800 x 600 it is 1,440,000
// bytes against 1,440,008.
enum LayerSize { SIZE_SCREEN, SIZE_SCREEN_BARE, SIZE_WIDE, SIZE_TEXT };

struct LayerEntry {
    // The address of the global, not its value, so that the loops can both set it and null it.
    uint8_t** pointer;
    LayerSize size;
};

// In the order they are made.
const LayerEntry LAYER_TABLE[] = {
    {&g_BackgroundBuffer, SIZE_SCREEN}, {&g_SystemImage, SIZE_SCREEN},
    {&g_OverlayImage, SIZE_SCREEN},     {&g_SystemMask, SIZE_SCREEN},
    {&g_DibBits, SIZE_SCREEN_BARE},     {&g_NameAtlasImage, SIZE_SCREEN},
    {&g_NameAtlasMask, SIZE_SCREEN},    {&g_OverlayMask, SIZE_WIDE},
    {&g_TextImage, SIZE_TEXT},          {&g_ThumbImage, SIZE_SCREEN},
    {&g_ThumbMask, SIZE_SCREEN},        {&g_PictureA, SIZE_SCREEN},
    {&g_PictureAMask, SIZE_SCREEN},     {&g_PictureB, SIZE_SCREEN},
    {&g_PictureBMask, SIZE_SCREEN},     {&g_TextMask, SIZE_TEXT},
    {&g_ReadBuffer, SIZE_WIDE},         {&g_FrameBuffer, SIZE_SCREEN},
    {&g_RuleMask, SIZE_SCREEN},
};
constexpr size_t LAYER_COUNT = sizeof LAYER_TABLE / sizeof LAYER_TABLE[0];

// Store i owns the block that LAYER_TABLE[i].pointer views, so both are walked with the same
// index.
std::vector<uint8_t> s_LayerStore[LAYER_COUNT];
std::vector<uint8_t> s_DialogStore;
std::vector<uint8_t> s_SpareStore[SPARE_SCREEN_COUNT];
std::vector<uint8_t> s_FreeSpriteImageStore;
std::vector<uint8_t> s_FreeSpriteMaskStore;
const uint8_t* s_BorrowedBuffer = nullptr;
size_t s_BorrowedBytes = 0;

size_t BytesOf(LayerSize size) {
    switch (size) {
    case SIZE_SCREEN:
        return g_LayerBytes;
    case SIZE_SCREEN_BARE:
        return ScreenBytes();
    case SIZE_WIDE:
        return g_WideLayerBytes;
    case SIZE_TEXT:
        return TEXT_LAYER_BYTES;
    }
    return 0;
}

// A new zero-filled block of `bytes` in place of the store's old one (which is released, so a
// smaller size never leaves a larger block behind); null for 0 bytes.
uint8_t* Make(std::vector<uint8_t>& store, size_t bytes) {
    store = std::vector<uint8_t>(bytes, 0);
    return bytes == 0 ? nullptr : store.data();
}

// Swapping with an empty temporary gives the memory back at once; clear() would keep the capacity.
void Free(std::vector<uint8_t>& store, uint8_t** pointer) {
    std::vector<uint8_t>().swap(store);
    *pointer = nullptr;
}

} // namespace

// Works from the width and height, which DestroyLayerBuffers leaves set, so the result is not 0
// after the buffers are gone.
size_t ScreenBytes() {
    return static_cast<size_t>(g_LayerWidth) * static_cast<size_t>(g_LayerHeight) * 3;
}

// For the stores held here only the start address of a block matches; a pointer into its middle
// does not.
size_t KnownBufferBytes(const uint8_t* buffer) {
    if (buffer == nullptr) {
        return 0;
    }
    // The size of the block the pointer starts, found by the store that holds it (a layer
    // pointer that a test points elsewhere is not its layer).
    auto holds = [buffer](const std::vector<uint8_t>& store) {
        return !store.empty() && store.data() == buffer;
    };
    for (const std::vector<uint8_t>& store : s_LayerStore) {
        if (holds(store)) {
            return store.size();
        }
    }
    for (const std::vector<uint8_t>& store : s_SpareStore) {
        if (holds(store)) {
            return store.size();
        }
    }
    for (const std::vector<uint8_t>* store :
         {&s_DialogStore, &s_FreeSpriteImageStore, &s_FreeSpriteMaskStore}) {
        if (holds(*store)) {
            return store->size();
        }
    }
    if (const size_t chara = CharaLayerBufferBytes(buffer); chara != 0) {
        return chara;
    }
    if (const size_t own = NamePlateBufferBytes(buffer); own != 0) {
        return own;
    }
    if (const size_t own = FullLogBufferBytes(buffer); own != 0) {
        return own;
    }
    // An image and its mask share one size, so either pointer gives the same answer.
    if (buffer == g_OverlayPictureImage || buffer == g_OverlayPictureMask) {
        return g_OverlayPictureBytes;
    }
    if (buffer == g_WindowImage || buffer == g_WindowMask) {
        return g_WindowPictureBytes;
    }
    return buffer == s_BorrowedBuffer ? s_BorrowedBytes : 0;
}

void SetBorrowedBufferForTest(const uint8_t* buffer, size_t bytes) {
    s_BorrowedBuffer = buffer;
    s_BorrowedBytes = buffer == nullptr ? 0 : bytes;
}

namespace {
// The picture as a value from 0 to 2^32 - 1, or -1 while the buffer holds no known picture.
constexpr int64_t NO_BACKGROUND_PICTURE = -1;
// Wider than the 32-bit picture number so that the empty state stays apart from every picture:
// picture -1 is kept as 4,294,967,295, which is not NO_BACKGROUND_PICTURE.
std::atomic<int64_t> s_BackgroundPicture{NO_BACKGROUND_PICTURE};
} // namespace

void NoteBackgroundPicture(int32_t picture) {
    // Relaxed order keeps the number itself whole between threads but does not order the pixel
    // writes around it.
    s_BackgroundPicture.store(static_cast<uint32_t>(picture), std::memory_order_relaxed);
}
void ForgetBackgroundPicture() {
    s_BackgroundPicture.store(NO_BACKGROUND_PICTURE, std::memory_order_relaxed);
}
bool BackgroundHoldsPicture(int32_t picture) {
    return s_BackgroundPicture.load(std::memory_order_relaxed) == static_cast<uint32_t>(picture);
}

bool CreateLayerBuffers() {
    // The height follows from the width alone: 640 gives 640 x 480, and any other width gives 800
    // x 600.
    g_LayerWidth = g_ScreenWidth == LAYER_SMALL_WIDTH ? LAYER_SMALL_WIDTH : LAYER_MAX_WIDTH;
    g_LayerHeight = g_ScreenWidth == LAYER_SMALL_WIDTH ? LAYER_SMALL_HEIGHT : LAYER_MAX_HEIGHT;
    ApplyLayoutConstants(g_LayerWidth);
    // Both sizes must be set before the loop below, because BytesOf reads them for the table
    // entries.
    g_LayerBytes = LayerBytes(g_LayerWidth, g_LayerHeight);
    g_WideLayerBytes = WideLayerBytes(g_LayerWidth, g_LayerHeight);
    for (size_t i = 0; i < LAYER_COUNT; ++i) {
        *LAYER_TABLE[i].pointer = Make(s_LayerStore[i], BytesOf(LAYER_TABLE[i].size));
    }
    // The new background buffer is all zero, so a picture noted for an earlier one must not count
    // as loaded.
    ForgetBackgroundPicture();
    StartRenderThread();
    g_DialogImage = Make(s_DialogStore, g_LayerBytes);
    AllocConfirmBox(); // loads its art into g_DialogImage
    return true;
}

bool DestroyLayerBuffers() {
    StopRenderThread();
    // A slideshow loader may still be writing g_PictureA.
    JoinSlideshowLoader();
    for (size_t i = 0; i < LAYER_COUNT; ++i) {
        Free(s_LayerStore[i], LAYER_TABLE[i].pointer);
    }
    for (int i = 0; i < SPARE_SCREEN_COUNT; ++i) {
        Free(s_SpareStore[i], &g_SpareScreens[i]);
    }
    Free(s_FreeSpriteImageStore, &g_FreeSpriteImage);
    Free(s_FreeSpriteMaskStore, &g_FreeSpriteMask);
    g_FreeSpriteBytes = 0;
    FreeConfirmBox();
    Free(s_DialogStore, &g_DialogImage);
    g_LayerBytes = 0;
    g_WideLayerBytes = 0;
    return true;
}

// These four bytes are the bottom-left pixel and the blue byte of its right neighbour; the rest of
// the frame stays as it was.
void ClearFrameBufferHead() {
    if (g_FrameBuffer != nullptr) {
        g_FrameBuffer[0] = 0;
        g_FrameBuffer[1] = 0;
        g_FrameBuffer[2] = 0;
        g_FrameBuffer[3] = 0;
    }
}

bool AllocateSpareScreens() {
    for (int i = 0; i < SPARE_SCREEN_COUNT; ++i) {
        // Each slot is tested on its own, so a second call leaves existing screens and their
        // pixels untouched.
        if (g_SpareScreens[i] == nullptr) {
            g_SpareScreens[i] = Make(s_SpareStore[i], SPARE_SCREEN_BYTES);
        }
    }
    return true;
}

bool AllocateFreeSpriteBuffers(int32_t width, int32_t height) {
    // Held to the end, so that a thread which takes the same lock sees pointers, byte count and
    // record change together.
    StateLockGuard lock(g_StateLock);
    // Clamping before the multiplication bounds the block at 4096 x 4096 x 3 = 50,331,648 bytes; a
    // negative side becomes 0, which makes both pointers null.
    width = width < 0 ? 0 : (width > FREE_SPRITE_MAX_SIDE ? FREE_SPRITE_MAX_SIDE : width);
    height = height < 0 ? 0 : (height > FREE_SPRITE_MAX_SIDE ? FREE_SPRITE_MAX_SIDE : height);
    g_FreeSpriteBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    g_FreeSpriteImage = Make(s_FreeSpriteImageStore, g_FreeSpriteBytes);
    g_FreeSpriteMask = Make(s_FreeSpriteMaskStore, g_FreeSpriteBytes);
    // The record gets the clamped sides, so it agrees with the block: a request for 5000 x 100 is
    // stored as 4096 x 100, with 1,228,800 bytes in each buffer.
    g_EffectParams[FREE_SPRITE_PARAM].p4 = width;
    g_EffectParams[FREE_SPRITE_PARAM].p5 = height;
    return true;
}

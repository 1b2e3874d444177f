#pragma once
// The full-screen layer buffers: 24-bit B, G, R pixels, rows bottom-up (buffer row 0 is the
// bottom line of the screen), W x 3 bytes a row with no padding. A mask has the same shape
// and holds a coverage 0..255 in each of a pixel's three bytes. The buffers are made once by
// CreateLayerBuffers and kept until DestroyLayerBuffers; a pointer is null while its buffer
// does not exist.
#include <cstddef>
#include <cstdint>

// Screen sizes of the two layouts.
constexpr int32_t LAYER_MAX_WIDTH = 800;
constexpr int32_t LAYER_MAX_HEIGHT = 600;
constexpr int32_t LAYER_SMALL_WIDTH = 640;
constexpr int32_t LAYER_SMALL_HEIGHT = 480;

// Spare bytes behind every full-screen layer.
constexpr size_t LAYER_SPARE_BYTES = 8;
// A full-screen layer of w x h pixels: w x h x 3 + 8 bytes.
constexpr size_t LayerBytes(int32_t width, int32_t height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 3 + LAYER_SPARE_BYTES;
}
// g_OverlayMask and g_ReadBuffer: w x h x 4 + 10,000 bytes.
constexpr size_t WideLayerBytes(int32_t width, int32_t height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4 + 10000;
}
constexpr size_t LAYER_BYTES_800 = LayerBytes(800, 600);          // 1,440,008
constexpr size_t LAYER_BYTES_640 = LayerBytes(640, 480);          // 921,608
constexpr size_t WIDE_LAYER_BYTES_800 = WideLayerBytes(800, 600); // 1,930,000
constexpr size_t WIDE_LAYER_BYTES_640 = WideLayerBytes(640, 480); // 1,238,800

// The message text layers: 880 x 160 pixels whatever the screen size.
constexpr int32_t TEXT_LAYER_WIDTH = 880;
constexpr int32_t TEXT_LAYER_HEIGHT = 160;
constexpr size_t TEXT_LAYER_BYTES = LayerBytes(TEXT_LAYER_WIDTH, TEXT_LAYER_HEIGHT); // 422,408

// The spare screens of "SetSpriteEx": eight of 800 x 600 x 3 bytes whatever the screen size.
constexpr int SPARE_SCREEN_COUNT = 8;
constexpr size_t SPARE_SCREEN_BYTES = 1440000;

// Copies of the screen size that every blit uses (set by CreateLayerBuffers).
extern int32_t g_LayerWidth;
extern int32_t g_LayerHeight;
// Size in bytes of each buffer below (0 while it does not exist): g_LayerBytes for the
// full-screen layers, g_WideLayerBytes for g_OverlayMask and g_ReadBuffer.
extern size_t g_LayerBytes;
extern size_t g_WideLayerBytes;
// Pixel bytes of one full screen (W x H x 3).
size_t ScreenBytes();

// In the order CreateLayerBuffers makes them. Full-screen layers are LayerBytes(W, H) unless
// noted.
extern uint8_t* g_BackgroundBuffer; // the current background
extern uint8_t* g_SystemImage;      // the interface atlas: window, buttons, parts, digits, icons
extern uint8_t* g_OverlayImage;     // full-screen overlay and incoming picture of transitions
extern uint8_t* g_SystemMask;       // mask of g_SystemImage
extern uint8_t* g_DibBits;          // W x H x 3: the picture handed to thumbnails and presenting
extern uint8_t* g_NameAtlasImage;   // name-plate atlas
extern uint8_t* g_NameAtlasMask;    // its mask
extern uint8_t* g_OverlayMask;      // WideLayerBytes: overlay mask, wipe mask, effect scratch
extern uint8_t* g_TextImage;        // TEXT_LAYER_BYTES: colour of the message text
extern uint8_t* g_ThumbImage;       // thumbnail and option picture
extern uint8_t* g_ThumbMask;        // its mask
extern uint8_t* g_PictureA;         // picture buffer (slideshow, parts-animation draw slot 3)
extern uint8_t* g_PictureAMask;     // its mask
extern uint8_t* g_PictureB;         // picture buffer (parts-animation draw slot 4)
extern uint8_t* g_PictureBMask;     // its mask
extern uint8_t* g_TextMask;         // TEXT_LAYER_BYTES: glyph coverage of the message text
extern uint8_t* g_ReadBuffer;       // WideLayerBytes: compressed picture entries
extern uint8_t* g_FrameBuffer;      // the composition target
extern uint8_t* g_RuleMask;         // grey rule picture of the rule-mask fades
extern uint8_t* g_DialogImage;      // the confirmation-box art (made after the render thread)

// The background picture g_BackgroundBuffer holds as loaded. Whatever else writes the buffer
// (a picture taken over from another buffer, a composed frame, a clear) forgets it, and so
// do the buffers' creation and every game reset; a forgotten picture is reloaded when shown.
void NoteBackgroundPicture(int32_t picture);
void ForgetBackgroundPicture();
bool BackgroundHoldsPicture(int32_t picture);

// Spare screens (null until AllocateSpareScreens).
extern uint8_t* g_SpareScreens[SPARE_SCREEN_COUNT];

// The free sprite: width x height x 3 bytes each (null until AllocateFreeSpriteBuffers).
extern uint8_t* g_FreeSpriteImage;
extern uint8_t* g_FreeSpriteMask;
extern size_t g_FreeSpriteBytes;
// The free-sprite record: parameter record 2 of g_EffectParams.
constexpr int FREE_SPRITE_PARAM = 2;
// Largest width or height the free sprite accepts; larger values are clamped to it.
constexpr int32_t FREE_SPRITE_MAX_SIDE = 4096;

// Sets g_LayerWidth/g_LayerHeight from g_ScreenWidth/g_ScreenHeight and the layout constants,
// makes every buffer zero-filled, starts the render thread and loads the confirmation-box
// art. Returns true.
bool CreateLayerBuffers();
// Stops the render thread (stop flag, then join) and frees every buffer of this file.
// Returns true.
bool DestroyLayerBuffers();
// Writes zero into the first four bytes of g_FrameBuffer.
void ClearFrameBufferHead();
// Eight 1,440,000-byte buffers for "SetSpriteEx" (kept when they exist already). Returns true.
bool AllocateSpareScreens();
// The free-sprite image and mask at width x height (each clamped to 0..FREE_SPRITE_MAX_SIDE),
// replacing and releasing earlier ones (both null when the size is 0); stores the size into
// the free-sprite record (g_EffectParams[2] p4, p5), under the state lock. Returns true.
bool AllocateFreeSpriteBuffers(int32_t width, int32_t height);

// Size in bytes of a buffer that the picture loaders may write: a layer, a spare screen, the
// free sprite or the overlay picture. 0 for a null pointer or any other pointer. The loaders
// write at most this many bytes, so they write nothing into a buffer of size 0 or into one
// this list does not hold.
size_t KnownBufferBytes(const uint8_t* buffer);
// Test seam: one buffer of the caller's own (standing in for a layer) that KnownBufferBytes
// reports as `bytes` long; null forgets it.
void SetBorrowedBufferForTest(const uint8_t* buffer, size_t bytes);

// Byte offset of screen pixel (x, y), y counted from the top, in a W x H layer.
inline size_t PixelOffset(int32_t x, int32_t y) {
    return (static_cast<size_t>(g_LayerHeight - 1 - y) * static_cast<size_t>(g_LayerWidth) +
            static_cast<size_t>(x)) *
           3;
}

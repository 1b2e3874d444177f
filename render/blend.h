#pragma once
// The blend primitives: every layer reaches g_FrameBuffer through them. Each works on a run
// of bytes whose length is a positive multiple of 8 and treats every byte alike. For a
// destination byte d, a source byte s and a factor f, one step is
//     w = ((s - d) * f) mod 65536,   d' = (d + (w >> 8)) mod 256   (logical shift),
// which for 0 <= f <= 256 is d + floor((s - d) * f / 256). Levels outside 0..256 go through
// the same 16-bit wrap-around arithmetic.
#include <cstddef>
#include <cstdint>

constexpr int32_t BLEND_OK = 0;
constexpr int32_t BLEND_NO_MMX = -1;
constexpr int32_t BLEND_BAD_COUNT = -2;

// d' = step(s, d, level).
int32_t BlendAlpha(uint8_t* destination, const uint8_t* source, int32_t count, int32_t level);
// t = step(s, d, m), then d' = step(t, d, level).
int32_t BlendMasked(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t count,
                    int32_t level);
// As BlendMasked, with 96 added to the first product (saturating at 65535) before the shift.
int32_t BlendMaskedRounded(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                           int32_t count, int32_t level);

// Draws the rectangle (x, y, width, height) of a W x H layer (g_LayerWidth x g_LayerHeight,
// y from the top) from the same-size rectangle at (sourceX, sourceY) of a full-screen source
// and its mask: one BlendMasked call per row, top row first. A width that is not a multiple
// of 8 pixels draws nothing (-2). Rows whose destination or source bytes fall outside a
// W x H x 3 buffer are not drawn. Returns the last primitive's result (0 when no row ran).
int32_t BlendRect(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t x,
                  int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                  int32_t level);
// As BlendRect, one BlendMaskedRounded call per row.
int32_t BlendRectRounded(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                         int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                         int32_t sourceY, int32_t level);

// The implementations behind the primitives. The scalar one is the reference; the vector
// ones must give the same bytes. Each takes a count that is a multiple of 8.
enum BlendVariant { BLEND_SCALAR = 0, BLEND_SSE2 = 1, BLEND_AVX2 = 2 };
bool BlendVariantAvailable(BlendVariant variant);
// The variant in use: the best available one unless a test chose another.
BlendVariant BlendCurrentVariant();
// Test switch: use this variant (ignored when it is not available).
void BlendSelectVariant(BlendVariant variant);

void BlendAlphaScalar(uint8_t* d, const uint8_t* s, size_t count, int32_t level);
void BlendMaskedScalar(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count, int32_t level);
void BlendMaskedRoundedScalar(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count,
                              int32_t level);
void BlendAlphaSse2(uint8_t* d, const uint8_t* s, size_t count, int32_t level);
void BlendMaskedSse2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count, int32_t level);
void BlendMaskedRoundedSse2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count,
                            int32_t level);
void BlendAlphaAvx2(uint8_t* d, const uint8_t* s, size_t count, int32_t level);
void BlendMaskedAvx2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count, int32_t level);
void BlendMaskedRoundedAvx2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count,
                            int32_t level);

// The blend primitives: the count and processor checks, and the choice of implementation.
#include "render/blend.h"

#include <algorithm>

#include "render/cpu.h"
#include "render/layers.h"

namespace {

struct BlendTable {
    void (*alpha)(uint8_t*, const uint8_t*, size_t, int32_t);
    void (*masked)(uint8_t*, const uint8_t*, const uint8_t*, size_t, int32_t);
    void (*maskedRounded)(uint8_t*, const uint8_t*, const uint8_t*, size_t, int32_t);
};

constexpr BlendTable BLEND_TABLES[] = {
    {BlendAlphaScalar, BlendMaskedScalar, BlendMaskedRoundedScalar},
    {BlendAlphaSse2, BlendMaskedSse2, BlendMaskedRoundedSse2},
    {BlendAlphaAvx2, BlendMaskedAvx2, BlendMaskedRoundedAvx2},
};

BlendVariant BestVariant() {
    return __builtin_cpu_supports("avx2") ? BLEND_AVX2 : BLEND_SSE2;
}

// Chosen once; a test may switch it.
BlendVariant s_Variant = BestVariant();

inline bool CountIsValid(int32_t count) {
    return count > 0 && (count & 7) == 0;
}

} // namespace

bool BlendVariantAvailable(BlendVariant variant) {
    switch (variant) {
    case BLEND_SCALAR:
    case BLEND_SSE2:
        return true;
    case BLEND_AVX2:
        return __builtin_cpu_supports("avx2");
    }
    return false;
}

BlendVariant BlendCurrentVariant() {
    return s_Variant;
}

void BlendSelectVariant(BlendVariant variant) {
    if (BlendVariantAvailable(variant)) {
        s_Variant = variant;
    }
}

int32_t BlendAlpha(uint8_t* destination, const uint8_t* source, int32_t count, int32_t level) {
    if (!(g_CpuFeatures & CPU_FEATURE_MMX)) {
        return BLEND_NO_MMX;
    }
    if (!CountIsValid(count)) {
        return BLEND_BAD_COUNT;
    }
    BLEND_TABLES[s_Variant].alpha(destination, source, static_cast<size_t>(count), level);
    return BLEND_OK;
}

int32_t BlendMasked(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t count,
                    int32_t level) {
    if (!(g_CpuFeatures & CPU_FEATURE_MMX)) {
        return BLEND_NO_MMX;
    }
    if (!CountIsValid(count)) {
        return BLEND_BAD_COUNT;
    }
    BLEND_TABLES[s_Variant].masked(destination, source, mask, static_cast<size_t>(count), level);
    return BLEND_OK;
}

int32_t BlendMaskedRounded(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                           int32_t count, int32_t level) {
    if (!(g_CpuFeatures & CPU_FEATURE_MMX)) {
        return BLEND_NO_MMX;
    }
    if (!CountIsValid(count)) {
        return BLEND_BAD_COUNT;
    }
    BLEND_TABLES[s_Variant].maskedRounded(destination, source, mask, static_cast<size_t>(count),
                                          level);
    return BLEND_OK;
}

namespace {

// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

// Narrows [*first, *end) to the rows r whose run of `span` pixels starting at pixel
// `start - r * w` lies inside a w x h buffer: 0 <= start - r * w <= w * h - span.
void ClipRows(int64_t start, int64_t span, int64_t w, int64_t h, int64_t* first, int64_t* end) {
    *first = std::max(*first, CeilDiv(start - (w * h - span), w));
    *end = std::min(*end, FloorDiv(start, w) + 1);
}

using MaskedPrimitive = int32_t (*)(uint8_t*, const uint8_t*, const uint8_t*, int32_t, int32_t);

int32_t BlendRectWith(MaskedPrimitive primitive, uint8_t* destination, const uint8_t* source,
                      const uint8_t* mask, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t sourceX, int32_t sourceY, int32_t level) {
    const int64_t w = g_LayerWidth;
    const int64_t h = g_LayerHeight;
    const int64_t rowBytes = static_cast<int64_t>(width) * 3;
    if (rowBytes <= 0 || rowBytes > INT32_MAX) {
        return BLEND_BAD_COUNT;
    }
    if (w <= 0 || h <= 0) {
        return BLEND_OK;
    }
    // Only the rows whose destination and source runs both lie inside a full-screen buffer
    // are drawn; they form one range, found once so that a huge height costs nothing.
    const int64_t to0 = (h - 1 - static_cast<int64_t>(y)) * w + x;
    const int64_t from0 = (h - 1 - static_cast<int64_t>(sourceY)) * w + sourceX;
    int64_t first = 0;
    int64_t end = height;
    ClipRows(to0, width, w, h, &first, &end);
    ClipRows(from0, width, w, h, &first, &end);
    int32_t result = BLEND_OK;
    // Whole rows lie back to back in both buffers: one run over all of them (the primitives
    // treat every byte alike, so the bytes are the same).
    if (width == w && x == 0 && sourceX == 0 && end - first > 1 &&
        (end - first) * rowBytes <= INT32_MAX) {
        const int64_t last = end - 1;
        return primitive(destination + (to0 - last * w) * 3, source + (from0 - last * w) * 3,
                         mask + (from0 - last * w) * 3,
                         static_cast<int32_t>((end - first) * rowBytes), level);
    }
    for (int64_t r = first; r < end; ++r) {
        const int64_t to = (to0 - r * w) * 3;
        const int64_t from = (from0 - r * w) * 3;
        result = primitive(destination + to, source + from, mask + from,
                           static_cast<int32_t>(rowBytes), level);
        if (result != BLEND_OK) {
            return result;
        }
    }
    return result;
}

} // namespace

int32_t BlendRect(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t x,
                  int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                  int32_t level) {
    return BlendRectWith(BlendMasked, destination, source, mask, x, y, width, height, sourceX,
                         sourceY, level);
}

int32_t BlendRectRounded(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                         int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                         int32_t sourceY, int32_t level) {
    return BlendRectWith(BlendMaskedRounded, destination, source, mask, x, y, width, height,
                         sourceX, sourceY, level);
}

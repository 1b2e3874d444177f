// The blend primitives: the count and processor checks, and the choice of implementation.
#include "render/blend.h"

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

int32_t BlendRect(uint8_t* destination, const uint8_t* source, const uint8_t* mask, int32_t x,
                  int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                  int32_t level) {
    const int64_t w = g_LayerWidth;
    const int64_t h = g_LayerHeight;
    const int64_t screenBytes = w * h * 3;
    const int64_t rowBytes = static_cast<int64_t>(width) * 3;
    if (rowBytes <= 0 || rowBytes > INT32_MAX) {
        return BLEND_BAD_COUNT;
    }
    int32_t result = BLEND_OK;
    for (int32_t r = 0; r < height; ++r) {
        const int64_t to = ((h - 1 - (static_cast<int64_t>(y) + r)) * w + x) * 3;
        const int64_t from = ((h - 1 - (static_cast<int64_t>(sourceY) + r)) * w + sourceX) * 3;
        // A row that would reach outside a full-screen buffer is left out.
        if (to < 0 || to + rowBytes > screenBytes || from < 0 || from + rowBytes > screenBytes) {
            continue;
        }
        result = BlendMasked(destination + to, source + from, mask + from,
                             static_cast<int32_t>(rowBytes), level);
        if (result != BLEND_OK) {
            return result;
        }
    }
    return result;
}

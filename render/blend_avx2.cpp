// AVX2 blends: 32 bytes a step in 16-bit lanes, the same arithmetic as the reference.
// Compiled for AVX2 here only; the dispatcher calls them when the processor has it.
#include <immintrin.h>

#include "render/blend.h"
#include "render/blend_step.h"

// clang ignores GCC's target pragma: it takes the attribute on every function instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace blend_avx2 {

using Vec = __m256i;
constexpr size_t LANE_BYTES = 32;
inline Vec Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const Vec*>(p));
}
inline void Store(uint8_t* p, Vec v) {
    _mm256_storeu_si256(reinterpret_cast<Vec*>(p), v);
}
inline Vec Zero() {
    return _mm256_setzero_si256();
}
inline Vec Set16(int16_t v) {
    return _mm256_set1_epi16(v);
}
// Unpacking and packing both work inside each 128-bit half, so the byte order comes back.
inline Vec UnpackLo(Vec a, Vec b) {
    return _mm256_unpacklo_epi8(a, b);
}
inline Vec UnpackHi(Vec a, Vec b) {
    return _mm256_unpackhi_epi8(a, b);
}
inline Vec PackUs16(Vec a, Vec b) {
    return _mm256_packus_epi16(a, b);
}
inline Vec Shift8(Vec a) {
    return _mm256_srli_epi16(a, 8);
}
inline Vec Add8(Vec a, Vec b) {
    return _mm256_add_epi8(a, b);
}
inline Vec Add16(Vec a, Vec b) {
    return _mm256_add_epi16(a, b);
}
inline Vec Sub16(Vec a, Vec b) {
    return _mm256_sub_epi16(a, b);
}
inline Vec Mul16(Vec a, Vec b) {
    return _mm256_mullo_epi16(a, b);
}
inline Vec And(Vec a, Vec b) {
    return _mm256_and_si256(a, b);
}
inline Vec AddSat16(Vec a, Vec b) {
    return _mm256_adds_epu16(a, b);
}

#include "render/blend_kernel.inc"

} // namespace blend_avx2

void BlendAlphaAvx2(uint8_t* d, const uint8_t* s, size_t count, int32_t level) {
    blend_avx2::BlendRun<false, false>(d, s, nullptr, count, level);
}

void BlendMaskedAvx2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count, int32_t level) {
    blend_avx2::BlendRun<false, true>(d, s, m, count, level);
}

void BlendMaskedRoundedAvx2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count,
                            int32_t level) {
    blend_avx2::BlendRun<true, true>(d, s, m, count, level);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

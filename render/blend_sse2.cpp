// SSE2 blends: 16 bytes a step in 16-bit lanes, the same arithmetic as the reference.
#include <emmintrin.h>

#include "render/blend.h"
#include "render/blend_step.h"

namespace blend_sse2 {

using Vec = __m128i;
constexpr size_t LANE_BYTES = 16;
// Takes an address of any alignment, so callers may start a run at any byte of a row.
inline Vec Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const Vec*>(p));
}
inline void Store(uint8_t* p, Vec v) {
    _mm_storeu_si128(reinterpret_cast<Vec*>(p), v);
}
inline Vec Zero() {
    return _mm_setzero_si128();
}
inline Vec Set16(int16_t v) {
    return _mm_set1_epi16(v);
}
inline Vec UnpackLo(Vec a, Vec b) {
    return _mm_unpacklo_epi8(a, b);
}
inline Vec UnpackHi(Vec a, Vec b) {
    return _mm_unpackhi_epi8(a, b);
}
// Words are read as signed and held to 0..255, with a filling the low half. Only words already in
// 0..255 come through unchanged.
inline Vec PackUs16(Vec a, Vec b) {
    return _mm_packus_epi16(a, b);
}
// The shift must be logical: 0xFF00 gives 255, where an arithmetic shift would give -1, which
// PackUs16 turns into 0.
inline Vec Shift8(Vec a) {
    return _mm_srli_epi16(a, 8);
}
inline Vec Add8(Vec a, Vec b) {
    return _mm_add_epi8(a, b);
}
inline Vec Add16(Vec a, Vec b) {
    return _mm_add_epi16(a, b);
}
inline Vec Sub16(Vec a, Vec b) {
    return _mm_sub_epi16(a, b);
}
// Keeps the low 16 bits of the product, which is the mod 65536 of the step and is the same for
// signed and unsigned words.
inline Vec Mul16(Vec a, Vec b) {
    return _mm_mullo_epi16(a, b);
}
inline Vec And(Vec a, Vec b) {
    return _mm_and_si128(a, b);
}
inline Vec AddSat16(Vec a, Vec b) {
    return _mm_adds_epu16(a, b);
}

#include "render/blend_kernel.inc"

} // namespace blend_sse2

void BlendAlphaSse2(uint8_t* d, const uint8_t* s, size_t count, int32_t level) {
    // The second template argument is true just for the masked blends, so no mask is passed here.
    blend_sse2::BlendRun<false, false>(d, s, nullptr, count, level);
}

void BlendMaskedSse2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count, int32_t level) {
    blend_sse2::BlendRun<false, true>(d, s, m, count, level);
}

void BlendMaskedRoundedSse2(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count,
                            int32_t level) {
    blend_sse2::BlendRun<true, true>(d, s, m, count, level);
}

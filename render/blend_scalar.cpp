// The reference blends: one byte at a time, exactly the 16-bit arithmetic of the primitives.
#include "render/blend.h"
#include "render/blend_step.h"

void BlendAlphaScalar(uint8_t* d, const uint8_t* s, size_t count, int32_t level) {
    // Only the low 16 bits of each product count, so cutting the level to 16 bits changes no
    // result: -1 becomes 65535 and gives the same w.
    const uint16_t f = static_cast<uint16_t>(level);
    for (size_t i = 0; i < count; ++i) {
        d[i] = BlendStep(s[i], d[i], f);
    }
}

void BlendMaskedScalar(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count,
                       int32_t level) {
    const uint16_t f = static_cast<uint16_t>(level);
    for (size_t i = 0; i < count; ++i) {
        // Both steps start from the old d. A mask byte of 255 stops just short of a copy: 255 over
        // 0 gives 65025 >> 8 = 254.
        const uint8_t t = BlendStep(s[i], d[i], m[i]);
        d[i] = BlendStep(t, d[i], f);
    }
}

void BlendMaskedRoundedScalar(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t count,
                              int32_t level) {
    const uint16_t f = static_cast<uint16_t>(level);
    for (size_t i = 0; i < count; ++i) {
        // The saturation shows when s - d is -1 and m is 1: w stays 65535 and t is d - 1, where a
        // wrap to 95 would leave d.
        const uint8_t t = BlendStepRounded(s[i], d[i], m[i]);
        d[i] = BlendStep(t, d[i], f);
    }
}

#pragma once
// One blend step on a byte, in the primitives' 16-bit word arithmetic.
#include <cstdint>

// w = ((s - d) * f) mod 65536; the result is (d + (w >> 8)) mod 256.
inline uint8_t BlendStep(uint8_t s, uint8_t d, uint16_t f) {
    const uint16_t w = static_cast<uint16_t>(static_cast<uint32_t>(s - d) * f);
    return static_cast<uint8_t>(d + (w >> 8));
}

// As BlendStep, with 96 added to w (saturating at 65535) before the shift.
inline uint8_t BlendStepRounded(uint8_t s, uint8_t d, uint16_t f) {
    uint32_t w = static_cast<uint16_t>(static_cast<uint32_t>(s - d) * f);
    w += 96;
    if (w > 65535) {
        w = 65535;
    }
    return static_cast<uint8_t>(d + (w >> 8));
}

#pragma once
// Every constant that the data formats leave to this engine. The engine's readers and the
// data kit's writers both include this header; nothing else defines these values.
#include <cstdint>

// "System.ini": both strings are XORed with this byte.
constexpr uint8_t SYSTEM_INI_XOR = 0x5D;

// Script images ("data02.odn", "data03.odn") and the screen-description file ("data06.odn"):
// byte i of the file is XORed with a value that depends on i alone.
constexpr uint8_t PositionScrambleByte(uint32_t i) {
    return static_cast<uint8_t>((i * 0x9Du + (i >> 8) * 0x3Bu + 0xA7u) & 0xFFu);
}

// Save files: the three one-byte masks.
constexpr uint8_t SAVE_MASK_1 = 0x6B;
constexpr uint8_t SAVE_MASK_2 = 0xC4;
constexpr uint8_t SAVE_MASK_3 = 0x39;

// Frame-sequence files: the index-position (32-bit), frame-count (16-bit) and frame-size
// (24-bit) masks.
constexpr uint32_t SEQUENCE_INDEX_POSITION_MASK = 0x5A3C96E1u;
constexpr uint16_t SEQUENCE_FRAME_COUNT_MASK = 0x7E29u;
constexpr uint32_t SEQUENCE_FRAME_SIZE_MASK = 0x00B4D3C5u;

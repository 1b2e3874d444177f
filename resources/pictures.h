#pragma once
// The engine's own pictures: the mouse cursor (resource 101) and the window icon (resource
// 102). They are drawn by code the first time they are asked for, so no image file ships with
// the program; the data kit writes the same pixels out as PNG for a look.
#include <cstdint>

constexpr int32_t CURSOR_RESOURCE = 101;
constexpr int32_t ICON_RESOURCE = 102;

constexpr int32_t CURSOR_SIZE = 32;
constexpr int32_t ICON_SIZE = 64;

// Rows top-down, 4 bytes a pixel R, G, B, A (straight alpha).
struct ResourcePicture {
    int32_t id = 0;
    const char* name = ""; // a short file-name stem, e.g. "cursor"
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0; // the pointing pixel of a cursor
    int32_t hotY = 0;
    const uint8_t* rgba = nullptr;
};

// The resource pictures in id order; count receives their number.
const ResourcePicture* ResourcePictures(int32_t* count);
// The picture of a resource id, or nullptr for an id that has none.
const ResourcePicture* FindResourcePicture(int32_t id);

#pragma once
// The name-plate source the script chooses with "SetNameSystem": the archive of name-plate
// pictures and the plate's rectangle.
#include <cstdint>

constexpr int NAME_ARCHIVE_BYTES = 256;
// The file name of the name-plate archive ("" until the script names one).
extern char g_NameArchive[NAME_ARCHIVE_BYTES];

struct NamePlateRect {
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
};
constexpr int32_t NAME_PLATE_DEFAULT_WIDTH = 256;
constexpr int32_t NAME_PLATE_DEFAULT_HEIGHT = 32;
constexpr int32_t NAME_PLATE_DEFAULT_Y = 435;
// Width 256, height 32, y 435 until the script sets another.
extern NamePlateRect g_NamePlateRect;

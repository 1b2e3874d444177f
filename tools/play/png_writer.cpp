// Frames as PNG through libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "tools/play/player.h"

// Turns the bottom-up B, G, R frame into top-down RGB in memory, then has libpng encode it through
// an array of row pointers into a newly created file. Each failure returns false with a message in
// *error, so error must not be null.
bool WriteFramePng(const std::string& path, const uint8_t* frame, int w, int h,
                   std::string* error) {
    if (frame == nullptr || w <= 0 || h <= 0) {
        *error = "no frame";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        *error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        // Reached with info still null, so only the write struct may need freeing.
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        *error = "libpng could not start";
        return false;
    }
    // Rows are converted before the jump point so nothing with a destructor is live there.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    const size_t stride = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y) {
        // Flips vertically: with h = 3, output row 0 reads source row 2. Source rows are packed
        // without padding, so w = 5 gives a stride of 15 bytes.
        const uint8_t* src = frame + static_cast<size_t>(h - 1 - y) * stride;
        uint8_t* dst = rgb.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            dst[3 * x + 0] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x + 0];
        }
    }
    // These pointers refer into rgb, which must stay alive and unresized until the image is
    // written.
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        rows[static_cast<size_t>(y)] = rgb.data() + static_cast<size_t>(y) * stride;
    }
    // Returns 0 at first; a libpng error in a later call jumps back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        *error = "libpng failed writing " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a write error may only show here.
    const bool closed = std::fclose(f) == 0;
    if (!closed) {
        *error = "cannot finish " + path;
    }
    return closed;
}

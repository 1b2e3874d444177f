/*
 * Converts pictures between top-down RGBA in memory, PNG files and the byte streams kept in
 * archives. Encoding flips a picture to bottom-up rows with blue first, merges equal neighbours
 * into runs and packs those in groups of eight; raw frames skip the run steps. Decoding fills a
 * colour layer and a mask layer, then flips and joins them again. KitMakePicture is the pixel loop
 * shared by drawing and by that joining.
 */
#include "tools/kit/picture_codec.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "archive/pictures.h"
#include "tools/kit/archive_writer.h"

KitPicture KitMakePicture(int32_t width, int32_t height,
                          const std::function<void(int32_t x, int32_t y, uint8_t* rgba)>& pixel) {
    KitPicture picture;
    picture.width = width;
    picture.height = height;
    // One factor is widened to size_t first so that the product is not computed in 32 bits.
    picture.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            pixel(x, y, &picture.rgba[(static_cast<size_t>(y) * width + x) * 4]);
        }
    }
    return picture;
}

// Writes a flag byte before each group of up to eight items. Bit i, counted from the lowest, tells
// whether item i is followed by a two-byte count, so a group whose items 0 and 2 are counted has
// flag 5.
std::string KitEncodeRunItems(const std::vector<KitRunItem>& items, int itemBytes) {
    std::string out;
    for (size_t group = 0; group < items.size(); group += 8) {
        const size_t flagAt = out.size();
        uint8_t flag = 0;
        // Holds the flag's place; its value is known only once the group has been written. The
        // position is kept as an index because appending may move the string's storage.
        out.push_back(0);
        for (size_t i = 0; i < 8 && group + i < items.size(); ++i) {
            const KitRunItem& item = items[group + i];
            out.append(reinterpret_cast<const char*>(item.bytes), static_cast<size_t>(itemBytes));
            if (item.counted) {
                flag |= static_cast<uint8_t>(1u << i);
                // High byte first: a count of 299 is written as 1, 43.
                out.push_back(static_cast<char>(item.count >> 8));
                out.push_back(static_cast<char>(item.count & 0xFF));
            }
        }
        out[flagAt] = static_cast<char>(flag);
    }
    return out;
}

// Greedy run search: each item takes as many equal pixels as follow it. Runs may cross from one
// row into the next, since the pixels are seen as one flat sequence.
std::vector<KitRunItem> KitChooseRuns(const std::vector<uint8_t>& pixels, int itemBytes) {
    const size_t unit = static_cast<size_t>(itemBytes);
    const size_t count = pixels.size() / unit;
    std::vector<KitRunItem> items;
    for (size_t i = 0; i < count;) {
        const uint8_t* p = &pixels[i * unit];
        size_t run = 1;
        // The limit keeps run - 1 within 16 bits: 65537 equal pixels become one run of 65536,
        // stored as 65535, and a single pixel.
        while (i + run < count && run < 65536 &&
               std::memcmp(p, &pixels[(i + run) * unit], unit) == 0) {
            ++run;
        }
        KitRunItem item{};
        std::memcpy(item.bytes, p, unit);
        item.counted = run > 1;
        // Stores the repeats after the first pixel, so a run of 300 has count 299. A lone pixel is
        // not counted and its 0 is never written.
        item.count = static_cast<uint16_t>(run - 1);
        items.push_back(item);
        i += run;
    }
    return items;
}

namespace {

// Pixel (x, row) of the layer order: row 0 is the bottom line.
const uint8_t* PixelAtLayerRow(const KitPicture& picture, int32_t x, int32_t row) {
    // In a picture 600 high, row 0 is y 599 and row 599 is y 0.
    const int32_t y = picture.height - 1 - row;
    return &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
}

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

} // namespace

std::vector<uint8_t> KitLayerBytes(const KitPicture& picture) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int32_t row = 0; row < picture.height; ++row) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint8_t* p = PixelAtLayerRow(picture, x, row);
            // Red and blue swap places, as the layers hold blue, green, red.
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
    }
    return out;
}

std::vector<uint8_t> KitLayerBytesWithAlpha(const KitPicture& picture) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(picture.width) * picture.height * 4);
    for (int32_t row = 0; row < picture.height; ++row) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint8_t* p = PixelAtLayerRow(picture, x, row);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    return out;
}

// The reverse of KitLayerBytes. The mask has three bytes a pixel, like the colour layer, so one
// offset serves both; the first of the three becomes alpha, and a null mask makes the picture
// opaque.
KitPicture KitPictureFromLayers(const uint8_t* colour, const uint8_t* mask, int32_t width,
                                int32_t height) {
    return KitMakePicture(width, height, [&](int32_t x, int32_t y, uint8_t* rgba) {
        const size_t at = (static_cast<size_t>(height - 1 - y) * width + x) * 3;
        rgba[0] = colour[at + 2];
        rgba[1] = colour[at + 1];
        rgba[2] = colour[at];
        rgba[3] = mask != nullptr ? mask[at] : 255;
    });
}

std::string KitEncodeBackground(const KitPicture& picture) {
    return KitEncodeRunItems(KitChooseRuns(KitLayerBytes(picture), 3), 3);
}

std::string KitEncodeColourAlpha(const KitPicture& picture) {
    return KitEncodeRunItems(KitChooseRuns(KitLayerBytesWithAlpha(picture), 4), 4);
}

std::string KitEncodeRawFrame(const KitPicture& picture) {
    return Bytes(KitLayerBytes(picture));
}

// Names must match exactly; style is left unchanged when none does.
bool KitRuleStyleFromName(const std::string& name, KitRuleStyle* style) {
    static const struct {
        const char* name;
        KitRuleStyle style;
    } STYLES[] = {{"left-to-right", RULE_LEFT_TO_RIGHT},
                  {"top-to-bottom", RULE_TOP_TO_BOTTOM},
                  {"diagonal", RULE_DIAGONAL},
                  {"circle", RULE_CIRCLE},
                  {"blinds", RULE_BLINDS}};
    for (const auto& s : STYLES) {
        if (name == s.name) {
            *style = s.style;
            return true;
        }
    }
    return false;
}

KitPicture KitMakeRulePicture(int32_t width, int32_t height, KitRuleStyle style) {
    // Dividing by size - 1 lets the last column or row reach exactly 1; the fallback avoids
    // dividing by zero in a picture one pixel wide or high.
    const double w = width > 1 ? width - 1 : 1;
    const double h = height > 1 ? height - 1 : 1;
    return KitMakePicture(width, height, [&](int32_t x, int32_t y, uint8_t* rgba) {
        double v = 0;
        switch (style) {
        case RULE_LEFT_TO_RIGHT:
            v = x / w;
            break;
        case RULE_TOP_TO_BOTTOM:
            v = y / h;
            break;
        case RULE_DIAGONAL:
            v = (x / w + y / h) / 2;
            break;
        case RULE_CIRCLE:
            // The distance from the centre divided by the distance to a corner: 0 in the middle, 1
            // at the corners. Both axes are scaled to 0..1 first, so the rings are ellipses unless
            // the picture is square.
            v = std::hypot(x / w - 0.5, y / h - 0.5) / std::hypot(0.5, 0.5);
            break;
        case RULE_BLINDS:
            // Bands of 32 rows, each running from black to white: row 31 gives 255 and row 32
            // starts again at 0.
            v = (y % 32) / 31.0;
            break;
        }
        const auto grey =
            static_cast<uint8_t>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255));
        rgba[0] = rgba[1] = rgba[2] = grey;
        rgba[3] = 255;
    });
}

bool KitPictureFormatFromName(const std::string& name, KitPictureFormat* format) {
    // Several names share a format: rule pictures are stored like backgrounds, without alpha, and
    // the three kinds of overlay keep theirs.
    if (name == "background" || name == "rule") {
        *format = PICTURE_BACKGROUND;
    } else if (name == "sprite" || name == "parts" || name == "nameplate") {
        *format = PICTURE_COLOUR_ALPHA;
    } else if (name == "raw") {
        *format = PICTURE_RAW;
    } else {
        return false;
    }
    return true;
}

std::string KitEncodePicture(const KitPicture& picture, KitPictureFormat format) {
    switch (format) {
    case PICTURE_BACKGROUND:
        return KitEncodeBackground(picture);
    case PICTURE_COLOUR_ALPHA:
        return KitEncodeColourAlpha(picture);
    case PICTURE_RAW:
        return KitEncodeRawFrame(picture);
    }
    // Reached only with a value outside the enumeration.
    return {};
}

KitPicture KitDecodePicture(const std::string& stream, KitPictureFormat format, int32_t width,
                            int32_t height) {
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint8_t> colour(pixels * 3, 0);
    // Only the colour and alpha decoder is handed the mask, so in the other formats it stays 255
    // and the picture comes out opaque.
    std::vector<uint8_t> mask(pixels * 3, format == PICTURE_COLOUR_ALPHA ? 0 : 255);
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    switch (format) {
    case PICTURE_BACKGROUND:
        DecodeBackgroundPicture(bytes, stream.size(), colour.data(), pixels);
        break;
    case PICTURE_COLOUR_ALPHA:
        DecodeColourAlphaPicture(bytes, stream.size(), colour.data(), mask.data(), pixels);
        break;
    case PICTURE_RAW:
        // A longer stream is cut off; a shorter one leaves the rest black, which is at the top of
        // the picture because rows are stored from the bottom up.
        std::memcpy(colour.data(), bytes, std::min(stream.size(), colour.size()));
        break;
    }
    return KitPictureFromLayers(colour.data(), mask.data(), width, height);
}

bool KitReadPng(const std::string& path, KitPicture* picture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = path + ": " + image.message;
        return false;
    }
    // Set between the two read calls, this makes libpng convert whatever the file holds to 8-bit
    // RGBA. It must also come before PNG_IMAGE_SIZE, which depends on the format.
    image.format = PNG_FORMAT_RGBA;
    picture->width = static_cast<int32_t>(image.width);
    picture->height = static_cast<int32_t>(image.height);
    picture->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool KitWritePng(const std::string& path, const KitPicture& picture, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // The zeros ask for no conversion to 8 bits and for rows packed without padding, as in
    // KitPicture.
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        return false;
    }
    return true;
}

bool KitDecodeArchivePicture(const std::string& archivePath, ArchiveKind kind, int32_t n,
                             KitPictureFormat format, int32_t width, int32_t height,
                             const std::string& pngPath, std::string* error) {
    std::string bytes;
    if (!KitReadFile(archivePath, &bytes, error)) {
        return false;
    }
    if (width <= 0 || height <= 0 || n < 0) {
        *error = "the picture number and size must be positive";
        return false;
    }
    std::string stream;
    if (format == PICTURE_RAW) {
        // Raw frames have no index: frame n starts at n times the frame size, counted from the
        // start of the file. At 800 x 600 a frame is 1440000 bytes, so frame 2 starts at 2880000.
        // The size given must therefore match the one the frames were written with.
        const size_t frame = static_cast<size_t>(width) * height * 3;
        const size_t at = static_cast<size_t>(n) * frame;
        if (at + frame > bytes.size()) {
            *error = "frame " + std::to_string(n) + " lies past the end of the file";
            return false;
        }
        stream = bytes.substr(at, frame);
    } else {
        ArchiveItem item{};
        if (!LocateMemoryItem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kind,
                              static_cast<uint32_t>(n), &item)) {
            *error = "entry " + std::to_string(n) + " is not in " + archivePath;
            return false;
        }
        // The item's end is exclusive, so the difference is its length.
        stream = bytes.substr(item.start, item.end - item.start);
    }
    return KitWritePng(pngPath, KitDecodePicture(stream, format, width, height), error);
}

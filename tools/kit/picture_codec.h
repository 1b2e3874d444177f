#pragma once
// Pictures for the data kit: run-length encoders of the background format (3-byte items) and
// the colour+alpha format (4-byte items), raw frames, grey rule pictures, PNG in and out, and
// decoding of any picture of an archive back to PNG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_index.h"

// A picture as people see it: rows top-down, 4 bytes a pixel R, G, B, A.
struct KitPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

KitPicture KitMakePicture(int32_t width, int32_t height,
                          const std::function<void(int32_t x, int32_t y, uint8_t* rgba)>& pixel);

// One item of a run-length stream: the pixel bytes as stored (3 or 4) and, when counted, the
// repeat count written after it (the pixel is then written count + 1 times).
struct KitRunItem {
    uint8_t bytes[4];
    bool counted;
    uint16_t count;
};
// Groups of a flag byte and up to eight items; itemBytes is 3 or 4.
std::string KitEncodeRunItems(const std::vector<KitRunItem>& items, int itemBytes);
// Runs chosen from pixels in stream order (itemBytes bytes each): a pixel repeated at least
// twice becomes one counted item of up to 65,536 pixels, any other pixel a single item.
std::vector<KitRunItem> KitChooseRuns(const std::vector<uint8_t>& pixels, int itemBytes);

// The picture in the engine's layer order: rows bottom-up, B, G, R (and the alpha bytes of
// the colour+alpha items, B, G, R, A).
std::vector<uint8_t> KitLayerBytes(const KitPicture& picture);
std::vector<uint8_t> KitLayerBytesWithAlpha(const KitPicture& picture);
// Back from layer and mask buffers (the mask's first byte of a pixel is its alpha).
KitPicture KitPictureFromLayers(const uint8_t* colour, const uint8_t* mask, int32_t width,
                                int32_t height);

std::string KitEncodeBackground(const KitPicture& picture);
std::string KitEncodeColourAlpha(const KitPicture& picture);
// W x H x 3 bytes in layer order: one frame of the raw-frame file.
std::string KitEncodeRawFrame(const KitPicture& picture);

// Grey rule pictures: the grey level 0..255 of each pixel from a function.
enum KitRuleStyle {
    RULE_LEFT_TO_RIGHT,
    RULE_TOP_TO_BOTTOM,
    RULE_DIAGONAL,
    RULE_CIRCLE,
    RULE_BLINDS
};
bool KitRuleStyleFromName(const std::string& name, KitRuleStyle* style);
KitPicture KitMakeRulePicture(int32_t width, int32_t height, KitRuleStyle style);

enum KitPictureFormat { PICTURE_BACKGROUND, PICTURE_COLOUR_ALPHA, PICTURE_RAW };
bool KitPictureFormatFromName(const std::string& name, KitPictureFormat* format);
std::string KitEncodePicture(const KitPicture& picture, KitPictureFormat format);
// Decodes a stream at width x height (pixels the stream does not reach stay black and clear).
KitPicture KitDecodePicture(const std::string& stream, KitPictureFormat format, int32_t width,
                            int32_t height);

bool KitReadPng(const std::string& path, KitPicture* picture, std::string* error);
bool KitWritePng(const std::string& path, const KitPicture& picture, std::string* error);

// Item n of an archive file (kind A or B, or frame n of a raw-frame file) decoded to a PNG.
bool KitDecodeArchivePicture(const std::string& archivePath, ArchiveKind kind, int32_t n,
                             KitPictureFormat format, int32_t width, int32_t height,
                             const std::string& pngPath, std::string* error);

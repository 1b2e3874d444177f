/*
 * Turns the pictures built into the engine into the kit's own picture type and writes each as a
 * PNG, stopping at the first failure.
 */
#include "tools/kit/resource_pictures.h"

#include <filesystem>
#include <system_error>

KitPicture KitResourcePicture(const ResourcePicture& picture) {
    KitPicture out;
    out.width = picture.width;
    out.height = picture.height;
    // The cast comes first so the byte count is worked out in size_t rather than in 32 bits.
    out.rgba.assign(picture.rgba,
                    picture.rgba + static_cast<size_t>(picture.width) * picture.height * 4);
    return out;
}

bool KitWriteResourcePictures(const std::string& outDir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        *error = "cannot make " + outDir + ": " + ec.message();
        return false;
    }
    int32_t count = 0;
    const ResourcePicture* pictures = ResourcePictures(&count);
    for (int32_t i = 0; i < count; ++i) {
        const std::string path =
            (std::filesystem::path(outDir) / (std::string(pictures[i].name) + ".png")).string();
        if (!KitWritePng(path, KitResourcePicture(pictures[i]), error)) {
            return false;
        }
    }
    return true;
}

/*
 * Reads a small text description, draws each mask it names and appends the masks to the raw frame
 * archive. Parsing fills a map from frame number to encoded bytes, which keeps the numbers sorted
 * for the overlap check and for the gap filling that follow. The archive's present content is read
 * first, since its size decides where frames may start. A missing description, or one without
 * frames, counts as success and leaves the archive untouched.
 */
#include "tools/kit/demo_raw_frames.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "archive/pictures.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/data05_archive.h"
#include "tools/kit/picture_codec.h"

namespace {

// A grey mask: 255 inside a disc of radius r at the screen's centre, a soft edge of 8 pixels.
KitPicture Disc(int32_t w, int32_t h, double r) {
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        // The 0.5 offsets measure from pixel centres. The edge fades inside the radius: 4 pixels
        // in, d is -4, which gives 127.5 and rounds to 128, while full white needs 8 pixels.
        const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) - r;
        const uint8_t g = static_cast<uint8_t>(std::lround(255 * std::clamp(-d / 8.0, 0.0, 1.0)));
        p[0] = p[1] = p[2] = g;
        p[3] = 255;
    });
}

} // namespace

bool BuildDemoRawFrames(const std::string& demoSourceDir, const std::string& outGameDir,
                        std::string* error) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(demoSourceDir) / "pictures" / "raw_frames.txt";
    if (!fs::exists(source)) {
        return true;
    }
    std::string text;
    if (!KitReadFile(source.string(), &text, error)) {
        return false;
    }
    int32_t w = 800, h = 600;
    std::map<int32_t, std::string> frames;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') {
            continue;
        }
        int32_t n = 0;
        double radius = 0;
        std::string shape;
        bool ok = false;
        if (word == "screen") {
            ok = static_cast<bool>(in >> w >> h) && w > 0 && h > 0;
        } else if (word == "raw") {
            ok = (in >> n >> shape >> radius) && n >= 0 && shape == "circle" && radius >= 0;
            if (ok) {
                // Drawn at the size in force at this point, so a screen line has to come before
                // the raw lines. A repeated number replaces the earlier frame.
                frames[n] = KitEncodeRawFrame(Disc(w, h, radius));
            }
        }
        if (!ok) {
            *error = "raw_frames.txt line " + std::to_string(number) + ": not understood";
            return false;
        }
    }
    if (frames.empty()) {
        return true;
    }
    const std::string path = (fs::path(outGameDir) / RAW_FRAME_ARCHIVE).string();
    std::string content;
    // A missing archive is fine: content stays empty.
    if (fs::exists(path) && !KitReadFile(path, &content, error)) {
        return false;
    }
    const size_t frameBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    const int32_t first = KitFirstRawFrame(content.size(), frameBytes);
    // The map's first key is the lowest number, so this one test covers all frames and keeps the
    // index n - first below from going negative.
    if (frames.begin()->first < first) {
        *error = "raw frame " + std::to_string(frames.begin()->first) +
                 " would overlap the content of data05.odn: the first free frame is " +
                 std::to_string(first);
        return false;
    }
    // Frames left out of the numbering are empty (a clear mask).
    std::vector<std::string> list(static_cast<size_t>(frames.rbegin()->first - first) + 1);
    for (const auto& [n, bytes] : frames) {
        // With first at 7 and frames 7 and 9, the list has three slots, and slot 1 stays empty for
        // frame 8.
        list[static_cast<size_t>(n - first)] = bytes;
    }
    return KitWriteFile(path, KitAppendRawFrames(content, list, frameBytes, nullptr), error);
}

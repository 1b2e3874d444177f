#include "tools/kit/demo_pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "archive/pictures.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"

namespace {

struct Colour {
    uint8_t r, g, b;
};

bool ParseColour(const std::string& text, Colour* colour) {
    int r = 0, g = 0, b = 0;
    char c1 = 0, c2 = 0;
    std::istringstream in(text);
    if (!(in >> r >> c1 >> g >> c2 >> b) || c1 != ',' || c2 != ',' || r < 0 || r > 255 || g < 0 ||
        g > 255 || b < 0 || b > 255) {
        return false;
    }
    *colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    return true;
}

uint8_t Mix(uint8_t a, uint8_t b, double t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
}

void Put(uint8_t* rgba, Colour c, uint8_t alpha = 255) {
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = alpha;
}

KitPicture Gradient(int32_t w, int32_t h, Colour top, Colour bottom) {
    return KitMakePicture(w, h, [&](int32_t, int32_t y, uint8_t* p) {
        const double t = h > 1 ? static_cast<double>(y) / (h - 1) : 0;
        Put(p, {Mix(top.r, bottom.r, t), Mix(top.g, bottom.g, t), Mix(top.b, bottom.b, t)});
    });
}

KitPicture Hills(int32_t w, int32_t h, Colour skyTop, Colour skyLow, Colour hill) {
    const Colour far = {Mix(hill.r, skyLow.r, 0.5), Mix(hill.g, skyLow.g, 0.5),
                        Mix(hill.b, skyLow.b, 0.5)};
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        const double fx = static_cast<double>(x) / w;
        const double farLine = h * (0.55 + 0.06 * std::sin(fx * 9.0));
        const double nearLine = h * (0.70 + 0.08 * std::sin(fx * 5.0 + 1.3));
        if (y >= nearLine) {
            Put(p, hill);
        } else if (y >= farLine) {
            Put(p, far);
        } else {
            const double t = static_cast<double>(y) / farLine;
            Put(p, {Mix(skyTop.r, skyLow.r, t), Mix(skyTop.g, skyLow.g, t),
                    Mix(skyTop.b, skyLow.b, t)});
        }
    });
}

// Coverage of a soft edge: 255 inside (distance < 0), 0 past 1.5 pixels outside.
uint8_t Edge(double distance) {
    return static_cast<uint8_t>(std::lround(255 * std::clamp(0.5 - distance / 1.5, 0.0, 1.0)));
}

KitPicture Figure(int32_t w, int32_t h, Colour colour) {
    const double cx = w / 2.0;
    const double headR = w * 0.16;
    const double headY = h * 0.16;
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        const double head = std::hypot(x - cx, y - headY) - headR;
        // The body: a trapezoid from the shoulders to the bottom edge.
        const double top = headY + headR * 1.1;
        const double t = std::clamp((y - top) / (h - top), 0.0, 1.0);
        const double half = w * (0.22 + 0.24 * t);
        const double body = std::max(top - y, std::fabs(x - cx) - half);
        const uint8_t alpha = std::max(Edge(head), Edge(body));
        const Colour shade = {Mix(colour.r, 40, t * 0.5), Mix(colour.g, 40, t * 0.5),
                              Mix(colour.b, 40, t * 0.5)};
        Put(p, alpha ? shade : Colour{0, 0, 0}, alpha);
    });
}

KitPicture Disc(int32_t w, int32_t h, Colour colour) {
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        const double r = std::min(w, h) / 2.0 - 1;
        const uint8_t alpha = Edge(std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) - r);
        Put(p, alpha ? colour : Colour{0, 0, 0}, alpha);
    });
}

struct PictureSet {
    const char* archive;
    ArchiveKind kind;
    std::map<int, std::string> items;
};

bool ParseLine(const std::string& line, const std::filesystem::path& folder, int32_t* screenW,
               int32_t* screenH, std::map<std::string, PictureSet>& sets, std::string* error) {
    std::istringstream in(line);
    std::string set;
    if (!(in >> set) || set[0] == '#') {
        return true;
    }
    if (set == "screen") {
        return static_cast<bool>(in >> *screenW >> *screenH) && *screenW > 0 && *screenH > 0;
    }
    int n = -1;
    in >> n;
    if (n < 0 || sets.find(set) == sets.end()) {
        *error = "unknown picture set or entry";
        return false;
    }
    KitPicture picture;
    KitPictureFormat format =
        set == "background" || set == "rule" ? PICTURE_BACKGROUND : PICTURE_COLOUR_ALPHA;
    int32_t w = *screenW;
    int32_t h = *screenH;
    std::string word;
    if (set == "rule") {
        KitRuleStyle style;
        if (!(in >> word) || !KitRuleStyleFromName(word, &style)) {
            *error = "unknown rule style";
            return false;
        }
        picture = KitMakeRulePicture(w, h, style);
    } else {
        if (set == "sprite" || set == "parts") {
            std::streampos at = in.tellg();
            if (!(in >> w >> h)) {
                in.clear();
                in.seekg(at);
            }
        }
        in >> word;
        std::vector<Colour> colours;
        std::string arg;
        while (in >> arg) {
            if (word == "png") {
                if (!KitReadPng((folder / arg).string(), &picture, error)) {
                    return false;
                }
                continue;
            }
            Colour c{};
            if (!ParseColour(arg, &c)) {
                *error = "bad colour " + arg;
                return false;
            }
            colours.push_back(c);
        }
        const size_t wanted = word == "hills" ? 3 : (word == "gradient" ? 2 : 1);
        if (word != "png" && colours.size() != wanted) {
            *error = "wrong number of colours";
            return false;
        }
        if (word == "gradient") {
            picture = Gradient(w, h, colours[0], colours[1]);
        } else if (word == "hills") {
            picture = Hills(w, h, colours[0], colours[1], colours[2]);
        } else if (word == "figure") {
            picture = Figure(w, h, colours[0]);
        } else if (word == "circle") {
            picture = Disc(w, h, colours[0]);
        } else if (word != "png") {
            *error = "unknown generator " + word;
            return false;
        }
    }
    sets[set].items[n] = KitEncodePicture(picture, format);
    return true;
}

} // namespace

bool BuildDemoPictures(const std::string& demoSourceDir, const std::string& outGameDir,
                       std::string* error) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(demoSourceDir) / "pictures";
    std::string text;
    if (!KitReadFile((folder / "pictures.txt").string(), &text, error)) {
        return false;
    }
    std::map<std::string, PictureSet> sets = {
        {"background", {BACKGROUND_ARCHIVE, ARCHIVE_KIND_A, {}}},
        {"rule", {RULE_ARCHIVE, ARCHIVE_KIND_A, {}}},
        {"sprite", {SPRITE_ARCHIVE, ARCHIVE_KIND_B, {}}},
        {"parts", {PARTS_ARCHIVE, ARCHIVE_KIND_B, {}}},
    };
    int32_t screenW = 800;
    int32_t screenH = 600;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!ParseLine(line, folder, &screenW, &screenH, sets, error)) {
            *error = "pictures.txt line " + std::to_string(number) + ": " + *error;
            return false;
        }
    }
    const std::string black = KitEncodeBackground(
        KitMakePicture(screenW, screenH, [](int32_t, int32_t, uint8_t* p) { p[3] = 255; }));
    for (const auto& [name, set] : sets) {
        if (set.items.empty()) {
            continue;
        }
        std::vector<std::string> items(static_cast<size_t>(set.items.rbegin()->first) + 1,
                                       set.kind == ARCHIVE_KIND_A ? black : std::string());
        for (const auto& [n, bytes] : set.items) {
            items[static_cast<size_t>(n)] = bytes;
        }
        const std::string path = (fs::path(outGameDir) / set.archive).string();
        const bool ok = set.kind == ARCHIVE_KIND_A
                            ? KitWriteArchiveA(path, items, error)
                            : KitWriteArchiveB(path, items, error, {screenW, screenH});
        if (!ok) {
            return false;
        }
    }
    return true;
}

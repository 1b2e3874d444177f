#include "resources/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr size_t CURSOR_BYTES = static_cast<size_t>(CURSOR_SIZE) * CURSOR_SIZE * 4;
constexpr size_t ICON_BYTES = static_cast<size_t>(ICON_SIZE) * ICON_SIZE * 4;

struct Point {
    double x, y;
};

// The arrow's outline in pixel units, the tip at the origin (the top edge is one pixel wide
// so that the tip pixel itself is drawn).
constexpr Point ARROW[] = {{0.0, 0.0},   {0.0, 21.0}, {5.0, 16.5},  {9.0, 24.5},
                           {12.5, 23.0}, {9.0, 15.5}, {15.0, 15.5}, {1.0, 0.0}};

// Even-odd test of a point against a closed polygon.
template <size_t N> bool Inside(const Point (&polygon)[N], double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

void Put(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// A crisp arrow: white inside a one-pixel black rim, everything else clear.
std::array<uint8_t, CURSOR_BYTES> DrawCursor() {
    std::array<bool, static_cast<size_t>(CURSOR_SIZE) * CURSOR_SIZE> fill{};
    for (int32_t y = 0; y < CURSOR_SIZE; ++y) {
        for (int32_t x = 0; x < CURSOR_SIZE; ++x) {
            fill[static_cast<size_t>(y) * CURSOR_SIZE + x] = Inside(ARROW, x + 0.5, y + 0.5);
        }
    }
    auto filled = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < CURSOR_SIZE && y < CURSOR_SIZE &&
               fill[static_cast<size_t>(y) * CURSOR_SIZE + x];
    };
    std::array<uint8_t, CURSOR_BYTES> rgba{};
    for (int32_t y = 0; y < CURSOR_SIZE; ++y) {
        for (int32_t x = 0; x < CURSOR_SIZE; ++x) {
            if (!filled(x, y)) {
                continue;
            }
            bool rim = false;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    rim = rim || !filled(x + dx, y + dy);
                }
            }
            uint8_t* p = &rgba[(static_cast<size_t>(y) * CURSOR_SIZE + x) * 4];
            if (rim) {
                Put(p, 0, 0, 0, 255);
            } else {
                Put(p, 255, 255, 255, 255);
            }
        }
    }
    return rgba;
}

// How far a point lies inside the blossom: the five notched petals and the round heart.
// Coordinates are relative to the centre, in units of the icon's half size.
enum BlossomPart { BLOSSOM_NONE, BLOSSOM_PETAL, BLOSSOM_HEART };

constexpr double PI = 3.14159265358979323846;
constexpr int32_t PETALS = 5;
constexpr double PETAL_CENTRE = 0.50; // distance of a petal's middle from the centre
constexpr double PETAL_LENGTH = 0.47; // half length along its axis
constexpr double PETAL_WIDTH = 0.33;  // half width across it
constexpr double NOTCH_RADIUS = 0.13; // the bite out of each petal's tip
constexpr double HEART_RADIUS = 0.20;

BlossomPart BlossomAt(double x, double y, double* along) {
    if (std::hypot(x, y) < HEART_RADIUS) {
        *along = 0;
        return BLOSSOM_HEART;
    }
    for (int32_t k = 0; k < PETALS; ++k) {
        const double angle = -PI / 2 + 2 * PI * k / PETALS;
        const double ax = std::cos(angle);
        const double ay = std::sin(angle);
        const double u = x * ax + y * ay; // along the petal's axis
        const double v = -x * ay + y * ax;
        const double eu = (u - PETAL_CENTRE) / PETAL_LENGTH;
        const double ev = v / PETAL_WIDTH;
        const double tipU = PETAL_CENTRE + PETAL_LENGTH;
        if (eu * eu + ev * ev < 1 && std::hypot(u - tipU, v) > NOTCH_RADIUS) {
            *along = u / tipU;
            return BLOSSOM_PETAL;
        }
    }
    return BLOSSOM_NONE;
}

uint8_t Mix(int32_t a, int32_t b, double t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
}

// A five-petalled blossom, pale at the tips and deeper pink towards a rose heart, with soft
// edges (4 x 4 samples a pixel) on a clear ground.
std::array<uint8_t, ICON_BYTES> DrawIcon() {
    constexpr int32_t SAMPLES = 4;
    const double half = ICON_SIZE / 2.0;
    std::array<uint8_t, ICON_BYTES> rgba{};
    for (int32_t y = 0; y < ICON_SIZE; ++y) {
        for (int32_t x = 0; x < ICON_SIZE; ++x) {
            double r = 0, g = 0, b = 0;
            int32_t covered = 0;
            for (int32_t sy = 0; sy < SAMPLES; ++sy) {
                for (int32_t sx = 0; sx < SAMPLES; ++sx) {
                    const double px = (x + (sx + 0.5) / SAMPLES - half) / half;
                    const double py = (y + (sy + 0.5) / SAMPLES - half) / half;
                    double along = 0;
                    const BlossomPart part = BlossomAt(px, py, &along);
                    if (part == BLOSSOM_NONE) {
                        continue;
                    }
                    ++covered;
                    if (part == BLOSSOM_HEART) {
                        r += 196;
                        g += 48;
                        b += 92;
                    } else {
                        r += Mix(236, 255, along);
                        g += Mix(120, 228, along);
                        b += Mix(160, 236, along);
                    }
                }
            }
            if (covered == 0) {
                continue;
            }
            uint8_t* p = &rgba[(static_cast<size_t>(y) * ICON_SIZE + x) * 4];
            Put(p, static_cast<uint8_t>(std::lround(r / covered)),
                static_cast<uint8_t>(std::lround(g / covered)),
                static_cast<uint8_t>(std::lround(b / covered)),
                static_cast<uint8_t>(covered * 255 / (SAMPLES * SAMPLES)));
        }
    }
    return rgba;
}

struct Pictures {
    std::array<uint8_t, CURSOR_BYTES> cursor = DrawCursor();
    std::array<uint8_t, ICON_BYTES> icon = DrawIcon();
    ResourcePicture table[2] = {
        {CURSOR_RESOURCE, "cursor", CURSOR_SIZE, CURSOR_SIZE, 0, 0, cursor.data()},
        {ICON_RESOURCE, "icon", ICON_SIZE, ICON_SIZE, 0, 0, icon.data()},
    };
};

// Drawn once, on first use, from whichever thread asks first.
const Pictures& AllPictures() {
    static const Pictures pictures;
    return pictures;
}

} // namespace

const ResourcePicture* ResourcePictures(int32_t* count) {
    const Pictures& pictures = AllPictures();
    if (count != nullptr) {
        *count = static_cast<int32_t>(std::size(pictures.table));
    }
    return pictures.table;
}

const ResourcePicture* FindResourcePicture(int32_t id) {
    int32_t count = 0;
    const ResourcePicture* table = ResourcePictures(&count);
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].id == id) {
            return &table[i];
        }
    }
    return nullptr;
}

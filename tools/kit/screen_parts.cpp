/*
 * Reads screen parts from source words and draws them, pixel by pixel, into one picture.
 * KitParseScreenPart checks sizes and colours, and the drawing relies on that, since it divides by
 * a part's width and height. KitDrawScreenParts clears each pixel and offers it to the parts in
 * list order; DrawPart works out from the pixel's place in the part's box whether and how to
 * colour it.
 */
#include "tools/kit/screen_parts.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/kit/label_font.h"

namespace {

struct Kind {
    const char* name;
    KitScreenPartKind kind;
};
constexpr Kind KINDS[] = {{"button", PART_BUTTON},
                          {"knob", PART_KNOB},
                          {"digits", PART_DIGITS},
                          {"label", PART_LABEL},
                          {"box", PART_BOX}};
constexpr int32_t DIGIT_COUNT = 10;
constexpr int32_t BEVEL = 2;

uint8_t Shade(uint8_t c, double f) {
    // Rounding to long before the clamp keeps a brightened channel from wrapping: 200 at factor
    // 1.5 gives 300 and is held at 255.
    return static_cast<uint8_t>(std::clamp(std::lround(c * f), 0L, 255L));
}

// True when (px, py) is a dot of `text` centred in the box at (x, y, w, h).
bool OnLabel(const std::string& text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t px,
             int32_t py) {
    if (text.empty()) {
        return false;
    }
    // One column less than whole cells, so the last column of the final cell does not count in the
    // centring. A label wider than its box starts left of it, and the box test in DrawPart cuts
    // off what sticks out.
    const int32_t width = static_cast<int32_t>(text.size()) * LABEL_CELL - 1;
    const int32_t col = px - (x + (w - width) / 2);
    const int32_t row = py - (y + (h - LABEL_ROWS) / 2);
    if (col < 0 || col >= width) {
        return false;
    }
    return KitLabelDot(text[static_cast<size_t>(col / LABEL_CELL)], row, col % LABEL_CELL);
}

// Replaces all four channels without blending, so a part's alpha lands in the picture whatever lay
// below.
void Put(uint8_t* rgba, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
    rgba[3] = a;
}

// Draws part `p` at pixel (px, py) when it covers it.
void DrawPart(const KitScreenPart& p, int32_t px, int32_t py, uint8_t* rgba) {
    const int32_t dx = px - p.x;
    const int32_t dy = py - p.y;
    const int32_t w = p.kind == PART_DIGITS ? p.w * DIGIT_COUNT : p.w;
    if (dx < 0 || dy < 0 || dx >= w || dy >= p.h) {
        return;
    }
    switch (p.kind) {
    case PART_BUTTON: {
        if (OnLabel(p.label, p.x, p.y, p.w, p.h, px, py)) {
            Put(rgba, 255, 255, 255, 255);
            return;
        }
        const bool light = dx < BEVEL || dy < BEVEL;
        const bool dark = dx >= p.w - BEVEL || dy >= p.h - BEVEL;
        // Light wins where a light and a dark edge meet. Inside the bevel the factor falls from
        // top to bottom: with a height of 21, row 10 gets 1.1 - 0.3 * 10 / 20 = 0.95.
        const double f = light ? 1.5 : (dark ? 0.5 : 1.1 - 0.3 * dy / std::max(1, p.h - 1));
        Put(rgba, Shade(p.r, f), Shade(p.g, f), Shade(p.b, f), 255);
        return;
    }
    case PART_KNOB: {
        const double rx = p.w / 2.0;
        const double ry = p.h / 2.0;
        // Pixel centres are scaled so that the box edges lie at -1 and 1, which turns the ellipse
        // into the unit circle. In a 20 x 20 knob, pixel (0, 10) gives nx = -0.95, ny = 0.05 and d
        // of about 0.951, so rim is about 0.49 and the alpha 124.
        const double nx = (dx + 0.5 - rx) / rx;
        const double ny = (dy + 0.5 - ry) / ry;
        const double d = std::sqrt(nx * nx + ny * ny);
        if (d > 1.0) {
            return;
        }
        // A soft rim one pixel wide, brighter towards the top left.
        const double rim = std::min(1.0, (1.0 - d) * std::min(rx, ry));
        const double f = 1.25 - 0.35 * (nx + ny);
        Put(rgba, Shade(p.r, f), Shade(p.g, f), Shade(p.b, f),
            static_cast<uint8_t>(std::lround(255 * rim)));
        return;
    }
    case PART_DIGITS: {
        // The width is that of one cell: at a width of 12, dx = 30 falls in cell 2, whose box
        // starts 24 pixels in.
        const int32_t cell = dx / p.w;
        const char digit = static_cast<char>('0' + cell);
        if (OnLabel(std::string(1, digit), p.x + cell * p.w, p.y, p.w, p.h, px, py)) {
            Put(rgba, p.r, p.g, p.b, 255);
        }
        return;
    }
    case PART_LABEL:
        if (OnLabel(p.label, p.x, p.y, p.w, p.h, px, py)) {
            Put(rgba, p.r, p.g, p.b, 255);
        }
        return;
    case PART_BOX:
        Put(rgba, p.r, p.g, p.b, p.alpha);
        return;
    }
}

} // namespace

bool KitParseScreenPart(const std::string& word, KitScreenPart* part, std::string* error) {
    const size_t colon = word.find(':');
    const std::string name = word.substr(0, colon);
    const Kind* kind = std::find_if(std::begin(KINDS), std::end(KINDS),
                                    [&name](const Kind& k) { return name == k.name; });
    // The colon is tested too because a missing one would make colon + 1 wrap to 0 and the whole
    // word be read as numbers.
    if (colon == std::string::npos || kind == std::end(KINDS)) {
        *error = "unknown screen part " + word;
        return false;
    }
    std::istringstream in(word.substr(colon + 1));
    int32_t v[7] = {};
    char comma = 0;
    for (int i = 0; i < 7; ++i) {
        if (!(in >> v[i]) || (i < 6 && (!(in >> comma) || comma != ','))) {
            *error = "screen part " + word + " wants X,Y,W,H,R,G,B";
            return false;
        }
    }
    std::string label;
    // Nothing after the seventh number is fine here; the kinds that need more are refused below.
    if (in >> comma && (comma != ',' || !(in >> label))) {
        *error = "screen part " + word + ": bad label";
        return false;
    }
    std::replace(label.begin(), label.end(), '_', ' ');
    const auto isByte = [](int32_t c) { return c >= 0 && c <= 255; };
    const bool colourOk = std::all_of(v + 4, v + 7, isByte);
    int32_t alpha = 255;
    // A box has its opacity where the others have a label, so "box:0,0,8,8,255,0,0,128" arrives
    // here with the label "128", which becomes the alpha.
    if (kind->kind == PART_BOX) {
        std::istringstream a(label);
        if (!(a >> alpha) || !a.eof() || !isByte(alpha)) {
            *error = "screen part " + word + " wants X,Y,W,H,R,G,B,A";
            return false;
        }
        label.clear();
    }
    if (v[2] <= 0 || v[3] <= 0 || !colourOk || (kind->kind == PART_LABEL && label.empty())) {
        *error = "screen part " + word + ": bad size, colour or label";
        return false;
    }
    *part = KitScreenPart{kind->kind,
                          v[0],
                          v[1],
                          v[2],
                          v[3],
                          static_cast<uint8_t>(v[4]),
                          static_cast<uint8_t>(v[5]),
                          static_cast<uint8_t>(v[6]),
                          static_cast<uint8_t>(alpha),
                          label};
    return true;
}

KitPicture KitDrawScreenParts(int32_t width, int32_t height,
                              const std::vector<KitScreenPart>& parts) {
    return KitMakePicture(width, height, [&parts](int32_t x, int32_t y, uint8_t* rgba) {
        Put(rgba, 0, 0, 0, 0);
        for (const KitScreenPart& p : parts) {
            DrawPart(p, x, y, rgba);
        }
    });
}

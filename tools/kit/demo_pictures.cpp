/*
 * Turns the text of pictures.txt into the demo's picture archives. Each line draws or loads one
 * picture, which is encoded at once and kept by set and number; after the last line every set that
 * has pictures is written as one archive, gaps filled. The generators give a colour for one pixel
 * at a time, and soft outlines come from distances turned into alpha. The screen size is shared by
 * all lines and applies from the line that sets it, so that line belongs before the pictures.
 */
#include "tools/kit/demo_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "archive/pictures.h"
#include "platform/codec.h"
#include "platform/font.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/label_font.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/screen_parts.h"

namespace {

// Alpha is not part of a colour; it is passed to Put separately.
struct Colour {
    uint8_t r, g, b;
};

// Accepts three numbers from 0 to 255 with commas between them, such as "90,120,200". On failure
// *colour keeps its old value.
bool ParseColour(const std::string& text, Colour* colour) {
    int r = 0, g = 0, b = 0;
    char c1 = 0, c2 = 0;
    std::istringstream in(text);
    // The parts are read as int because extracting into a uint8_t would take a single character,
    // and because 300 can then be refused instead of wrapping.
    if (!(in >> r >> c1 >> g >> c2 >> b) || c1 != ',' || c2 != ',' || r < 0 || r > 255 || g < 0 ||
        g > 255 || b < 0 || b > 255) {
        return false;
    }
    *colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    return true;
}

// Blends from a (t = 0) to b (t = 1); t outside that range is clamped, which keeps the result
// within a byte. Mix(200, 100, 0.25) is 175.
uint8_t Mix(uint8_t a, uint8_t b, double t) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
}

// Pixels are four bytes in the order red, green, blue, alpha.
void Put(uint8_t* rgba, Colour c, uint8_t alpha = 255) {
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = alpha;
}

KitPicture Gradient(int32_t w, int32_t h, Colour top, Colour bottom) {
    return KitMakePicture(w, h, [&](int32_t, int32_t y, uint8_t* p) {
        // Dividing by h - 1 makes the last row exactly the bottom colour. A picture one row high
        // would divide by zero, so it takes the top colour.
        const double t = h > 1 ? static_cast<double>(y) / (h - 1) : 0;
        Put(p, {Mix(top.r, bottom.r, t), Mix(top.g, bottom.g, t), Mix(top.b, bottom.b, t)});
    });
}

KitPicture Hills(int32_t w, int32_t h, Colour skyTop, Colour skyLow, Colour hill) {
    // The far hills are halfway between the hill colour and the low sky, which makes them look
    // hazy.
    const Colour far = {Mix(hill.r, skyLow.r, 0.5), Mix(hill.g, skyLow.g, 0.5),
                        Mix(hill.b, skyLow.b, 0.5)};
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        const double fx = static_cast<double>(x) / w;
        // The two ridges cannot cross: the far one stays between 0.49 and 0.61 of the height, the
        // near one between 0.62 and 0.78. At 600 rows that is 294 to 366 and 372 to 468.
        const double farLine = h * (0.55 + 0.06 * std::sin(fx * 9.0));
        const double nearLine = h * (0.70 + 0.08 * std::sin(fx * 5.0 + 1.3));
        // The near hill is tested first, since a pixel below its ridge is below the far ridge too.
        if (y >= nearLine) {
            Put(p, hill);
        } else if (y >= farLine) {
            Put(p, far);
        } else {
            // The sky is scaled to this column's own ridge, so it reaches the low colour just
            // where the far hill begins.
            const double t = static_cast<double>(y) / farLine;
            Put(p, {Mix(skyTop.r, skyLow.r, t), Mix(skyTop.g, skyLow.g, t),
                    Mix(skyTop.b, skyLow.b, t)});
        }
    });
}

// Coverage of a soft edge: 255 inside (distance < 0), 0 past 1.5 pixels outside.
uint8_t Edge(double distance) {
    // The ramp is centred on the outline: -0.75 or further in gives 255, exactly 0 gives 128, and
    // 0.75 or further out gives 0.
    return static_cast<uint8_t>(std::lround(255 * std::clamp(0.5 - distance / 1.5, 0.0, 1.0)));
}

// Head and body are each described by a signed distance, negative inside, and the larger of their
// two coverages is used, which joins the shapes. For 200 x 400 the head has radius 32 and its
// centre at row 64.
KitPicture Figure(int32_t w, int32_t h, Colour colour) {
    const double cx = w / 2.0;
    const double headR = w * 0.16;
    const double headY = h * 0.16;
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        const double head = std::hypot(x - cx, y - headY) - headR;
        // The body: a trapezoid from the shoulders to the bottom edge.
        const double top = headY + headR * 1.1;
        // Runs from 0 at the shoulders to 1 at the bottom edge and drives both width and shading.
        // For w = 200 the body's half-width grows from 44 to 92 pixels.
        const double t = std::clamp((y - top) / (h - top), 0.0, 1.0);
        const double half = w * (0.22 + 0.24 * t);
        // The larger of two distances is negative only when both are, so a pixel must lie below
        // the shoulders and between the sides.
        const double body = std::max(top - y, std::fabs(x - cx) - half);
        const uint8_t alpha = std::max(Edge(head), Edge(body));
        // Each channel moves up to halfway towards 40 at the bottom: 200 ends as 120.
        const Colour shade = {Mix(colour.r, 40, t * 0.5), Mix(colour.g, 40, t * 0.5),
                              Mix(colour.b, 40, t * 0.5)};
        // Pixels with no coverage are stored as four zero bytes, not as the figure's colour with
        // alpha 0.
        Put(p, alpha ? shade : Colour{0, 0, 0}, alpha);
    });
}

KitPicture Disc(int32_t w, int32_t h, Colour colour) {
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        // One pixel less than half the shorter side leaves room for the soft edge, which reaches
        // 0.75 pixels out. A 32 x 32 disc has radius 15; the added 0.5 measures from pixel
        // centres.
        const double r = std::min(w, h) / 2.0 - 1;
        const uint8_t alpha = Edge(std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) - r);
        Put(p, alpha ? colour : Colour{0, 0, 0}, alpha);
    });
}

// A screen-size picture, transparent but for a standing figure of w x h at (x, y).
KitPicture ScreenFigure(int32_t screenW, int32_t screenH, int32_t x, int32_t y, int32_t w,
                        int32_t h, Colour colour) {
    // The figure is drawn once at its own size and then copied. Only screen pixels are visited, so
    // a figure partly off the screen, even at a negative position, is simply cut.
    const KitPicture figure = Figure(w, h, colour);
    return KitMakePicture(screenW, screenH, [&](int32_t px, int32_t py, uint8_t* p) {
        const int32_t fx = px - x;
        const int32_t fy = py - y;
        if (fx < 0 || fy < 0 || fx >= w || fy >= h) {
            Put(p, {0, 0, 0}, 0);
            return;
        }
        // Four bytes a pixel, rows of w pixels: figure pixel (fx, fy) starts at (fy * w + fx) * 4.
        const uint8_t* f = &figure.rgba[(static_cast<size_t>(fy) * w + fx) * 4];
        std::copy(f, f + 4, p);
    });
}

// A screen-size face sheet from (0, 0): `rows` expressions of `columns` frames each, cells of
// w x h side by side. A frame closes the eyes further (open, half, shut); a row changes the
// mouth (straight, smiling, open).
KitPicture FaceSheet(int32_t screenW, int32_t screenH, int32_t w, int32_t h, int32_t columns,
                     int32_t rows, Colour colour) {
    return KitMakePicture(screenW, screenH, [&](int32_t px, int32_t py, uint8_t* p) {
        // Clearing first lets every later exit leave the pixel transparent.
        Put(p, {0, 0, 0}, 0);
        // The size test comes before the divisions by w and h below and also drops everything
        // outside the grid of cells.
        if (w <= 0 || h <= 0 || px >= w * columns || py >= h * rows) {
            return;
        }
        const int32_t frame = px / w;
        const int32_t row = py / h;
        // Position inside the cell, taken at the pixel's centre, so each cell draws the same face.
        const double x = px % w + 0.5;
        const double y = py % h + 0.5;
        const double eyeR = w * 0.08;
        // Frames after the third repeat the shut eyes.
        const double open = frame == 0 ? 1.0 : (frame == 1 ? 0.45 : 0.12);
        // Holds the distance to the nearest feature. It starts far outside, and each min adds
        // another shape to the face.
        double d = 1e9;
        for (double ex : {w * 0.32, w * 0.68}) {
            const double ey = h * 0.38;
            // The floor of one pixel keeps a shut eye visible as a line. For w = 100 the
            // half-heights are 8, 3.6 and 1, the last raised from 0.96.
            const double ry = std::max(eyeR * open, 1.0);
            // An approximate distance to an ellipse: the position is scaled to a unit circle, and
            // the result is scaled back by the vertical radius.
            d = std::min(d, (std::hypot((x - ex) / eyeR, (y - ey) / ry) - 1.0) * ry);
        }
        const double mx = w * 0.5;
        const double my = h * 0.72;
        const double mw = w * 0.16;
        // The three mouths repeat after every third row.
        if (row % 3 == 0) {
            d = std::min(d, std::max(std::fabs(x - mx) - mw, std::fabs(y - my) - 1.0));
        } else if (row % 3 == 1) {
            // Works out to my - 3 * ((x - mx) / mw)^2: at the middle the curve is at my, at the
            // corners three pixels higher, since y grows downwards. That makes the smile.
            const double arc = my - 3 + std::pow((x - mx) / mw, 2) * -3.0 + 3.0;
            d = std::min(d, std::max(std::fabs(x - mx) - mw, std::fabs(y - (arc + 2)) - 1.2));
        } else {
            // This distance is in units of the ellipse's radii, not pixels, so the edge is much
            // softer: full at a quarter of the radius, gone at 1.75.
            d = std::min(d, std::hypot((x - mx) / (mw * 0.6), (y - my) / (h * 0.09)) - 1.0);
        }
        const uint8_t alpha = Edge(d);
        if (alpha != 0) {
            Put(p, colour, alpha);
        }
    });
}

// One rectangle of an atlas with its fill and label. The alpha applies to the inside only, as
// Atlas draws borders and labels opaque. When textLevels is not empty it holds w * h values, row
// by row, and is drawn in place of the plain label.
struct AtlasBox {
    int32_t x, y, w, h;
    Colour colour;
    uint8_t alpha;
    std::string label; // capitals, digits and spaces, drawn white at the box's centre
    // A label in Japanese, drawn with the engine's glyph font instead: grey levels 0..16 of
    // the box's size (empty when the label is plain or no face could be opened).
    std::vector<uint8_t> textLevels;
};

// Used both as the height asked of the font and as the line height for centring, so the two stay
// in step.
constexpr int32_t TEXT_LABEL_HEIGHT = 20;

// Plain means every byte is below 0x80; the cast is needed where char is signed. An empty label
// counts as plain.
bool IsPlainLabel(const std::string& label) {
    return std::all_of(label.begin(), label.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Renders a Japanese label centred into the box's grey levels.
void RenderTextLabel(AtlasBox* box) {
    // The face is opened on the first call and kept for all later labels. A failed open is
    // remembered too, and the box then keeps an empty textLevels.
    static std::unique_ptr<FontFace> face = FontFace::Open("IPAGothic", TEXT_LABEL_HEIGHT);
    if (face == nullptr || box->w <= 0 || box->h <= 0) {
        return;
    }
    const std::string cp932 = Utf8ToCp932(box->label);
    std::vector<GlyphBitmap> glyphs;
    int32_t width = 0;
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto lead = static_cast<uint8_t>(cp932[i]);
        // In code page 932 these ranges start a two-byte character. The bytes 0x82 0xA0 become the
        // code 0x82A0, and the increment of i steps over the second byte.
        const bool twoBytes = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        uint16_t code = lead;
        if (twoBytes && i + 1 < cp932.size()) {
            code = static_cast<uint16_t>((lead << 8) | static_cast<uint8_t>(cp932[++i]));
        }
        GlyphBitmap g;
        // A glyph that cannot be rendered is dropped here, before its width is counted, so it
        // leaves no hole.
        if (!face->RenderGlyph(code, &g)) {
            continue;
        }
        width += g.metrics.cellIncX;
        glyphs.push_back(std::move(g));
    }
    box->textLevels.assign(static_cast<size_t>(box->w) * static_cast<size_t>(box->h), 0);
    const int32_t ascent = face->Metrics().ascent;
    // Needs the total width, which is why all glyphs are rendered before any is placed. Three
    // glyphs of 20 in a box of 100 start at 20; a label wider than the box starts below zero and
    // is cut at both ends.
    int32_t pen = (box->w - width) / 2;
    const int32_t baseline = (box->h - TEXT_LABEL_HEIGHT) / 2 + ascent;
    for (const GlyphBitmap& g : glyphs) {
        // Bitmap rows are stepped by the pitch, which can be larger than the visible width.
        const uint32_t pitch = GlyphPitch(g.metrics.blackBoxX);
        for (uint32_t row = 0; row < g.metrics.blackBoxY; ++row) {
            for (uint32_t col = 0; col < g.metrics.blackBoxX; ++col) {
                const int32_t x = pen + g.metrics.originX + static_cast<int32_t>(col);
                // originY is the height of the bitmap's top above the baseline, so it is
                // subtracted to get a row counted downwards.
                const int32_t y = baseline - g.metrics.originY + static_cast<int32_t>(row);
                if (x < 0 || y < 0 || x >= box->w || y >= box->h) {
                    continue;
                }
                uint8_t& level = box->textLevels[static_cast<size_t>(y) * box->w + x];
                // Keeping the larger level stops the empty corner of one glyph's bitmap from
                // wiping out part of its neighbour.
                level = std::max(level, g.levels[row * pitch + col]);
            }
        }
        pen += g.metrics.cellIncX;
    }
}

// True when the label of `box` covers the pixel (px, py).
bool LabelCovers(const AtlasBox& box, int32_t px, int32_t py) {
    if (box.label.empty()) {
        return false;
    }
    // The last cell's gap is taken off, so the visible letters are centred, not the cells.
    const int32_t width = static_cast<int32_t>(box.label.size()) * LABEL_CELL - 1;
    const int32_t left = box.x + (box.w - width) / 2;
    const int32_t top = box.y + (box.h - 7) / 2;
    const int32_t col = px - left;
    const int32_t row = py - top;
    // The range tests come first, so the letter index below stays within the label. Column 5 of a
    // cell is the gap between letters.
    if (col < 0 || row < 0 || row >= 7 || col >= width || col % LABEL_CELL == 5) {
        return false;
    }
    return KitLabelDot(box.label[static_cast<size_t>(col / LABEL_CELL)], row, col % LABEL_CELL);
}

// Reads "X,Y,W,H,R,G,B,A" with an optional ",LABEL", for example
// "10,20,100,32,60,80,120,200,SAVE_1". The box is assigned only when everything has been accepted.
bool ParseBox(const std::string& text, AtlasBox* box) {
    int v[8] = {};
    char c = 0;
    std::istringstream in(text);
    for (int i = 0; i < 8; ++i) {
        // A comma is required after the first seven numbers only; one after the eighth is left for
        // the label step.
        if (!(in >> v[i]) || (i < 7 && (!(in >> c) || c != ','))) {
            return false;
        }
    }
    // Only the colour and alpha values are limited to a byte; position and size are not checked
    // here.
    for (int i = 4; i < 8; ++i) {
        if (v[i] < 0 || v[i] > 255) {
            return false;
        }
    }
    std::string label;
    // Nothing left to read means a box without a label, which is valid.
    if (in >> c) {
        // ",LABEL": underscores stand for spaces.
        if (c != ',' || !(in >> label)) {
            return false;
        }
        // A label cannot contain a real space, because the boxes of a line are themselves
        // separated by spaces.
        for (char& ch : label) {
            ch = ch == '_' ? ' ' : ch;
        }
    }
    *box = {v[0],
            v[1],
            v[2],
            v[3],
            {static_cast<uint8_t>(v[4]), static_cast<uint8_t>(v[5]), static_cast<uint8_t>(v[6])},
            static_cast<uint8_t>(v[7]),
            label,
            {}};
    return true;
}

// Letters of the box art, 5 x 7 dots a letter, a row of five bits each (the high bit left).
struct Letter {
    char c;
    // For example 17 is 10001, the two side strokes, and 14 is 01110, a bar without its corners.
    uint8_t rows[7];
};
// Holds just the letters that the buttons and questions use. OnText leaves any other character
// blank, so a new question may need new rows here.
constexpr Letter LETTERS[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'L', {16, 16, 16, 16, 16, 16, 31}}, {'N', {17, 25, 21, 19, 17, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},
    {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'Y', {17, 17, 10, 4, 4, 4, 4}},
    {'?', {14, 17, 1, 2, 4, 0, 4}},
};

// True when (x, y) falls on a dot of `text` written at (left, top) with dots of `scale` pixels.
bool OnText(const std::string& text, int32_t left, int32_t top, int32_t scale, int32_t x,
            int32_t y) {
    const int32_t col = (x - left) / scale;
    const int32_t row = (y - top) / scale;
    // x and y are compared directly because the divisions above round towards zero: with scale 2,
    // a pixel one left of the text would also give column 0. A letter takes six columns, the sixth
    // being the gap.
    if (x < left || y < top || row >= 7 || col >= static_cast<int32_t>(text.size()) * 6 ||
        col % 6 == 5) {
        return false;
    }
    for (const Letter& l : LETTERS) {
        if (l.c == text[static_cast<size_t>(col / 6)]) {
            // Column 0 of a letter is bit 4 and column 4 is bit 0.
            return ((l.rows[row] >> (4 - col % 6)) & 1) != 0;
        }
    }
    return false;
}

// The confirmation box art: the panel (rows 0-95) with YES and NO at the buttons' places,
// the lit buttons (rows 96-120, YES at x 0, NO at x 128), and the questions 1 to 7 as strips
// of 256 x 32 at y 88 + 32k.
KitPicture ConfirmBoxArt(int32_t w, int32_t h, Colour panel, Colour lit) {
    // The index is the strip number. Strip 0 would lie at y 88 to 119, under the panel and the lit
    // buttons, so its text is empty and never drawn.
    static const char* const QUESTIONS[8] = {"",      "TITLE?", "QUIT?",  "SAVE?",
                                             "LOAD?", "TITLE?", "RETRY?", "TITLE?"};
    const Colour ink{240, 240, 240};
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        Put(p, {0, 0, 0});
        if (y < 96) {
            const bool edge = y < 3 || y > 92;
            // The offsets centre the words on buttons 128 wide: at scale 2, YES takes 3 * 12 = 36
            // pixels, so it starts at (128 - 36) / 2 = 46; NO takes 24 and starts at 52.
            const bool yes = OnText("YES", 232 + 46, 53 + 5, 2, x, y);
            const bool no = OnText("NO", 440 + 52, 53 + 5, 2, x, y);
            Put(p, edge || yes || no ? ink : panel);
        } else if (y <= 120 && x < 256) {
            // The same 46 and 52 are used here, so a lit word covers the unlit one exactly when
            // the button is copied over it.
            const bool letter =
                x < 128 ? OnText("YES", 46, 101, 2, x, y) : OnText("NO", 128 + 52, 101, 2, x, y);
            Put(p, letter ? Colour{40, 30, 20} : lit);
        } else if (y > 120 && y < 88 + 32 * 8 && x < 256) {
            // Row 121 is the first to get here and gives (121 - 88) / 32 = 1; row 343, the last,
            // gives 7, so k stays inside the table.
            const int32_t k = (y - 88) / 32;
            const int32_t top = 88 + 32 * k;
            Put(p,
                OnText(QUESTIONS[k], 128 - 18 * static_cast<int32_t>(std::strlen(QUESTIONS[k])) / 2,
                       top + 5, 3, x, y)
                    ? ink
                    : panel);
        }
    });
}

// A screen-size interface atlas: boxes with a light two-pixel border, later boxes on top.
KitPicture Atlas(int32_t screenW, int32_t screenH, const std::vector<AtlasBox>& boxes) {
    return KitMakePicture(screenW, screenH, [&](int32_t px, int32_t py, uint8_t* p) {
        Put(p, {0, 0, 0}, 0);
        // Every box is visited and a later one overwrites the pixel outright. Nothing is blended:
        // a half-transparent box on top replaces the colour and alpha below it.
        for (const AtlasBox& b : boxes) {
            if (px < b.x || py < b.y || px >= b.x + b.w || py >= b.y + b.h) {
                continue;
            }
            const bool border =
                px < b.x + 2 || py < b.y + 2 || px >= b.x + b.w - 2 || py >= b.y + b.h - 2;
            const Colour c = border ? Colour{Mix(b.colour.r, 255, 0.6), Mix(b.colour.g, 255, 0.6),
                                             Mix(b.colour.b, 255, 0.6)}
                                    : b.colour;
            if (!b.textLevels.empty()) {
                const uint8_t level =
                    b.textLevels[static_cast<size_t>(py - b.y) * b.w + (px - b.x)];
                // Level 0 falls through to the box's own colour, so the fill and border show
                // between the strokes.
                if (level != 0) {
                    // Level 16 is pure white and 8 is halfway between the box's colour and white,
                    // which smooths the glyph edges.
                    const double a = level / 16.0;
                    Put(p, {Mix(c.r, 255, a), Mix(c.g, 255, a), Mix(c.b, 255, a)}, 255);
                    // Moves on to the next box, which may still cover this pixel.
                    continue;
                }
            } else if (LabelCovers(b, px, py)) {
                Put(p, {255, 255, 255}, 255);
                continue;
            }
            Put(p, c, border ? 255 : b.alpha);
        }
    });
}

// The screen-size sprites: "screen figure X Y W H COLOUR", "faces W H COLUMNS ROWS COLOUR",
// "atlas BOX..." with each box X,Y,W,H,R,G,B,A.
bool ParseScreenSprite(const std::string& word, std::istringstream& in, int32_t screenW,
                       int32_t screenH, KitPicture* picture, std::string* error) {
    std::string arg;
    Colour colour{};
    if (word == "parts") {
        std::vector<KitScreenPart> parts;
        // The parts run to the end of the line; with none given, the drawing call gets an empty
        // list.
        while (in >> arg) {
            KitScreenPart part;
            if (!KitParseScreenPart(arg, &part, error)) {
                return false;
            }
            parts.push_back(part);
        }
        *picture = KitDrawScreenParts(screenW, screenH, parts);
        return true;
    }
    if (word == "screen") {
        int32_t x = 0, y = 0, w = 0, h = 0;
        // arg is used twice, first for the word "figure" and then for the colour at the end.
        if (!(in >> arg) || arg != "figure" || !(in >> x >> y >> w >> h >> arg) ||
            !ParseColour(arg, &colour) || w <= 0 || h <= 0) {
            *error = "screen figure wants X Y W H COLOUR";
            return false;
        }
        *picture = ScreenFigure(screenW, screenH, x, y, w, h, colour);
        return true;
    }
    if (word == "faces") {
        int32_t w = 0, h = 0, columns = 0, rows = 0;
        if (!(in >> w >> h >> columns >> rows >> arg) || !ParseColour(arg, &colour) || w <= 0 ||
            h <= 0 || columns <= 0 || rows <= 0) {
            *error = "faces wants W H COLUMNS ROWS COLOUR";
            return false;
        }
        *picture = FaceSheet(screenW, screenH, w, h, columns, rows, colour);
        return true;
    }
    // Whatever word is not handled above is taken as "atlas"; the callers pass only the four known
    // words. No boxes give a fully transparent picture.
    std::vector<AtlasBox> boxes;
    while (in >> arg) {
        AtlasBox box{};
        if (!ParseBox(arg, &box)) {
            *error = "bad box " + arg;
            return false;
        }
        // Text is rendered once here, so Atlas only has to look up a level for each pixel.
        if (!IsPlainLabel(box.label)) {
            RenderTextLabel(&box);
        }
        boxes.push_back(box);
    }
    *picture = Atlas(screenW, screenH, boxes);
    return true;
}

// One archive in the making. The items are already encoded, and the map keeps them in order of
// number, so the last key gives the archive's length.
struct PictureSet {
    std::string archive;
    ArchiveKind kind;
    std::map<int, std::string> items;
    // The size of every entry; 0 takes the screen's.
    int32_t width = 0;
    int32_t height = 0;
};

// The name plates' archive, named by "SetNameSystem": entry 0 the base plate, then one entry
// a name, each an atlas of the plate's size.
constexpr const char* NAME_PLATE_SET = "name";
// Used unless a "nameplates" line gives another file name.
constexpr const char* DEFAULT_NAME_ARCHIVE = "name.odn";

bool ParseLine(const std::string& line, const std::filesystem::path& folder, int32_t* screenW,
               int32_t* screenH, std::map<std::string, PictureSet>& sets, std::string* error) {
    std::istringstream in(line);
    std::string set;
    // A blank line fails the read, so set[0] is looked at only when there is a word.
    if (!(in >> set) || set[0] == '#') {
        return true;
    }
    if (set == "screen") {
        return static_cast<bool>(in >> *screenW >> *screenH) && *screenW > 0 && *screenH > 0;
    }
    if (set == "nameplates") {
        PictureSet& names = sets[NAME_PLATE_SET];
        // The plate is checked against the screen size known so far, so a "screen" line must stand
        // before this one.
        if (!(in >> names.archive >> names.width >> names.height) || names.width <= 0 ||
            names.height <= 0 || names.width > *screenW || names.height > *screenH) {
            *error = "nameplates wants FILE W H within the screen";
            return false;
        }
        return true;
    }
    int n = -1;
    in >> n;
    // Looked up with find because sets[set] would create an entry for an unknown name.
    if (n < 0 || sets.find(set) == sets.end()) {
        *error = "unknown picture set or entry";
        return false;
    }
    // A second picture of one number would silently replace the first.
    if (sets[set].items.count(n) != 0) {
        *error = set + " " + std::to_string(n) + " is given twice";
        return false;
    }
    KitPicture picture;
    // Backgrounds and rules use the background format; the other sets carry alpha.
    KitPictureFormat format =
        set == "background" || set == "rule" ? PICTURE_BACKGROUND : PICTURE_COLOUR_ALPHA;
    int32_t w = *screenW;
    int32_t h = *screenH;
    std::string word;
    if (set == NAME_PLATE_SET) {
        // Plates are drawn at the plate size, not the screen's, so a "nameplates" line has to come
        // before the entries it should apply to.
        const PictureSet& names = sets[NAME_PLATE_SET];
        if (!(in >> word) || word != "atlas" ||
            !ParseScreenSprite(word, in, names.width, names.height, &picture, error)) {
            *error = error->empty() ? "name wants atlas BOX..." : *error;
            return false;
        }
        sets[set].items[n] = KitEncodePicture(picture, PICTURE_COLOUR_ALPHA);
        return true;
    }
    if (set == "rule") {
        KitRuleStyle style;
        if (!(in >> word) || !KitRuleStyleFromName(word, &style)) {
            *error = "unknown rule style";
            return false;
        }
        picture = KitMakeRulePicture(w, h, style);
    } else {
        if (set == "sprite" || set == "parts") {
            // W and H are optional here. If two numbers do not follow, the stream's error is
            // cleared and it goes back, so that the same text can be read as the generator's word.
            // "sprite 3 64 64 circle 90,120,200" gives 64 x 64; without the numbers the disc is
            // drawn at screen size.
            std::streampos at = in.tellg();
            if (!(in >> w >> h)) {
                in.clear();
                in.seekg(at);
            }
        }
        in >> word;
        // These generators fill a screen-size picture, so any W and H read above are not used.
        if (set == "sprite" &&
            (word == "screen" || word == "faces" || word == "atlas" || word == "parts")) {
            if (!ParseScreenSprite(word, in, *screenW, *screenH, &picture, error)) {
                return false;
            }
            sets[set].items[n] = KitEncodePicture(picture, format);
            return true;
        }
        std::vector<Colour> colours;
        std::string arg;
        while (in >> arg) {
            if (word == "png") {
                // The path is relative to the folder of pictures.txt. The picture takes the size
                // of the PNG, not w and h.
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
        // An unknown word is counted as wanting one colour, so with one colour it passes this
        // check and is refused below as an unknown generator.
        const size_t wanted =
            word == "hills" ? 3 : (word == "gradient" || word == "confirm" ? 2 : 1);
        if (word != "png" && colours.size() != wanted) {
            *error = "wrong number of colours";
            return false;
        }
        if (word == "gradient") {
            picture = Gradient(w, h, colours[0], colours[1]);
        } else if (word == "confirm") {
            picture = ConfirmBoxArt(w, h, colours[0], colours[1]);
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
        {NAME_PLATE_SET, {DEFAULT_NAME_ARCHIVE, ARCHIVE_KIND_B, {}, 256, 32}},
    };
    // The screen size that applies until a "screen" line changes it.
    int32_t screenW = 800;
    int32_t screenH = 600;
    std::istringstream lines(text);
    std::string line;
    // Lines are counted from 1, blank ones and comments included, so the number in a message
    // matches an editor's.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!ParseLine(line, folder, &screenW, &screenH, sets, error)) {
            *error = "pictures.txt line " + std::to_string(number) + ": " + *error;
            return false;
        }
    }
    // Made after all lines are read, because it needs the final screen size. The callback sets
    // only alpha and relies on the colour bytes starting at zero.
    const std::string black = KitEncodeBackground(
        KitMakePicture(screenW, screenH, [](int32_t, int32_t, uint8_t* p) { p[3] = 255; }));
    for (const auto& [name, set] : sets) {
        // A set without pictures writes no file, so an archive already in the folder stays as it
        // is.
        if (set.items.empty()) {
            continue;
        }
        // The archive must reach its highest number, since an entry's place is its number.
        // Pictures 0 and 3 give four entries; 1 and 2 become black pictures in a kind A archive
        // and empty items in a kind B one.
        std::vector<std::string> items(static_cast<size_t>(set.items.rbegin()->first) + 1,
                                       set.kind == ARCHIVE_KIND_A ? black : std::string());
        for (const auto& [n, bytes] : set.items) {
            items[static_cast<size_t>(n)] = bytes;
        }
        const std::string path = (fs::path(outGameDir) / set.archive).string();
        const bool ok = set.kind == ARCHIVE_KIND_A
                            ? KitWriteArchiveA(path, items, error)
                            : KitWriteArchiveB(path, items, error, {screenW, screenH});
        // Archives written before the failure stay in the folder.
        if (!ok) {
            return false;
        }
    }
    return true;
}

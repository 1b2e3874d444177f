// The kit's screen-part pictures: what each source word reads as, and what each part draws.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/kit/screen_parts.h"

namespace {

const uint8_t* Pixel(const KitPicture& p, int32_t x, int32_t y) {
    return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
}

TEST(ScreenParts, SourceWords) {
    const struct {
        const char* word;
        bool ok;
        KitScreenPartKind kind;
        std::string label;
        uint8_t alpha;
    } cases[] = {
        {"button:1,2,30,20,10,20,30,OK", true, PART_BUTTON, "OK", 255},
        {"button:1,2,30,20,10,20,30", true, PART_BUTTON, "", 255},
        {"knob:0,0,16,14,200,200,200", true, PART_KNOB, "", 255},
        {"digits:0,0,12,16,255,255,255", true, PART_DIGITS, "", 255},
        {"label:0,0,80,20,255,255,255,OPEN_README", true, PART_LABEL, "OPEN README", 255},
        {"box:0,0,8,8,1,2,3,120", true, PART_BOX, "", 120},
        {"label:0,0,80,20,255,255,255", false, PART_LABEL, "", 0}, // a label needs its text
        {"box:0,0,8,8,1,2,3", false, PART_BOX, "", 0},             // and a box its opacity
        {"box:0,0,8,8,1,2,3,300", false, PART_BOX, "", 0},
        {"button:0,0,0,20,1,2,3", false, PART_BUTTON, "", 0}, // no width
        {"button:0,0,10,20,1,2,256", false, PART_BUTTON, "", 0},
        {"button:0,0,10,20,1,2", false, PART_BUTTON, "", 0},
        {"wheel:0,0,10,20,1,2,3", false, PART_BUTTON, "", 0},
        {"button", false, PART_BUTTON, "", 0},
    };
    for (const auto& c : cases) {
        KitScreenPart part;
        std::string error;
        EXPECT_EQ(KitParseScreenPart(c.word, &part, &error), c.ok) << c.word << ": " << error;
        if (c.ok) {
            EXPECT_EQ(part.kind, c.kind) << c.word;
            EXPECT_EQ(part.label, c.label) << c.word;
            EXPECT_EQ(part.alpha, c.alpha) << c.word;
        } else {
            EXPECT_FALSE(error.empty()) << c.word;
        }
    }
}

TEST(ScreenParts, EachPartDrawsInItsBoxOnly) {
    std::vector<KitScreenPart> parts;
    std::string error;
    for (const char* word : {"button:10,10,60,20,100,50,150,OK", "knob:100,10,20,20,200,200,200",
                             "digits:0,50,12,16,255,0,0", "box:200,10,10,10,1,2,3,77"}) {
        KitScreenPart part;
        ASSERT_TRUE(KitParseScreenPart(word, &part, &error)) << error;
        parts.push_back(part);
    }
    const KitPicture p = KitDrawScreenParts(240, 80, parts);
    ASSERT_EQ(p.rgba.size(), 240u * 80u * 4u);
    // The button: opaque, a light top edge, a dark bottom edge, white dots of its label.
    EXPECT_EQ(Pixel(p, 12, 10)[3], 255);
    EXPECT_GT(Pixel(p, 30, 10)[2], Pixel(p, 30, 29)[2]);
    bool labelled = false;
    for (int32_t x = 10; x < 70; ++x) {
        for (int32_t y = 10; y < 30; ++y) {
            const uint8_t* px = Pixel(p, x, y);
            labelled = labelled || (px[0] == 255 && px[1] == 255 && px[2] == 255);
        }
    }
    EXPECT_TRUE(labelled);
    // The knob: solid at its centre, clear at the corners of its box.
    EXPECT_EQ(Pixel(p, 110, 20)[3], 255);
    EXPECT_EQ(Pixel(p, 100, 10)[3], 0);
    EXPECT_EQ(Pixel(p, 119, 29)[3], 0);
    // The digits: ten cells, each its own pattern of dots, all red.
    std::set<std::vector<uint8_t>> cells;
    for (int32_t d = 0; d < 10; ++d) {
        std::vector<uint8_t> dots;
        for (int32_t y = 50; y < 66; ++y) {
            for (int32_t x = d * 12; x < d * 12 + 12; ++x) {
                const uint8_t* px = Pixel(p, x, y);
                dots.push_back(px[3]);
                if (px[3] != 0) {
                    EXPECT_EQ(px[0], 255);
                    EXPECT_EQ(px[1], 0);
                }
            }
        }
        cells.insert(dots);
    }
    EXPECT_EQ(cells.size(), 10u);
    // The box at its opacity; nothing outside the parts.
    EXPECT_EQ(Pixel(p, 205, 15)[3], 77);
    EXPECT_EQ(Pixel(p, 130, 5)[3], 0);
    EXPECT_EQ(Pixel(p, 125, 60)[3], 0); // past the tenth digit
}

} // namespace

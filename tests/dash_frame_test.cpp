// A message line with dashes and dots through the headless player on the machine's Japanese
// face: the text region of the composed frame at both screen sizes against committed hashes.
// A run of horizontal bars reads as one line; the dots keep their gaps. The frame is written
// as a PNG beside the test's temporary files when it differs, to be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/font.h"
#include "render/layout.h"
#include "tests/play_fixture.h"
#include "tools/kit/picture_codec.h"
#include "tools/play/player.h"

namespace {

const char* DASH_SYSTEM = "@script 0\n%LoadAdvScript(1);\n";
// Line 0: "――そして、……"; line 1: box-drawing bars, thin and thick.
const char* DASH_SCENARIO = "@script 1\n"
                            "%SetMode(0);\n"
                            "%SetMessage(255,255,255,0,0,\"――そして、……/r──━━\");\n"
                            "%MoveAll(1);\n"
                            "%Game_END(1);\n";

// Where a message goes without a font position: its first cell's left edge.
int32_t TextOriginX(int32_t screenWidth) {
    return screenWidth == 640 ? 60 : 55;
}

// Cells of the text on screen, as the compositor places them: cell 0 one column left of the
// text origin, the first line's glyph rows just above the origin row (counted from the bottom).
struct TextRegion {
    int32_t x = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
};

TextRegion RegionOfCells(int32_t screenWidth, int32_t screenHeight, int32_t firstCell,
                         int32_t cells, int32_t lines) {
    const ScreenLayout& layout = LayoutForWidth(screenWidth);
    TextRegion region;
    region.x = TextOriginX(screenWidth) - 1 + firstCell * layout.cellAdvance;
    region.top = screenHeight - (layout.textOriginY + 1 + layout.glyphRows);
    region.width = cells * layout.cellAdvance + (layout.cellSize - layout.cellAdvance);
    region.rows = lines * (layout.cellSize + layout.lineGap);
    return region;
}

uint64_t HashRegion(const KitPicture& picture, const TextRegion& region) {
    uint64_t hash = 14695981039346656037ull;
    for (int32_t y = region.top; y < region.top + region.rows; ++y) {
        for (int32_t x = region.x; x < region.x + region.width; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
            for (int k = 0; k < 3; ++k) {
                const uint8_t byte =
                    inside ? picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4 + k] : 0;
                hash = (hash ^ byte) * 1099511628211ull;
            }
        }
    }
    return hash;
}

std::string Hex(uint64_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

// Screen columns of the region with a lit pixel: '#' lit, '.' dark.
std::string LitColumns(const KitPicture& picture, const TextRegion& region) {
    std::string columns;
    for (int32_t x = region.x; x < region.x + region.width; ++x) {
        bool lit = false;
        for (int32_t y = region.top; y < region.top + region.rows && !lit; ++y) {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
                continue;
            }
            const uint8_t* pixel = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            lit = pixel[0] > 128 && pixel[1] > 128 && pixel[2] > 128;
        }
        columns.push_back(lit ? '#' : '.');
    }
    return columns;
}

// The lit columns from the first to the last, without the dark ends.
std::string Inked(const std::string& columns) {
    const size_t first = columns.find('#');
    return first == std::string::npos ? "" : columns.substr(first, columns.rfind('#') - first + 1);
}

TEST(DashFrame, ARunOfBarsReadsAsOneLineAndTheDotsKeepTheirGaps) {
    std::string family;
    std::string file;
    int32_t index = 0;
    if (!FindJapaneseFace("ＭＳ ゴシック", &family, &file, &index) || family != "IPAGothic") {
        GTEST_SKIP() << "the golden frame is of IPAGothic (install fonts-ipafont-gothic)";
    }
    std::string actual = "face " + family + "\n";
    std::map<int32_t, std::string> pngs;
    TempDir dir;
    for (int32_t width : {800, 640}) {
        SCOPED_TRACE(width);
        const int32_t height = width == 640 ? 480 : 600;
        const std::string game = dir / std::to_string(width);
        std::filesystem::create_directories(game);
        KitSystemIni ini;
        ini.string1 = "fixture";
        ini.string2 = FIXTURE_CLASS_NAME;
        ini.screen = width == 640 ? 0 : 1;
        std::string error;
        ASSERT_TRUE(KitWriteSystemIni(game + "/System.ini", ini, &error)) << error;
        ASSERT_TRUE(KitWriteScriptImageFile(game + "/data02.odn", DASH_SYSTEM, &error)) << error;
        ASSERT_TRUE(KitWriteScriptImageFile(game + "/data03.odn", DASH_SCENARIO, &error)) << error;
        PlayOptions options;
        options.gameDir = game;
        options.frames = 12;
        options.lockFolder = game;
        // The click completes the reveal; the page then waits for the next one.
        ASSERT_TRUE(ParsePlayInputs("3 left 400 300\n", &options.inputs, &error)) << error;
        pngs[width] = game + "/frame.png";
        options.pngs.push_back({10, pngs[width]});
        PlayGame(options, nullptr);
        KitPicture frame;
        ASSERT_TRUE(KitReadPng(pngs[width], &frame, &error)) << error;
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);

        const int32_t advance = LayoutForWidth(width).cellAdvance;
        // Two bars in a row, on line 0 (――) and line 1 (── and ━━): lit all the way across
        // the joint, over nearly two cells.
        struct Pair {
            const char* name;
            int32_t cell;
            int32_t line;
        };
        for (const Pair& pair : {Pair{"――", 0, 0}, Pair{"──", 0, 1}, Pair{"━━", 2, 1}}) {
            SCOPED_TRACE(pair.name);
            TextRegion bars = RegionOfCells(width, height, pair.cell, 2, 1);
            bars.top += pair.line * bars.rows;
            bars.width = 2 * advance;
            const std::string inked = Inked(LitColumns(frame, bars));
            EXPECT_EQ(inked.find('.'), std::string::npos) << LitColumns(frame, bars);
            EXPECT_GE(inked.size(), static_cast<size_t>(2 * advance - 2)) << inked;
        }
        // The dots stay apart: a dark column between lit ones.
        TextRegion dots = RegionOfCells(width, height, 6, 2, 1);
        dots.width = 2 * advance;
        EXPECT_NE(Inked(LitColumns(frame, dots)).find('.'), std::string::npos);

        const std::string prefix = std::to_string(width);
        actual += prefix + " text " +
                  Hex(HashRegion(frame, RegionOfCells(width, height, 0, 8, 2))) + "\n";
        actual += prefix + " dots " +
                  Hex(HashRegion(frame, RegionOfCells(width, height, 6, 2, 1))) + "\n";
    }
    const std::string path = std::string(HANAMI_SOURCE_DIR) + "/tests/golden/dash_frame.txt";
    const char* update = std::getenv("HANAMI_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_TRUE(in) << "no golden file " << path << " (run with HANAMI_UPDATE_GOLDEN=1)";
    EXPECT_EQ(actual, expected.str()) << "the text region differs from " << path;
    if (HasFailure()) {
        for (const auto& [width, png] : pngs) {
            const std::filesystem::path kept = std::filesystem::path(::testing::TempDir()) /
                                               ("dash_frame_" + std::to_string(width) + ".png");
            std::filesystem::copy_file(png, kept,
                                       std::filesystem::copy_options::overwrite_existing);
            ADD_FAILURE() << "frame kept as " << kept;
        }
    }
}

} // namespace

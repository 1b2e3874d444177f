// What the kit writes for reading back and for the window colour: the demo's name-plate
// archive (entry 0 the base plate, one entry a name) and its log picture, listed back through
// the archive reader; and a game folder's first settings file, which the game starts with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "save/settings.h"
#include "tests/play_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/name_plate.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/demo.h"
#include "tools/kit/demo_pictures.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/settings_files.h"
#include "tools/kit/settings_start.h"
#include "tools/play/player.h"

namespace {

uint8_t AlphaAt(const KitPicture& p, int32_t x, int32_t y) {
    return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3];
}

TEST(KitReadBack, TheDemoHasANameArchiveAndALogPicture) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    std::string bytes;
    std::vector<std::string> names;
    ASSERT_TRUE(KitReadFile(dir / "game/name.odn", &bytes, &error)) << error;
    ASSERT_TRUE(KitReadArchive(bytes, ARCHIVE_KIND_B, &names, &error)) << error;
    ASSERT_EQ(names.size(), 4u) << "the base plate and three names";
    // The base is a whole plate; a name is its label on a clear plate.
    const KitPicture base = KitDecodePicture(names[0], PICTURE_COLOUR_ALPHA, 136, 34);
    EXPECT_GT(AlphaAt(base, 0, 0), 0);
    EXPECT_GT(AlphaAt(base, 135, 33), 0);
    const KitPicture name = KitDecodePicture(names[2], PICTURE_COLOUR_ALPHA, 136, 34);
    EXPECT_EQ(AlphaAt(name, 0, 0), 0);
    size_t inked = 0;
    for (size_t i = 3; i < name.rgba.size(); i += 4) {
        inked += name.rgba[i] != 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 20u) << "the name's letters";

    std::vector<std::string> sprites;
    ASSERT_TRUE(KitReadFile(dir / "game/data01.odn", &bytes, &error)) << error;
    ASSERT_TRUE(KitReadArchive(bytes, ARCHIVE_KIND_B, &sprites, &error)) << error;
    ASSERT_GT(sprites.size(), 30u);
    const KitPicture log = KitDecodePicture(sprites[30], PICTURE_COLOUR_ALPHA, 800, 600);
    EXPECT_EQ(AlphaAt(log, 760, 40), 235) << "the older arrow";
    EXPECT_EQ(AlphaAt(log, 760, 540), 235) << "the newer arrow";
}

// Two pictures of one number in a picture list: the second would silently replace the first
// (two scenes of the demo once drew their parts from one sprite number).
TEST(KitReadBack, APictureNumberGivenTwiceIsRefused) {
    TempDir dir;
    std::filesystem::create_directories(dir / "src/pictures");
    std::filesystem::create_directories(dir / "out");
    std::string error;
    dir.Write("src/pictures/pictures.txt",
              "sprite 5 atlas 0,0,10,10,1,2,3,255\nbackground 5 gradient 1,2,3 4,5,6\n");
    EXPECT_TRUE(BuildDemoPictures(dir / "src", dir / "out", &error)) << error;
    dir.Write("src/pictures/pictures.txt",
              "sprite 5 atlas 0,0,10,10,1,2,3,255\nsprite 5 atlas 0,0,20,20,1,2,3,255\n");
    EXPECT_FALSE(BuildDemoPictures(dir / "src", dir / "out", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("sprite 5 is given twice"), std::string::npos) << error;
}

TEST(KitReadBack, AFirstSettingsFileStartsTheGameTinted) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    bool written = false;
    std::string error;
    ASSERT_TRUE(KitStartSettings(dir.path(), {"window colour = 200 120 160 220", "g_TextSpeed = 3"},
                                 &written, &error))
        << error;
    EXPECT_TRUE(written);
    std::string first;
    ASSERT_TRUE(KitReadFile(dir / "data/System.odn", &first, &error)) << error;
    // A folder that has settings keeps them.
    ASSERT_TRUE(KitStartSettings(dir.path(), {"g_TextSpeed = 1"}, &written, &error)) << error;
    EXPECT_FALSE(written);
    std::string again;
    ASSERT_TRUE(KitReadFile(dir / "data/System.odn", &again, &error)) << error;
    EXPECT_EQ(again, first);
    // An unknown field writes nothing.
    TempDir other;
    ASSERT_TRUE(WriteFixtureGame(other));
    EXPECT_FALSE(KitStartSettings(other.path(), {"no such field = 1"}, &written, &error));
    EXPECT_FALSE(written);

    ApplyWindowColor(0, 0, 0, 0);
    EXPECT_EQ(PlayGame(FixtureOptions(dir, 2), nullptr), 0);
    EXPECT_EQ(GetWindowColorR(), 200);
    EXPECT_EQ(GetWindowColorG(), 120);
    EXPECT_EQ(GetWindowColorB(), 160);
    EXPECT_EQ(GetWindowAlpha(), 220);
    EXPECT_EQ(g_TextSpeed, 3);
    // The script's colour then only becomes its default.
    EXPECT_TRUE(SetWindowColor(1, 2, 3, 4));
    EXPECT_EQ(GetWindowColorR(), 200);
    ApplyWindowColor(0, 0, 0, 0);
    g_TextSpeed = 2;
}

} // namespace

// Data names with two-byte CP932 characters: a second byte 0x5C is not a separator and a
// second byte in A..Z is not a letter, whether the files on disk carry UTF-8 names or the raw
// CP932 bytes. Also through the player: "OpenFile" with such a name opens that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/play_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_lines.h"
#include "tools/kit/script_image.h"
#include "tools/play/player.h"

namespace {

namespace fs = std::filesystem;

// Characters whose second CP932 byte is 0x5C ('\'), or a letter, in CP932 and in UTF-8.
const std::string SO_CP932 = "\x83\x5c";        // ソ
const std::string SO_UTF8 = "\xe3\x82\xbd";     //
const std::string HYOU_CP932 = "\x95\x5c";      // 表
const std::string HYOU_UTF8 = "\xe8\xa1\xa8";   //
const std::string NOU_CP932 = "\x94\x5c";       // 能
const std::string NOU_UTF8 = "\xe8\x83\xbd";    //
const std::string A_KANA_CP932 = "\x83\x41";    // ア: second byte 'A'
const std::string A_KANA_UTF8 = "\xe3\x82\xa2"; //
const std::string DI_KANA_CP932 = "\x83\x61";   // ヂ: second byte 'a'

class PathsCp932Test : public ::testing::Test {
  protected:
    void SetUp() override {
        // Files named in UTF-8 (what the game's names become on this system) ...
        game_.Write(SO_UTF8 + ".odn", "so");
        game_.Write(A_KANA_UTF8 + "raw.odn", "a utf8");
        fs::create_directories(game_ / HYOU_UTF8);
        game_.Write(HYOU_UTF8 + "/" + NOU_UTF8 + ".txt", "nou");
        // ... and files that kept their raw CP932 bytes.
        game_.Write(A_KANA_CP932 + "raw.odn", "a raw");
        fs::create_directories(game_ / NOU_CP932);
        game_.Write(NOU_CP932 + "/Part.txt", "part");
        PathsSetGameFolder(game_.path());
        root_ = fs::canonical(game_.path()).string();
    }
    void TearDown() override { PathsSetGameFolder("."); }

    TempDir game_;
    std::string root_;
};

TEST_F(PathsCp932Test, SecondBytesAreNeitherSeparatorsNorLetters) {
    const struct {
        std::string name;
        std::string expected; // relative to the game folder; "" for nothing
    } cases[] = {
        {SO_CP932 + ".odn", SO_UTF8 + ".odn"},
        {SO_CP932 + ".ODN", SO_UTF8 + ".odn"},
        {HYOU_CP932 + "\\" + NOU_CP932 + ".TXT", HYOU_UTF8 + "/" + NOU_UTF8 + ".txt"},
        {HYOU_CP932 + "/" + NOU_CP932 + ".txt", HYOU_UTF8 + "/" + NOU_UTF8 + ".txt"},
        {NOU_CP932 + "\\part.TXT", NOU_CP932 + "/Part.txt"},
        {A_KANA_CP932 + "RAW.odn", A_KANA_CP932 + "raw.odn"},
        // "ヂraw.odn" differs from "アraw.odn" by its second byte 'a' against 'A'.
        {DI_KANA_CP932 + "raw.odn", ""},
        {DI_KANA_CP932 + "RAW.ODN", ""},
        // A name that ends inside a character is taken as it stands.
        {"\x83", ""},
        {"x\\\x83", ""},
    };
    for (const auto& c : cases) {
        const std::string want = c.expected.empty() ? "" : root_ + "/" + c.expected;
        EXPECT_EQ(ResolveDataPath(c.name.c_str()), want) << c.expected;
    }
    // A new file beside them keeps its whole name (in UTF-8).
    EXPECT_EQ(ResolveDataPathForCreate((HYOU_CP932 + "\\" + SO_CP932 + ".odn").c_str()),
              root_ + "/" + HYOU_UTF8 + "/" + SO_UTF8 + ".odn");
    EXPECT_EQ(ResolveDataPathForCreate((SO_CP932 + "\\new.odn").c_str()), "");
}

// The fault seen from a game: "OpenFile" hands the desktop the file the script names.
TEST(PathsCp932Scene, OpenFileOpensTheNamedFile) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir, true, false, false));
    dir.Write(SO_UTF8 + ".txt", "so");
    dir.Write(A_KANA_CP932 + "raw.txt", "a");
    dir.Write(DI_KANA_CP932 + "raw.txt", "di");
    std::string error;
    ASSERT_TRUE(
        KitWriteScriptImageFile(dir / "data02.odn", "@script 0\n%LoadAdvScript(1);\n", &error))
        << error;
    // UTF-8 script text, written in CP932 by the kit.
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn",
                                        "@script 1\n%OpenFile(\"ソ.txt\");\n"
                                        "%OpenFile(\"ヂRAW.txt\");\n%Game_END(1);\n",
                                        &error))
        << error;
    // The player records what the desktop would be asked to open and starts nothing.
    std::string trace;
    PlayGame(FixtureOptions(dir, 30), &trace);
    std::vector<std::string> spawned;
    for (const std::string& line : TraceLines(trace)) {
        const size_t at = line.find(" spawn ");
        if (at != std::string::npos) {
            spawned.push_back(line.substr(at + 7));
        }
    }
    const std::string root = fs::canonical(dir.path()).string();
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0], "xdg-open " + root + "/" + SO_UTF8 + ".txt");
    EXPECT_EQ(spawned[1], "xdg-open " + root + "/" + DI_KANA_CP932 + "raw.txt");
}

} // namespace

// "System.ini" through the kit and the engine's reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "archive/formats.h"
#include "platform/paths.h"
#include "shell/game_state.h"
#include "shell/system_ini.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/system_ini.h"

namespace {

// The fixture makes its temporary folder the game folder, which is how ReadSystemIni, called
// without a path, finds the file. A test fills a KitSystemIni, writes it with WriteIni, then calls
// ReadSystemIni and checks the globals it sets.
class SystemIniTest : public ::testing::Test {
  protected:
    void SetUp() override { PathsSetGameFolder(dir_.path()); }
    void WriteIni(const KitSystemIni& ini) {
        std::string error;
        // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
        ASSERT_TRUE(KitWriteSystemIni(dir_ / "System.ini", ini, &error)) << error;
    }
    TempDir dir_;
};

TEST_F(SystemIniTest, RoundTripThroughKitAndReader) {
    KitSystemIni ini;
    ini.string1 = "first";
    ini.string2 = "\x83\x65\x83\x58\x83\x67 Game"; // CP932 bytes for a katakana title
    ini.screen = 1;
    ini.digit = '7';
    ini.groups[0] = "alpha";
    ini.groups[1] = std::string(48, 'b'); // a name that fills its 48 bytes
    ini.groups[2] = "";
    WriteIni(ini);

    ASSERT_TRUE(ReadSystemIni());
    EXPECT_STREQ(g_SystemIniString1, "first");
    EXPECT_STREQ(g_SystemIniString2, ini.string2.c_str());
    // String 2 also becomes the window class name.
    EXPECT_STREQ(g_WindowClassName, ini.string2.c_str());
    EXPECT_EQ(g_ScreenWidth, 800);
    EXPECT_EQ(g_ScreenHeight, 600);
    EXPECT_EQ(g_SystemIniDigit, '7');
    EXPECT_STREQ(g_VoiceGroupNames[0], "alpha");
    // A name of 48 bytes leaves no room for a terminator in its field, yet it must come back whole
    // and terminated.
    EXPECT_EQ(std::string(g_VoiceGroupNames[1]), std::string(48, 'b'));
    EXPECT_STREQ(g_VoiceGroupNames[2], "");

    KitSystemIni back;
    std::string error;
    ASSERT_TRUE(KitReadSystemIni(dir_ / "System.ini", &back, &error)) << error;
    EXPECT_EQ(back.string2, ini.string2);
    EXPECT_EQ(back.groups[1], ini.groups[1]);
}

TEST_F(SystemIniTest, StringsAreStoredScrambled) {
    KitSystemIni ini;
    ini.string2 = "Title";
    WriteIni(ini);
    std::ifstream f(dir_ / "System.ini", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("Title"), std::string::npos);
    // String 1 is empty, so its length digits are followed at once by those of string 2, and the
    // text of "Title" starts at byte 8.
    EXPECT_EQ(bytes.substr(0, 4), "0000");
    EXPECT_EQ(bytes.substr(4, 4), "0005");
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), static_cast<uint8_t>('T' ^ SYSTEM_INI_XOR));
}

TEST_F(SystemIniTest, ScreenByteSelectsTheSize) {
    struct Case {
        uint8_t screen;
        // Of these values only 0 selects 640 x 480; the others all give 800 x 600.
        int width, height;
    } cases[] = {{0, 640, 480}, {1, 800, 600}, {2, 800, 600}, {255, 800, 600}};
    for (const Case& c : cases) {
        KitSystemIni ini;
        ini.string2 = "x";
        ini.screen = c.screen;
        WriteIni(ini);
        ASSERT_TRUE(ReadSystemIni());
        EXPECT_EQ(g_ScreenWidth, c.width) << int(c.screen);
        EXPECT_EQ(g_ScreenHeight, c.height) << int(c.screen);
    }
}

TEST_F(SystemIniTest, LongStringsAreClampedTo47Bytes) {
    // 47 is the longest string kept whole and 48 the first one cut; 9999 is the largest length
    // four digits can hold.
    for (size_t length : {46u, 47u, 48u, 100u, 9999u}) {
        KitSystemIni ini;
        ini.string1 = std::string(length, 'p');
        ini.string2 = std::string(length, 'q');
        ini.groups[0] = "after";
        WriteIni(ini);
        ASSERT_TRUE(ReadSystemIni());
        size_t kept = std::min<size_t>(length, 47);
        EXPECT_EQ(std::string(g_SystemIniString1), std::string(kept, 'p')) << length;
        EXPECT_EQ(std::string(g_SystemIniString2), std::string(kept, 'q')) << length;
        // The fields after a long string are still found where the length says.
        EXPECT_STREQ(g_VoiceGroupNames[0], "after") << length;
    }
}

TEST_F(SystemIniTest, LengthDigitsAreDecimal) {
    // "0012" announces 12 bytes.
    std::string bytes = "0000"
                        "0012";
    // Read as octal, "0012" would be 10 bytes, and as hexadecimal 18; either would give another
    // string.
    for (char c : std::string("twelve bytes")) {
        bytes += static_cast<char>(c ^ SYSTEM_INI_XOR);
    }
    // The screen byte follows the text directly, so the width of 800 also shows that exactly 12
    // bytes were consumed. The file ends here and the read still succeeds.
    bytes += '\x01';
    dir_.Write("System.ini", bytes);
    ASSERT_TRUE(ReadSystemIni());
    EXPECT_STREQ(g_SystemIniString2, "twelve bytes");
    EXPECT_EQ(g_ScreenWidth, 800);
}

TEST_F(SystemIniTest, ShortFileEndsTheRead) {
    KitSystemIni ini;
    ini.string2 = "Title";
    ini.screen = 1;
    WriteIni(ini);
    const std::string full = dir_ / "System.ini";
    const auto size = std::filesystem::file_size(full);
    // Cut inside string 2, at the screen byte, and inside the group names.
    for (uintmax_t cut : {uintmax_t{0}, uintmax_t{3}, uintmax_t{10}, uintmax_t{13}, size - 100}) {
        // Written anew in each round, because the round before cut the file.
        WriteIni(ini);
        std::filesystem::resize_file(full, cut);
        ASSERT_TRUE(ReadSystemIni()) << cut;
        EXPECT_LT(std::strlen(g_SystemIniString2), size_t{48});
        // With "Title" the digits take bytes 0 to 7, the text 8 to 12 and the screen byte 13. A
        // cut at 13 or less therefore removes the screen byte, while the last cut keeps it.
        if (cut <= 13) {
            EXPECT_EQ(g_ScreenWidth, 640) << "an end of file counts as 0, cut " << cut;
        }
    }
}

TEST_F(SystemIniTest, MissingFileFails) {
    // No file at all is a failure, unlike the empty file that a cut at 0 leaves.
    EXPECT_FALSE(ReadSystemIni());
}

TEST_F(SystemIniTest, ConfigKeyCharReadsStringTwo) {
    KitSystemIni ini;
    ini.string2 = "Key";
    WriteIni(ini);
    ASSERT_TRUE(ReadSystemIni());
    std::strcpy(g_WindowClassName, "changed later"); // a later rename does not move the key
    EXPECT_EQ(GetConfigKeyChar(0), 'K');
    EXPECT_EQ(GetConfigKeyChar(2), 'y');
    // Index 3 is just past "Key"; from there on, and for a negative index, the result is 0.
    EXPECT_EQ(GetConfigKeyChar(3), 0);
    EXPECT_EQ(GetConfigKeyChar(47), 0);
    EXPECT_EQ(GetConfigKeyChar(48), 0);
    EXPECT_EQ(GetConfigKeyChar(5000), 0);
    EXPECT_EQ(GetConfigKeyChar(-1), 0);
}

TEST(KitSystemIniSource, ParsesKeysAndRefusesUnknownOnes) {
    KitSystemIni ini;
    std::string error;
    ASSERT_TRUE(KitParseSystemIniSource("; comment\ntitle = Demo\nscreen = 640\ngroup2 = g\n", &ini,
                                        &error))
        << error;
    EXPECT_EQ(ini.string2, "Demo");
    // The source gives the width, 640, but the field holds the screen byte, for which 0 means 640
    // x 480.
    EXPECT_EQ(ini.screen, 0);
    EXPECT_EQ(ini.groups[2], "g");
    EXPECT_FALSE(KitParseSystemIniSource("colour = red\n", &ini, &error));
    // The error names the line of the source, counted from 1.
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

} // namespace

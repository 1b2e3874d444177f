// The data kit's script images: source to image and back, and the sources it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/formats.h"
#include "tools/kit/script_image.h"

namespace {

// Scripts 1 and 3 are left out and the last line has no line break, so the dump has two things to
// fill in.
const char kSource[] = "@script 0\n"
                       "%SetFlag(1);\n"
                       "@script 2\n"
                       "本文は飛ばされる。\n"
                       "%SetMessage(255,255,255,0,0,\"こんにちは/r世界\");\n"
                       "%GetFlag(1,0,5);#%SetLCount(0-5,);#%SetCount(2,3);\n"
                       "%SetSelect(\"はい\",\"いいえ\");\n"
                       "@script 4\n"
                       "%CP_Start(3);%CP_End();";

TEST(ScriptKit, BuildDumpAndRebuildGiveTheSameImage) {
    std::string image;
    std::string error;
    ASSERT_TRUE(KitBuildScriptImage(kSource, &image, &error)) << error;
    std::string dumped;
    ASSERT_TRUE(KitDumpScriptImage(image, &dumped, &error)) << error;
    // Every script is listed, the gaps as empty scripts, and the last line is ended.
    std::string expected = kSource;
    expected.insert(expected.find("@script 2"), "@script 1\n");
    expected.insert(expected.find("@script 4"), "@script 3\n");
    EXPECT_EQ(dumped, expected + "\n");
    std::string rebuilt;
    ASSERT_TRUE(KitBuildScriptImage(dumped, &rebuilt, &error)) << error;
    // The gaps and the missing line break do not show in the image, so source and dump build the
    // same bytes.
    EXPECT_EQ(rebuilt, image);
}

TEST(ScriptKit, ImageLayoutIsIndexKindAScrambledByPosition) {
    std::string image;
    std::string error;
    ASSERT_TRUE(KitBuildScriptImage("@script 0\n%A();\n@script 1\n%B();\n", &image, &error));
    for (size_t i = 0; i < image.size(); ++i) {
        // The scramble byte depends on the position alone, and XOR undoes itself, so the same step
        // turns the image into plain text.
        image[i] = static_cast<char>(static_cast<uint8_t>(image[i]) ^
                                     PositionScrambleByte(static_cast<uint32_t>(i)));
    }
    // Three index entries of 16 bytes, for two scripts and the terminator, then two scripts of 6
    // bytes each.
    ASSERT_EQ(image.size(), 48u + 12u);
    EXPECT_EQ(image.substr(8, 8), "00000000");
    // The second half of an entry is the script's offset in hex, counted from the start of the
    // text: script 1 begins behind the 6 bytes of script 0.
    EXPECT_EQ(image.substr(24, 8), "00000006");
    EXPECT_EQ(image.substr(40, 8), "ffffffff");
    EXPECT_EQ(image.substr(48), "%A();\n%B();\n");
    std::vector<std::string> scripts;
    // Takes the plain image, unlike KitDumpScriptImage, which is given the scrambled one.
    ASSERT_TRUE(KitScriptsFromImage(image, &scripts, &error));
    EXPECT_EQ(scripts, (std::vector<std::string>{"%A();\n", "%B();\n"}));
}

// A source the builder must refuse, the line it has to name, counted from 1, and words its message
// must contain.
struct Refusal {
    std::string source;
    int line;
    const char* words;
};

TEST(ScriptKit, RefusesSourcesTheInterpreterWouldReadOtherwise) {
    // The parser accepts several of these but reads them differently. It steps over the byte
    // behind a closing quote, so the 1 in "x"1 would be lost, and it cuts names, strings and
    // argument lists that are too long without a word.
    const std::vector<Refusal> refusals = {
        {"@script 0\nsale: 50% off\n", 2, "'%'"},
        {"@script 0\n%A(1);\n%A(\"100%\");\n", 3, "'%' inside"},
        {"@script 0\n%A(1#2);\n", 2, "'#' inside"},
        {"@script 0\n%A(\"a#b\");\n", 2, "'#' inside"},
        {"@script 0\n%A(\"x\"1);\n", 2, "quote"},
        {"@script 0\n%A(\"x\";\n", 2, "quote"},
        {"@script 0\n%A(\"x);\n", 2, "closing quote"},
        {"@script 0\n%A;\n", 2, "'%'"},
        {"@script 0\n\n%A\n", 3, "'%'"},
        {"@script 0\n%A(1,2\n", 2, "without ';'"},
        {"@script 0\n%" + std::string(64, 'N') + "(1);\n", 2, "63"},
        {"@script 0\n%A(1,2,3,4,5,6,7,8,9,10,11);\n", 2, "10 integer"},
        {"@script 0\n%A(\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\");\n", 2, "6 string"},
        {"@script 0\n%A(\"" + std::string(200, 's') + "\");\n", 2, "199"},
        {"@script 0\n\xF0\x9F\x98\x80\n", 2, "CP932"},
        {"@script 2\n@script 1\n", 2, "does not follow"},
        {"@script 0\n@script 0\n", 2, "does not follow"},
        {"\nstray\n@script 0\n", 2, "before the first"},
        {"@script x\n", 1, "number"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.source);
        std::string image;
        std::string error;
        EXPECT_FALSE(KitBuildScriptImage(r.source, &image, &error));
        EXPECT_EQ(error.rfind("line " + std::to_string(r.line) + ":", 0), 0u) << error;
        EXPECT_NE(error.find(r.words), std::string::npos) << error;
    }
    // What the syntax allows passes: a limit reached exactly, negatives, marks, quotes.
    std::string image;
    std::string error;
    // The ten integers are 1 to 9 and -10, since the minus ends the 9 and the comma keeps the
    // sign. Six strings, one of 199 bytes, and a name of 63 reach the other limits.
    EXPECT_TRUE(KitBuildScriptImage("@script 0\n%" + std::string(63, 'N') +
                                        "(1,2,3,4,5,6,7,8,9-10,\"" + std::string(199, 's') +
                                        "\",\"a;b\",\"\",\"4\",\"5\",\"6\");#\n# 100 percent\n",
                                    &image, &error))
        << error;
}

TEST(ScriptKit, DumpRefusesWhatItCouldNotWriteBack) {
    std::string text;
    std::string error;
    // The second line of this script would be read back as a heading and start script 3.
    EXPECT_FALSE(KitScriptSourceFromScripts({"%A();\n@script 3\n"}, &text, &error));
    std::vector<std::string> scripts;
    EXPECT_FALSE(KitScriptsFromImage("0       00000000", &scripts, &error)); // no terminator
    // Offset 9 lies beyond the 5 bytes of text behind the index.
    EXPECT_FALSE(KitScriptsFromImage("0       00000009        ffffffff%A();", &scripts, &error));
}

} // namespace

// The screen-description language: the container, the command loop, the lenient block reader
// and the quoted timing lists, from texts to the arguments the commands receive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/formats.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/chara_layers.h"
#include "screens/screen_text.h"
#include "shell/game_state.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/screen_file.h"

namespace {

// What the recording commands saw: one entry per command run, its name and arguments.
struct Seen {
    std::string name;
    std::vector<int32_t> args;
};
// Filled by the command handlers during a run and compared afterwards; entries stay in the order
// the commands ran. It is shared by all tests here, so it is cleared before each run whose entries
// are counted.
std::vector<Seen> s_Seen;
// How many arguments Record copies. It has to match the count given to RunScreenSection, so
// RunText sets both from one parameter.
int s_ArgCount = SCREEN_ARGS;

void Record(const char* name, const int32_t* a) {
    // The values are copied out of the array, so an entry keeps its numbers whatever the reader
    // puts there for the next command.
    s_Seen.push_back({name, std::vector<int32_t>(a, a + s_ArgCount)});
}
void RecordA(ScreenCursor&, const int32_t* a) {
    Record("A", a);
}
void RecordB(ScreenCursor&, const int32_t* a) {
    Record("B", a);
}
// 255 characters is what remains of a longer name after the cut, so a 300-character name in a text
// finds this command. It must be defined before COMMANDS, which keeps a pointer into it; as a
// constant it never moves its characters.
const std::string LONG_NAME(255, 'N');
void RecordLong(ScreenCursor&, const int32_t* a) {
    Record("long", a);
}
const ScreenCommand COMMANDS[] = {{"A", RecordA}, {"B", RecordB}, {LONG_NAME.c_str(), RecordLong}};

std::vector<int32_t> Args(std::initializer_list<int32_t> given, int count = SCREEN_ARGS) {
    std::vector<int32_t> v(given);
    // Pads with zeros to the full count, so Args({10, 20}) also demands that every later argument
    // is 0.
    v.resize(static_cast<size_t>(count), 0);
    return v;
}

// A game folder with a screen file of the given raw sections.
class ScreenTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game folder is process-wide, so the old one is kept here and put back in TearDown;
        // otherwise later tests would look in this test's temporary folder.
        saved_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        s_Seen.clear();
        s_ArgCount = SCREEN_ARGS;
        g_QuitRequest = 0;
        MessageBoxRecord(true);
        // Boxes recorded by an earlier test would upset the exact counts checked below.
        MessageBoxClearRecorded();
    }
    void TearDown() override {
        PathsSetGameFolder(saved_);
        g_QuitRequest = 0;
        MessageBoxClearRecorded();
    }
    void WriteSections(const std::vector<std::string>& sections) {
        dir_.Write(SCREEN_FILE_NAME, KitScreenFileFromSections(sections));
    }
    // Runs section 0 of a file that holds `text` followed by a section that must never be read.
    void RunText(const std::string& text, int argCount = SCREEN_ARGS) {
        // If the reader ran past the end of section 0, an extra B entry with 999 would appear and
        // the count of entries would be wrong. This matters most for the texts without a closing
        // $.
        WriteSections({text, "%B(999);$"});
        s_ArgCount = argCount;
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to
        // compare what was recorded.
        ASSERT_TRUE(RunScreenSection(0, COMMANDS, std::size(COMMANDS), argCount, nullptr));
    }

    TempDir dir_;
    std::string saved_;
};

TEST_F(ScreenTextTest, TextsGiveTheirCommandsAndArguments) {
    // Builds "%A(1,2,...,25);$", more arguments than either reader size keeps.
    std::string many = "%A(";
    for (int i = 1; i <= 25; ++i) {
        many += std::to_string(i) + (i < 25 ? "," : ");$");
    }
    std::vector<int32_t> first20;
    for (int i = 1; i <= 20; ++i) {
        first20.push_back(i);
    }
    // Two rows need working out. 12345678901 less 2 * 4294967296 is 3755744309, which as a signed
    // value is -539222987. In "%endif;\n%A(1);%B(2);$" the first name runs on to the bracket as
    // "endif;\n%A", which matches no command, so A is swallowed and only B runs.
    const struct {
        const char* what;
        std::string text;
        int argCount;
        std::vector<Seen> want;
    } cases[] = {
        {"eight arguments, the rest 0",
         "%A(10,20,30,40,0,0,5,2);$",
         SCREEN_ARGS,
         {{"A", Args({10, 20, 30, 40, 0, 0, 5, 2})}}},
        {"a minus sign and a blank are ignored",
         "%A(-10,2 0);$",
         SCREEN_ARGS,
         {{"A", Args({10, 20})}}},
        {"an omitted argument is 0", "%A(12,,3);$", SCREEN_ARGS, {{"A", Args({12, 0, 3})}}},
        {"arguments cleared between commands",
         "%A(1,2,3);\n%B(4);\n$",
         SCREEN_ARGS,
         {{"A", Args({1, 2, 3})}, {"B", Args({4})}}},
        {"eleven digits wrap in unsigned 32 bits",
         "%A(12345678901,4294967295);$",
         SCREEN_ARGS,
         {{"A", Args({static_cast<int32_t>(12345678901ull & 0xFFFFFFFFu), -1})}}},
        {"25 arguments keep the first 20", many, SCREEN_ARGS, {{"A", first20}}},
        {"25 arguments keep the first 16 in a short reader",
         many,
         SCREEN_ARGS_SHORT,
         {{"A", std::vector<int32_t>(first20.begin(), first20.begin() + 16)}}},
        {"text between commands is skipped",
         "comment A(5);\n  %A(1);\n; %B(2);\n$",
         SCREEN_ARGS,
         {{"A", Args({1})}, {"B", Args({2})}}},
        {"unknown and blank-padded names are ignored",
         "%Z(1);% A(2);%A (3);%A(4);$",
         SCREEN_ARGS,
         {{"A", Args({4})}}},
        {"a name is compared with its case", "%a(1);%A(2);$", SCREEN_ARGS, {{"A", Args({2})}}},
        {"a 300-character name is cut at 255",
         "%" + std::string(300, 'N') + "(7);$",
         SCREEN_ARGS,
         {{"long", Args({7})}}},
        {"at the top level a name ends only at (",
         "%endif;\n%A(1);%B(2);$",
         SCREEN_ARGS,
         {{"B", Args({2})}}},
        {"a first character $ ends the section", "$%A(1);", SCREEN_ARGS, {}},
        {"no $: the section ends at its item's end",
         "%A(1);%A(2);",
         SCREEN_ARGS,
         {{"A", Args({1})}, {"A", Args({2})}}},
        {"a command cut off by the end is not run",
         "%A(1);%A(2,3",
         SCREEN_ARGS,
         {{"A", Args({1})}}},
        {"a name cut off by the end is not run", "%A(1);%AAAA", SCREEN_ARGS, {{"A", Args({1})}}},
        {"a $ inside the arguments is ignored", "%A(1$2);$", SCREEN_ARGS, {{"A", Args({12})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row has to clear the entries of the one
        // before.
        s_Seen.clear();
        RunText(c.text, c.argCount);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(s_Seen.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(s_Seen[i].name, c.want[i].name);
            EXPECT_EQ(s_Seen[i].args, c.want[i].args);
        }
    }
}

TEST_F(ScreenTextTest, SectionsAreFoundByNumberAndAMissingFileIsTheOpenFailure) {
    WriteSections({"%A(0);$", "%A(1);$", "%A(2);"});
    // Going backwards shows that a section is found by its number and not by reading on from the
    // last one. Each section passes its own number to A, so the argument tells which one ran.
    for (int32_t section : {2, 1, 0}) {
        s_Seen.clear();
        ASSERT_TRUE(RunScreenSection(section, COMMANDS, std::size(COMMANDS), SCREEN_ARGS, nullptr));
        ASSERT_EQ(s_Seen.size(), 1u) << section;
        EXPECT_EQ(s_Seen[0].args[0], section);
    }
    // A section the file does not hold does nothing.
    s_Seen.clear();
    // 3 is the first number past the three sections. An absent section still returns true, with no
    // command, no message box and no quit request, unlike an absent file.
    for (int32_t section : {3, 1000, -1}) {
        EXPECT_TRUE(RunScreenSection(section, COMMANDS, std::size(COMMANDS), SCREEN_ARGS, nullptr));
    }
    EXPECT_TRUE(s_Seen.empty());
    EXPECT_TRUE(MessageBoxRecorded().empty());
    EXPECT_EQ(g_QuitRequest, 0);

    // The stored file is scrambled by position: its index does not read as text.
    std::string stored = KitScreenFileFromSections({"%A(0);$"});
    EXPECT_NE(stored.substr(8, 8), "00000000");
    // The check above would pass for any garbling; this one fixes the exact byte: the plain '0'
    // combined by XOR with the scramble byte of its own offset, 8.
    EXPECT_EQ(static_cast<uint8_t>(stored[8]), static_cast<uint8_t>('0' ^ PositionScrambleByte(8)));

    std::remove((dir_ / SCREEN_FILE_NAME).c_str());
    EXPECT_FALSE(RunScreenSection(0, COMMANDS, std::size(COMMANDS), SCREEN_ARGS, nullptr));
    EXPECT_EQ(g_QuitRequest, 1);
    // Exactly one box also shows that the failure is reported once.
    ASSERT_EQ(MessageBoxRecorded().size(), 1u);
    EXPECT_EQ(MessageBoxRecorded()[0].text, "エラーコード[0x17854606]");
    EXPECT_EQ(MessageBoxRecorded()[0].caption, "ファイルが存在しません。");
}

TEST_F(ScreenTextTest, TheFaceTimingIsTheQuotedListOfItsSection) {
    std::string list;
    for (int i = 0; i < 70; ++i) {
        // Gives 0, 3, 6 up to 207. After the 32nd value, 93, the quotes close and open again on
        // the next line, so the row is right only if both quoted strings are joined into one list.
        list += std::to_string(i * 3) + (i == 31 ? "\",\n \"" : i < 69 ? "," : "");
    }
    // The lists of sections 0 and 2 and the later %T in section 1 are decoys: a wrong section or a
    // second command would change the row.
    WriteSections({"%T(\"9\");$", "%FaceTiming(\"" + list + "\");%T(\"5\");$", "%T(\"300,7\");$"});
    ASSERT_TRUE(CreateCharaLayers());
    // The fill value, 238, is not in the list, so an entry still holding it was not written.
    std::memset(g_CharaLayerTiming, 0xEE, sizeof g_CharaLayerTiming);
    // The section comes first, then the layer: section 1 goes into row 2.
    ASSERT_TRUE(LoadCharaTiming(1, 2));
    EXPECT_EQ(g_CharaTimingSection[2], 1);
    for (int i = 0; i < CHARA_TIMING_VALUES; ++i) {
        EXPECT_EQ(g_CharaLayerTiming[2][i], i * 3) << i;
    }
    EXPECT_EQ(g_CharaLayerTiming[1][0], 0xEE) << "the other layers keep theirs";
    // A short list leaves the rest of the row 0; a section the file lacks reads as none.
    ASSERT_TRUE(LoadCharaTiming(2, 0));
    EXPECT_EQ(g_CharaLayerTiming[0][1], 7);
    // This row still held the fill value, so the 0 was written by the load.
    EXPECT_EQ(g_CharaLayerTiming[0][2], 0);
    ASSERT_TRUE(LoadCharaTiming(7, 1));
    // An absent section succeeds and clears the row instead of leaving the old timing in it.
    EXPECT_EQ(g_CharaLayerTiming[1][0], 0);
    // A missing file is the archive-open failure.
    std::remove((dir_ / SCREEN_FILE_NAME).c_str());
    EXPECT_FALSE(LoadCharaTiming(1, 0));
    EXPECT_EQ(g_QuitRequest, 1);
    ASSERT_EQ(MessageBoxRecorded().size(), 1u);
    EXPECT_EQ(MessageBoxRecorded()[0].caption, "ファイルが存在しません。");
    DestroyCharaLayers();
}

TEST(ReadMenuCommand, ReadsTheLenientFormOfBlocks) {
    const struct {
        const char* text;
        int32_t consumed; // -1: the section ends
        const char* name;
        // The expected first two slots; 77 means the reader left the slot as the caller set it.
        std::vector<int32_t> args;
    } cases[] = {
        // Only the first argument is cleared: the caller clears the others it uses.
        {"%else;%A(1);", 6, "else", {0, 77}},
        {"\n  %endif;", 10, "endif", {0, 77}},
        {"%endif();", 9, "endif", {0, 77}},
        {"%A(3,4);rest", 8, "A", {3, 4}},
        {"x%A(1,2,3,4,5);", 15, "A", {1, 2}}, // two arguments kept, the rest dropped
        {"$%A(1);", -1, "", {}},
        {"%A(1", -1, "", {}},
        {"%A", -1, "", {}},
        {"", -1, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t args[3] = {77, 77, 77};
        char name[SCREEN_NAME_BYTES] = {};
        // The capacity is 2 although the array has three slots, which leaves the third as a guard
        // against writing too far.
        const int32_t n = ReadMenuCommand(c.text, std::strlen(c.text), args, 2, name);
        EXPECT_EQ(n, c.consumed);
        // When the section ends, the name and arguments are not checked, as the caller has no
        // command to use.
        if (n >= 0) {
            EXPECT_STREQ(name, c.name);
            EXPECT_EQ(args[0], c.args[0]);
            EXPECT_EQ(args[1], c.args[1]);
            EXPECT_EQ(args[2], 77) << "nothing past the capacity is written";
        }
    }
    // A 300-character name fills the buffer to 255 characters and its end.
    const std::string text = "%" + std::string(300, 'x') + ";";
    // The eight spare bytes take the 0x55 pattern, so a write past the name's capacity shows up.
    char name[SCREEN_NAME_BYTES + 8];
    std::memset(name, 0x55, sizeof name);
    int32_t args[1];
    // The whole command counts as consumed, 1 + 300 + 1 characters, though only 255 of the name
    // are stored; otherwise the next read would start inside the name.
    EXPECT_EQ(ReadMenuCommand(text.data(), text.size(), args, 1, name), 302);
    EXPECT_EQ(std::strlen(name), 255u);
    EXPECT_EQ(static_cast<uint8_t>(name[SCREEN_NAME_BYTES]), 0x55);
}

TEST(ReadQuotedNumbers, TakesTheQuotedListsOfTheFirstCommand) {
    // Unlike command arguments, these numbers keep their minus sign and stop at INT32_MAX instead
    // of wrapping. Unquoted values are passed over, and in the text cut off after "1,2" the
    // unfinished 2 is dropped.
    const struct {
        const char* text;
        int32_t capacity;
        std::vector<int32_t> want;
    } cases[] = {
        {"%T(\"1,2,3\",\n  \"200,-5\");%T(\"9\");$", 8, {1, 2, 3, 200, -5}},
        {"%T(\"1,2,3\",\"4\");$", 3, {1, 2, 3}},
        {"%T(7,\"8\",9);$", 8, {8}},
        {"%T(\"1,2\";\"3\");$", 8, {1, 2}}, // the list ends at the ";"
        {"%T(\"99999999999\");$", 8, {INT32_MAX}},
        {"%T(\"1,2", 8, {1}},
        {"$%T(\"1\");", 8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One slot more than the capacity, holding -77, to catch a write past the end.
        std::vector<int32_t> values(static_cast<size_t>(c.capacity) + 1, -77);
        ScreenText text{c.text, std::strlen(c.text)};
        const int32_t n = ReadQuotedNumbers(text, values.data(), c.capacity);
        // The returned count alone says how many values are valid.
        EXPECT_EQ(std::vector<int32_t>(values.begin(), values.begin() + n), c.want);
        EXPECT_EQ(values[static_cast<size_t>(c.capacity)], -77);
    }
}

TEST(ScreenSource, BuildsAndDumpsItsSections) {
    const std::string source = "; a comment of the source\n\n@section 0\n%A(1);\n; left out\n"
                               "@section 2\n%A(\"はな\");\n";
    std::vector<std::string> sections;
    std::string error;
    ASSERT_TRUE(KitParseScreenSource(source, &sections, &error)) << error;
    // The source names sections 0 and 2 only; the gap is filled, so a section's place in the list
    // is its number.
    ASSERT_EQ(sections.size(), 3u);
    // The line starting with ";" is gone and a closing "$" has been added.
    EXPECT_EQ(sections[0], "%A(1);\n$\n");
    EXPECT_EQ(sections[1], "$\n");
    // The text is UTF-8 in the source and Shift-JIS in the section: two bytes for each of the two
    // characters.
    EXPECT_EQ(sections[2], "%A(\"\x82\xcd\x82\xc8\");\n$\n");
    std::string file;
    ASSERT_TRUE(KitBuildScreenFile(source, &file, &error)) << error;
    std::string dumped;
    ASSERT_TRUE(KitDumpScreenFile(file, &dumped, &error)) << error;
    // The dump turns the text back into UTF-8. It shows the added "$" lines and the filled section
    // 1, so it is not the source word for word.
    EXPECT_EQ(dumped, "@section 0\n%A(1);\n$\n@section 1\n$\n@section 2\n%A(\"はな\");\n$\n");
    // Refused are text before the first section, section numbers that go down, and a section
    // number that is not a number.
    for (const char* bad :
         {"text first\n@section 0\n", "@section 1\n@section 0\n", "@section x\n"}) {
        EXPECT_FALSE(KitParseScreenSource(bad, &sections, &error)) << bad;
    }
}

} // namespace

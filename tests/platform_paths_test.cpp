// Data names resolved inside the game folder: separators, letter case, CP932 names of UTF-8
// files, and every way a name could reach outside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// "音声" in CP932 and in UTF-8.
const std::string VOICE_CP932 = "\x89\xb9\x90\xba";
const std::string VOICE_UTF8 = "\xe9\x9f\xb3\xe5\xa3\xb0";

// A file that cannot be opened reads as empty too, so an empty result alone does not prove that
// the file exists.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(game_ / "snd");
        fs::create_directories(game_ / "data");
        fs::create_directories(game_ / VOICE_UTF8);
        game_.Write("snd/Data00.odn", "voice");
        game_.Write("System.ini", "ini");
        // Two names that differ in case alone, so the tests need a file system that keeps them
        // apart.
        game_.Write("both.txt", "lower");
        game_.Write("BOTH.txt", "upper");
        game_.Write(VOICE_UTF8 + ".txt", "utf8 name");
        game_.Write(VOICE_UTF8 + "/Line.ogg", "line");
        outside_.Write("secret.txt", "secret");
        // Two links lead out of the folder, one stays inside, and one points at nothing, to tell a
        // link that may be followed from those that must be refused.
        fs::create_symlink(outside_.path(), game_ / "outdir");
        fs::create_symlink(outside_ / "secret.txt", game_ / "outfile");
        fs::create_symlink("snd/Data00.odn", game_ / "inlink");
        fs::create_symlink("missing-target", game_ / "dangling");
        PathsSetGameFolder(game_.path());
        // Resolved paths are compared with this, so links in the temporary folder's own path must
        // be worked out first.
        root_ = fs::canonical(game_.path()).string();
    }
    // The game folder is a setting of the whole process and would otherwise go on naming a deleted
    // folder.
    void TearDown() override { PathsSetGameFolder("."); }

    TempDir game_;
    TempDir outside_;
    std::string root_;
};

TEST_F(PathsTest, ResolvesSeparatorsCaseAndCp932Names) {
    const struct {
        std::string name;
        std::string expected; // relative to the game folder
    } cases[] = {
        {"Snd\\data00.odn", "snd/Data00.odn"},
        {"SND/DATA00.ODN", "snd/Data00.odn"},
        {"snd\\Data00.odn", "snd/Data00.odn"},
        {"system.INI", "System.ini"},
        {"snd", "snd"},
        // The exact name wins over other spellings; otherwise the first in byte order.
        {"both.txt", "both.txt"},
        {"BOTH.txt", "BOTH.txt"},
        {"Both.TXT", "BOTH.txt"},
        {VOICE_CP932 + ".txt", VOICE_UTF8 + ".txt"},
        {VOICE_CP932 + ".TXT", VOICE_UTF8 + ".txt"},
        {VOICE_CP932 + "\\line.OGG", VOICE_UTF8 + "/Line.ogg"},
        {"inlink", "inlink"},
    };
    // The result carries the spelling found on disk, not the one asked for. "Both.TXT" matches two
    // files and gets BOTH.txt, as 'B' (0x42) sorts before 'b' (0x62). A link that stays inside
    // keeps its own name.
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveDataPath(c.name.c_str()), root_ + "/" + c.expected) << c.name;
    }
    FILE* f = OpenDataFile((VOICE_CP932 + ".txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Zero-filled and longer than the 9 bytes read, so the text is terminated for the comparison
    // below.
    char buffer[16] = {};
    EXPECT_EQ(fread(buffer, 1, sizeof(buffer), f), 9u);
    fclose(f);
    EXPECT_STREQ(buffer, "utf8 name");
}

TEST_F(PathsTest, NamesThatLeaveTheFolderOrNameNothingResolveToNothing) {
    // Built from the real name of the outside folder, so that with both temporary folders side by
    // side it would reach an existing file if ".." were obeyed.
    const std::string escape = "..\\" + fs::path(outside_.path()).filename().string();
    const std::string cases[] = {
        "",
        "missing.txt",
        "snd\\missing.odn",
        "..",
        ".",
        escape + "\\secret.txt",
        "snd\\..\\System.ini",
        "snd\\.\\Data00.odn",
        "snd\\\\Data00.odn",
        "snd\\",
        "\\System.ini",
        "/etc/passwd",
        outside_ / "secret.txt",
        "C:\\System.ini",
        "outdir\\secret.txt",
        "outdir",
        "outfile",
        "dangling",
        "System.ini\\x",
    };
    // All three entry points must refuse the same names. Some would end inside the folder, such as
    // snd\..\System.ini, but dot parts and empty parts are refused wherever they lead.
    for (const std::string& name : cases) {
        EXPECT_EQ(ResolveDataPath(name.c_str()), "") << name;
        EXPECT_EQ(OpenDataFile(name.c_str(), "rb"), nullptr) << name;
        uint32_t size = 0;
        EXPECT_FALSE(DataFileSize(name.c_str(), &size)) << name;
    }
    EXPECT_EQ(ResolveDataPath(nullptr), "");
}

TEST_F(PathsTest, CreatePathsUseExistingFoldersInAnyCase) {
    EXPECT_EQ(ResolveDataPathForCreate("DATA\\Save01.odn"), root_ + "/data/Save01.odn");
    // An existing file is reused under its own spelling, so that a save does not make a second
    // file differing in case. A new name, like Save01.odn above, keeps the case given.
    EXPECT_EQ(ResolveDataPathForCreate("Snd\\DATA00.odn"), root_ + "/snd/Data00.odn");
    EXPECT_EQ(ResolveDataPathForCreate((VOICE_CP932 + "\\" + VOICE_CP932).c_str()),
              root_ + "/" + VOICE_UTF8 + "/" + VOICE_UTF8);
    const std::string refused[] = {
        "nofolder\\save.odn", "..\\save.odn", "outdir\\new.txt", "outfile",
        "dangling",           "/tmp/x",       "data\\..\\x",     "data\\"};
    // Missing parent folders are not created, and a link to nothing is refused because writing
    // through it would create its target.
    for (const std::string& name : refused) {
        EXPECT_EQ(ResolveDataPathForCreate(name.c_str()), "") << name;
        EXPECT_EQ(OpenDataFile(name.c_str(), "wb"), nullptr) << name;
        EXPECT_FALSE(WriteDataFileAtomic(name.c_str(), "x", 1)) << name;
    }
    // Opening with "wb" empties a file, so unchanged text shows that no attempt went through the
    // links.
    EXPECT_EQ(ReadAll(outside_ / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(outside_ / "new.txt"));

    FILE* f = OpenDataFile("Data\\Flag.odn", "wb");
    ASSERT_NE(f, nullptr);
    fputs("flags", f);
    fclose(f);
    EXPECT_EQ(ReadAll(game_ / "data/Flag.odn"), "flags");
    // Another spelling must find the Flag.odn just written; a second file would leave "flags"
    // without the "+".
    f = OpenDataFile("DATA\\flag.ODN", "ab");
    ASSERT_NE(f, nullptr);
    fputs("+", f);
    fclose(f);
    EXPECT_EQ(ReadAll(game_ / "data/Flag.odn"), "flags+");
}

TEST_F(PathsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    game_.Write("data/System.odn", "old settings");
    // The length is given because the text holds a zero byte: 3 + 1 + 8 = 12. A write that stopped
    // at the zero would store 3 bytes.
    const std::string bytes("new\0settings", 12);
    ASSERT_TRUE(WriteDataFileAtomic("Data\\system.odn", bytes.data(), bytes.size()));
    EXPECT_EQ(ReadAll(game_ / "data/System.odn"), bytes);
    ASSERT_TRUE(WriteDataFileAtomic("data\\Auto.odn", "", 0));
    EXPECT_EQ(ReadAll(game_ / "data/Auto.odn"), "");
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(game_ / "data")) {
        ++entries;
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
    }
    // System.odn and Auto.odn. A third entry would mean a leftover temporary or a second file in
    // another case, and a count of one that the empty write made no file.
    EXPECT_EQ(entries, 2);
    uint32_t size = 0;
    ASSERT_TRUE(DataFileSize("DATA\\SYSTEM.ODN", &size));
    EXPECT_EQ(size, 12u);
}

TEST_F(PathsTest, FoldersAreTestedAndCreatedInside) {
    EXPECT_TRUE(IsDataDirectory("SND"));
    EXPECT_FALSE(IsDataDirectory("System.ini"));
    EXPECT_FALSE(IsDataDirectory("outdir"));
    // A folder has no file size, so the call fails; the null pointer shows that nothing is stored
    // in that case.
    EXPECT_FALSE(DataFileSize("snd", nullptr));
    EXPECT_TRUE(CreateDataDirectory("Data")); // exists already, in another case
    // Success above came from finding "data", not from making a second folder beside it.
    EXPECT_FALSE(fs::exists(game_ / "Data"));
    EXPECT_TRUE(CreateDataDirectory("Data\\Thumbs"));
    EXPECT_TRUE(fs::is_directory(game_ / "data/Thumbs"));
    EXPECT_FALSE(CreateDataDirectory("..\\escaped"));
    EXPECT_FALSE(CreateDataDirectory("outdir\\inside"));
    EXPECT_FALSE(CreateDataDirectory("System.ini"));
    EXPECT_FALSE(fs::exists(outside_ / "inside"));
}

TEST_F(PathsTest, MissingGameFolderResolvesNothing) {
    PathsSetGameFolder(game_ / "no-such-folder");
    EXPECT_EQ(ResolveDataPath("System.ini"), "");
    EXPECT_EQ(ResolveDataPathForCreate("new.txt"), "");
}

TEST(PathsProgramTest, ProgramFolderHoldsTheRunningProgram) {
    // The kernel's link to the running program gives its path whatever the current folder is.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(ProgramFolder(), exe.parent_path().string());
    EXPECT_TRUE(fs::exists(fs::path(ProgramFolder()) / exe.filename()));
}

TEST(PathsProgramTest, ChangeCurrentFolder) {
    TempDir dir;
    const fs::path before = fs::current_path();
    ASSERT_TRUE(ChangeCurrentFolder(dir.path()));
    // The system reports the current folder with links resolved, so the temporary path is resolved
    // before comparing.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.path()));
    EXPECT_FALSE(ChangeCurrentFolder(dir / "missing"));
    // Going back comes before dir is destroyed; otherwise the process would be left in a deleted
    // folder and relative paths would stop working.
    ASSERT_TRUE(ChangeCurrentFolder(before.string()));
}

} // namespace

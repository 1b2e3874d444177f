// OpenExplore against a fake mount table and a recording spawner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/volumes.h"
#include "screens/confirm_box.h"
#include "script/dispatch.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/system_commands.h"
#include "tests/support/temp_dir.h"

namespace {

// The fixture replaces the process spawner with a recorder that reports success, so no program
// starts and spawned_ keeps each argument list in call order. Mount builds label links and a mount
// table in the temporary folder and points the volume lookup at them, so a test calls it before
// OpenExplore.
class ExploreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "by-label");
        ShellSetSpawner([this](const std::vector<std::string>& argv) {
            spawned_.push_back(argv);
            return true;
        });
        g_GameMode = MODE_MESSAGE;
        g_FullScreen = 0;
        g_BonusFolderPath[0] = 0;
    }
    void TearDown() override {
        // The spawner lambda captures this fixture, so it must not stay installed after the
        // fixture is gone.
        ShellSetSpawner(nullptr);
        VolumesSetSources("/dev/disk/by-label", "/proc/self/mountinfo");
    }
    // Labels in order; each is mounted at /media/<device>.
    void Mount(const std::vector<std::pair<std::string, std::string>>& labelToDevice) {
        std::string table;
        int id = 30;
        for (const auto& [label, device] : labelToDevice) {
            // A symbolic link may point at a missing target, so no device file is needed.
            std::filesystem::create_symlink("../../" + device, dir_ / ("by-label/" + label));
            // The first device gives "30 1 8:31 / /media/sr0 rw,nosuid - iso9660 /dev/sr0 ro"; the
            // rising id keeps the rows distinct.
            table += std::to_string(id) + " 1 8:" + std::to_string(id + 1) + " / /media/" + device +
                     " rw,nosuid - iso9660 /dev/" + device + " ro\n";
            ++id;
        }
        dir_.Write("mountinfo", table);
        VolumesSetSources(dir_ / "by-label", dir_ / "mountinfo");
    }
    TempDir dir_;
    std::vector<std::vector<std::string>> spawned_;
};

TEST_F(ExploreTest, OpensTheFolderOnTheLabelledVolume) {
    Mount({{"OTHERDISC", "sr0"}, {"TORMELIN", "sr1"}});
    // The matching label is second in the list, so the label decides and not the order.
    EXPECT_TRUE(OpenExplore("omake\\wall"));
    ASSERT_EQ(spawned_.size(), 1u);
    EXPECT_EQ(spawned_[0], (std::vector<std::string>{"xdg-open", "/media/sr1/omake/wall/"}));
}

TEST_F(ExploreTest, LabelMatchIsExactBytes) {
    // One label differs only in case and the other only by an extra character, which rules out
    // case folding and prefix matches.
    Mount({{"tormelin", "sr0"}, {"TORMELIN2", "sr1"}});
    EXPECT_FALSE(OpenExplore("omake"));
    EXPECT_TRUE(spawned_.empty());
    // In MODE_MESSAGE the failed call leaves the folder name here; in MODE_CONFIRM it stays empty.
    EXPECT_STREQ(g_BonusFolderPath, "omake");
}

TEST_F(ExploreTest, NoDiscInTheConfirmBoxOnlyFails) {
    Mount({});
    g_GameMode = MODE_CONFIRM;
    EXPECT_FALSE(OpenExplore("omake"));
    EXPECT_TRUE(spawned_.empty());
    EXPECT_STREQ(g_BonusFolderPath, "");
}

TEST_F(ExploreTest, FolderCannotLeaveTheVolume) {
    Mount({{"TORMELIN", "sr0"}});
    // The volume is mounted, so each refusal comes from the folder name alone. The second name
    // starts inside the volume and then climbs above it.
    for (const char* folder : {"..\\etc", "omake\\..\\..\\x", "-n", "../x"}) {
        EXPECT_FALSE(OpenExplore(folder)) << folder;
    }
    EXPECT_TRUE(spawned_.empty());
}

TEST_F(ExploreTest, ShellCommandsOfTheScript) {
    Mount({{"TORMELIN", "sr0"}});
    PathsSetGameFolder(dir_.path());
    dir_.Write("ReadMe.txt", "hello");
    g_QuitRequest = 0;

    // Cleared before the command, so the 1 read afterwards comes from this command.
    g_ResumeScript = 0;
    EXPECT_EQ(RunCommandForTest("OpenExplore", {}, {"omake"}), CMD_CONTINUE);
    EXPECT_EQ(g_ResumeScript.load(), 1);
    // A file of the game folder, named in any case, opens by its absolute path.
    g_ResumeScript = 0;
    EXPECT_EQ(RunCommandForTest("OpenFile", {}, {"readme.TXT"}), CMD_CONTINUE);
    EXPECT_EQ(g_ResumeScript.load(), 1);
    // Names outside the game folder and addresses that are not web pages open nothing.
    RunCommandForTest("OpenFile", {}, {"..\\etc\\passwd"});
    RunCommandForTest("OpenFile", {}, {"/etc/passwd"});
    RunCommandForTest("SetURL", {}, {"file:///etc/passwd"});
    // The space must not split the address: it stays one argument.
    RunCommandForTest("SetURL", {}, {"https://example.org/a b"});

    // Six commands have run, and the count shows that three of them opened nothing.
    ASSERT_EQ(spawned_.size(), 3u);
    EXPECT_EQ(spawned_[0], (std::vector<std::string>{"xdg-open", "/media/sr0/omake/"}));
    EXPECT_EQ(spawned_[1], (std::vector<std::string>{"xdg-open", dir_ / "ReadMe.txt"}));
    EXPECT_EQ(spawned_[2], (std::vector<std::string>{"xdg-open", "https://example.org/a b"}));

    // Nothing once the game is ending.
    g_QuitRequest = 1;
    RunCommandForTest("OpenExplore", {}, {"omake"});
    RunCommandForTest("SetURL", {}, {"https://example.org/"});
    EXPECT_EQ(spawned_.size(), 3u);
    g_QuitRequest = 0;
    // The game folder is global and would otherwise still name this test's temporary folder.
    PathsSetGameFolder(".");
}

TEST(SaveTitle, IsABoundedCopy) {
    RunCommandForTest("SetTitle", {}, {std::string(120, 't').c_str()});
    EXPECT_EQ(std::string(g_SaveTitle), std::string(47, 't'));
}

TEST(TitleMenuItem, StoresTheValue) {
    EXPECT_TRUE(SetTitleMenuItem("タイトルへ", 5));
    EXPECT_EQ(g_ButtonLabelIndex, 5);
}

} // namespace

// Handing paths and addresses to the desktop: what is refused, the argument vector, and a
// real spawn of a stand-in xdg-open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks which paths and web addresses are passed on to xdg-open, in what form, and how a failed
// start is reported. ShellTest installs a spawner that records each argument vector and starts no
// process, so the accepting and refusing tests need no desktop. ShellSpawnTest goes back to the
// built-in spawner by passing null and puts a script named xdg-open on PATH, which writes its
// arguments to a file the test waits for. The spawner and PATH are shared by the whole process, so
// the fixtures set them up before each test and put back what they changed.
class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ShellSetSpawner([this](const std::vector<std::string>& argv) {
            spawned_.push_back(argv);
            return answer_;
        });
    }
    // The recording lambda captures this, so it has to be removed before the fixture is destroyed,
    // or a later call would write into a dead object.
    void TearDown() override { ShellSetSpawner(nullptr); }
    std::vector<std::vector<std::string>> spawned_;
    bool answer_ = true;
};

// Spaces, quotes and $HOME must arrive unchanged, as a single element after the program name.
// "/a/..b/c.." is accepted because no component is exactly "..", and the upper-case scheme shows
// that case does not matter there.
TEST_F(ShellTest, AbsolutePathsAndWebAddressesReachTheSpawnerAsOneArgument) {
    const struct {
        bool url;
        std::string argument;
    } accepted[] = {
        {false, "/home/player/game/readme.txt"},
        {false, "/media/sr1/omake/wall/"},
        {false, "/path with spaces/$(rm -rf)/;&|'\"`*.txt"},
        {false, "/a/..b/c.."},
        {false, "/"},
        {true, "http://example.invalid/"},
        {true, "https://example.invalid/a?b=1&c=$HOME"},
        {true, "HTTPS://example.invalid/"},
    };
    for (const auto& c : accepted) {
        spawned_.clear();
        EXPECT_TRUE(c.url ? ShellOpenUrl(c.argument) : ShellOpenPath(c.argument)) << c.argument;
        ASSERT_EQ(spawned_.size(), 1u) << c.argument;
        EXPECT_EQ(spawned_[0], (std::vector<std::string>{"xdg-open", c.argument}));
    }
    // A spawn that fails is reported.
    answer_ = false;
    EXPECT_FALSE(ShellOpenPath("/home/player/readme.txt"));
}

TEST_F(ShellTest, RefusedArgumentsNeverReachTheSpawner) {
    // The explicit length of 16 keeps the NUL and the b after it in the string; built from the
    // literal alone it would end after 14 characters and be a valid path.
    const std::string paths[] = {
        "",
        "readme.txt",
        "./readme.txt",
        "-x",
        "--help",
        "~/readme.txt",
        "/home/../etc/passwd",
        "/home/player/..",
        "/../x",
        "/home/player/a\nb",
        std::string("/home/player/a\0b", 16),
        "/home/player/\x1b[31m",
        "http://example.invalid/",
    };
    for (const std::string& path : paths) {
        EXPECT_FALSE(ShellOpenPath(path)) << path;
    }
    const std::string urls[] = {
        "",
        "http:",
        "ftp://example.invalid/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "-http://example.invalid/",
        "www.example.invalid",
        "/home/player/readme.txt",
        "http://example.invalid/\nx",
        "https://example.invalid/\x7f",
        " http://example.invalid/",
    };
    for (const std::string& url : urls) {
        EXPECT_FALSE(ShellOpenUrl(url)) << url;
    }
    EXPECT_TRUE(spawned_.empty());
}

// A stand-in xdg-open on PATH records what it was given.
class ShellSpawnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ShellSetSpawner(nullptr);
        if (const char* path = getenv("PATH")) {
            oldPath_ = path;
        }
        const std::string script = dir_ / "xdg-open";
        // The script prints the argument count and then each argument, every one followed by a
        // bar. It writes to a .part file and renames it, so the waiting test cannot read a
        // half-written result.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << (dir_ / "args")
                              << ".part\"\nmv \"" << (dir_ / "args") << ".part\" \""
                              << (dir_ / "args") << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        if (oldPath_) {
            setenv("PATH", oldPath_->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }
    // The script may still be running when the spawn returns, so this polls for up to 1000 x 10
    // ms, about ten seconds. If the file never appears the result is an empty string, and the
    // caller's comparison fails instead of hanging.
    std::string WaitForArgs() {
        const std::string file = dir_ / "args";
        for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream f(file);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    TempDir dir_;
    // Empty when PATH was not set at all, which TearDown restores by unsetting it again.
    std::optional<std::string> oldPath_;
};

TEST_F(ShellSpawnTest, SpawnsXdgOpenWithTheArgumentVector) {
    setenv("PATH", (dir_.path() + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_TRUE(ShellOpenPath("/tmp/a b;$(echo x)/c.txt"));
    EXPECT_EQ(WaitForArgs(), "1|/tmp/a b;$(echo x)/c.txt|");
}

TEST_F(ShellSpawnTest, MissingXdgOpenIsAFailure) {
    TempDir empty;
    // PATH is replaced, not extended, so neither the fixture's script nor an installed xdg-open
    // can be found.
    setenv("PATH", empty.path().c_str(), 1);
    EXPECT_FALSE(ShellOpenUrl("https://example.invalid/"));
}

} // namespace

// Volume labels joined with the mount table, from a fake label folder and mount table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/volumes.h"
#include "tests/support/temp_dir.h"

// Comparison and printing for the expectations (found by argument lookup, so not in the
// anonymous namespace).
bool operator==(const VolumeInfo& a, const VolumeInfo& b) {
    return a.label == b.label && a.mountPoint == b.mountPoint;
}
void PrintTo(const VolumeInfo& v, std::ostream* os) {
    *os << v.label << " @ " << v.mountPoint;
}

namespace {

namespace fs = std::filesystem;

// Builds a small device tree in a temporary folder: symbolic links named after labels, and a mount
// table written by each test. The sources are a process-wide setting, so TearDown points them back
// at the system's own.
class VolumesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The depth matters: from dev/disk/by-label, a target of "../../fake1" leads to dev/fake1,
        // the same path Device("fake1") returns for the mount table.
        labels_ = dir_ / "dev/disk/by-label";
        fs::create_directories(labels_);
        VolumesSetSources(labels_, dir_ / "mountinfo");
    }
    void TearDown() override { VolumesSetSources("/dev/disk/by-label", "/proc/self/mountinfo"); }
    // The target need not exist; the links made here dangle, because no device files are created.
    void Link(const std::string& label, const std::string& target) {
        fs::create_symlink(target, labels_ + "/" + label);
    }
    std::string Device(const std::string& name) { return dir_ / ("dev/" + name); }
    TempDir dir_;
    std::string labels_;
};

TEST_F(VolumesTest, LabelsJoinTheirMountPointsInLabelOrder) {
    Link("ZETA", "../../fake3");
    Link("MY\\x20DISC", "../../fake1");
    Link("ALPHA", Device("fake2")); // an absolute target
    Link("UNMOUNTED", "../../fake4");
    Link("A\\x2fB\\xe9\\x9f\\xb3", "../../fake5");
    // The number of optional fields such as "shared:7 master:2" varies from row to row, so the
    // file system type and device can only be located after the lone "-". Mount points use octal
    // escapes: \040 is a space, \011 a tab and \134 a backslash. The device fake3 is mounted twice
    // and its first row is the one expected; fake4 has no row, so its label is left out.
    const std::string table =
        "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
        "30 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "31 30 11:0 / /media/my\\040disc ro,nosuid shared:7 master:2 - iso9660 " +
        Device("fake1") +
        " ro\n"
        "32 30 11:1 / /mnt/alpha ro - udf " +
        Device("fake2") +
        " ro\n"
        "33 30 11:2 / /mnt/zeta\\011tab\\134 ro - vfat " +
        Device("fake3") +
        " ro\n"
        "34 30 11:2 / /mnt/zeta-again ro - vfat " +
        Device("fake3") +
        " ro\n"
        "35 30 11:5 / /mnt/five ro - vfat " +
        Device("fake5") + " ro"; // no final newline
    dir_.Write("mountinfo", table);
    // Raw names decide the order: "ALPHA" precedes "A\x2fB" because L sorts before the backslash,
    // whereas the decoded "A/B" would come first.
    const std::vector<VolumeInfo> expected = {
        {"ALPHA", "/mnt/alpha"}, // sorted by the link names, escapes and all
        {"A/B\xe9\x9f\xb3", "/mnt/five"},
        {"MY DISC", "/media/my disc"},
        {"ZETA", "/mnt/zeta\ttab\\"},
    };
    EXPECT_EQ(ListVolumes(), expected);
}

TEST_F(VolumesTest, TargetsResolveLexically) {
    // "sub/../../../fake1" from dev/disk/by-label is dev/fake1, whatever exists on disk.
    Link("ONE", "sub/../../../fake1");
    // The "." components drop out, which leaves two steps up and dev/fake2.
    Link("TWO", "./../.././fake2");
    dir_.Write("mountinfo", "40 1 11:0 / /mnt/one ro - iso9660 " + Device("fake1") +
                                " ro\n41 1 11:1 / /mnt/two ro - iso9660 " + Device("fake2") +
                                " ro\n");
    const std::vector<VolumeInfo> expected = {{"ONE", "/mnt/one"}, {"TWO", "/mnt/two"}};
    EXPECT_EQ(ListVolumes(), expected);
}

TEST_F(VolumesTest, ALabelFolderElsewhereStillNamesDevicesUnderDev) {
    // udev writes its targets relative to /dev/disk/by-label.
    Link("DISC", "../../sr7");
    // Resolved against the temporary folder, the link would give a path that this table does not
    // contain. The match depends on also reading the target as relative to /dev/disk/by-label,
    // which gives /dev/sr7.
    dir_.Write("mountinfo", "40 1 11:7 / /media/disc ro - iso9660 /dev/sr7 ro\n");
    const std::vector<VolumeInfo> expected = {{"DISC", "/media/disc"}};
    EXPECT_EQ(ListVolumes(), expected);
}

TEST_F(VolumesTest, MalformedLinesAndMissingSourcesGiveNoVolumes) {
    Link("DISC", "../../fake1");
    // The third row names a linked device but has no "-" separator, and the fourth has the
    // separator but no device after the type.
    dir_.Write("mountinfo", "garbage\n"
                            "\n"
                            "40 1 11:0 / /media/a ro iso9660 " +
                                Device("fake1") +
                                " ro\n"
                                "41 1 11:0 / /media/b ro - iso9660\n"
                                "- - - - - - - -\n");
    EXPECT_TRUE(ListVolumes().empty());
    // A table or a label folder that cannot be read gives an empty list, not an error.
    VolumesSetSources(labels_, dir_ / "no-such-file");
    EXPECT_TRUE(ListVolumes().empty());
    VolumesSetSources(dir_ / "no-such-folder", dir_ / "mountinfo");
    EXPECT_TRUE(ListVolumes().empty());
}

TEST(VolumesSystemTest, TheRealSourcesDoNotFail) {
    // What the machine has mounted is unknown, so an empty list passes and only the form of each
    // entry is checked.
    VolumesSetSources("/dev/disk/by-label", "/proc/self/mountinfo");
    for (const VolumeInfo& volume : ListVolumes()) {
        EXPECT_FALSE(volume.label.empty());
        ASSERT_FALSE(volume.mountPoint.empty());
        EXPECT_EQ(volume.mountPoint[0], '/');
    }
}

} // namespace

// The text index of the archives: kind A with and without its terminator, kind B, the digit
// conversion, and entries that point outside the data, over files and images in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/archive_writer.h"

namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(ArchiveIndexTest, DigitsAreLowerCaseHexOnly) {
    EXPECT_EQ(ConvertIndexDigits(Bytes("0000001a")), 26u);
    EXPECT_EQ(ConvertIndexDigits(Bytes("ffffffff")), 0xFFFFFFFFu);
    EXPECT_EQ(ConvertIndexDigits(Bytes("00c0ffee")), 0x00C0FFEEu);
    // An upper-case A reads as 17, not 10.
    EXPECT_EQ(ConvertIndexDigits(Bytes("0000001A")), 16u + 17u);
    EXPECT_TRUE(IsIndexTerminator(Bytes("ffffffff")));
    EXPECT_FALSE(IsIndexTerminator(Bytes("FFFFFFFF")));
}

const std::vector<std::string> ITEMS = {"first", "", "third item", "4"};

// Both readers (file and memory) must give the same items.
class ArchiveReadTest : public ::testing::Test {
  protected:
    void SetUp() override { PathsSetGameFolder(dir_.path()); }
    void TearDown() override { PathsSetGameFolder("."); }

    // Item n of `bytes` through the file reader and through the memory reader.
    std::vector<std::string> ReadBoth(const std::string& bytes, ArchiveKind kind, int32_t n,
                                      size_t capacity, bool* fileOk, bool* memoryOk) {
        dir_.Write("test.odn", bytes);
        std::vector<uint8_t> buffer(capacity + 16, '#');
        size_t length = 0;
        *fileOk = ReadArchiveItem("test.odn", kind, n, buffer.data(), capacity, &length) ==
                  ARCHIVE_READ_OK;
        // Nothing past the capacity is ever written.
        for (size_t i = capacity; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], '#');
        }
        ArchiveItem item{};
        *memoryOk =
            LocateMemoryItem(Bytes(bytes), bytes.size(), kind, static_cast<uint32_t>(n), &item);
        std::string fromMemory = *memoryOk ? bytes.substr(item.start, item.end - item.start) : "";
        return {std::string(buffer.begin(), buffer.begin() + static_cast<long>(length)),
                fromMemory};
    }

    TempDir dir_;
};

TEST_F(ArchiveReadTest, KindAWithAndWithoutAnEndEntry) {
    for (bool endEntry : {false, true}) {
        KitArchiveAOptions options;
        options.endEntry = endEntry;
        const std::string bytes = KitBuildArchiveA(ITEMS, options);
        for (size_t n = 0; n < ITEMS.size(); ++n) {
            bool fileOk = false, memoryOk = false;
            auto got =
                ReadBoth(bytes, ARCHIVE_KIND_A, static_cast<int32_t>(n), 1000, &fileOk, &memoryOk);
            ASSERT_TRUE(fileOk && memoryOk) << n;
            EXPECT_EQ(got[0], ITEMS[n]);
            EXPECT_EQ(got[1], ITEMS[n]);
        }
    }
    // One entry and the terminator: the data starts at byte 32.
    const std::string one = KitBuildArchiveA({"only"});
    ArchiveItem item{};
    ASSERT_TRUE(LocateMemoryItem(Bytes(one), one.size(), ARCHIVE_KIND_A, 0, &item));
    EXPECT_EQ(item.start, 32u);
    EXPECT_TRUE(item.toEnd);
}

TEST_F(ArchiveReadTest, KindBAndEmptyItems) {
    const std::string bytes = KitBuildArchiveB(ITEMS);
    for (size_t n = 0; n < ITEMS.size(); ++n) {
        bool fileOk = false, memoryOk = false;
        auto got =
            ReadBoth(bytes, ARCHIVE_KIND_B, static_cast<int32_t>(n), 1000, &fileOk, &memoryOk);
        ASSERT_TRUE(fileOk && memoryOk) << n;
        EXPECT_EQ(got[0], ITEMS[n]);
        EXPECT_EQ(got[1], ITEMS[n]);
    }
    std::vector<std::string> listed;
    std::string error;
    ASSERT_TRUE(KitReadArchive(bytes, ARCHIVE_KIND_B, &listed, &error)) << error;
    EXPECT_EQ(listed, ITEMS);
    ASSERT_TRUE(KitReadArchive(KitBuildArchiveA(ITEMS), ARCHIVE_KIND_A, &listed, &error));
    EXPECT_EQ(listed, ITEMS);
}

// Hand-made broken indexes: each request fails cleanly instead of looping or reading past.
// (Entries whose end alone is broken are read to the end of the file: archive_bounds_test.)
TEST_F(ArchiveReadTest, BrokenEntriesFailCleanly) {
    const std::string data = "0123456789abcdefghij";
    struct Case {
        const char* what;
        std::string bytes;
        ArchiveKind kind;
        int32_t n;
        size_t capacity;
    };
    const Case cases[] = {
        {"kind A without a terminator", KitIndexEntry("0", 0) + KitIndexEntry("1", 5) + data,
         ARCHIVE_KIND_A, 0, 100},
        {"kind A terminator-less, last entry", KitBuildArchiveA({"ab", "cd"}, {false, false}),
         ARCHIVE_KIND_A, 1, 100},
        {"start past the end of the file",
         KitIndexEntry("0", 4000) + KitIndexEntry("1", 4004) + data, ARCHIVE_KIND_B, 0, 10000},
        {"longer than the buffer", KitIndexEntry("0", 32) + KitIndexEntry("1", 52) + data,
         ARCHIVE_KIND_B, 0, 19},
        {"entry beyond the index in a short file", KitIndexEntry("0", 16), ARCHIVE_KIND_B, 0, 100},
        {"negative entry", KitBuildArchiveB({"x"}), ARCHIVE_KIND_B, -1, 100},
        {"the terminator itself", KitBuildArchiveA({"x"}), ARCHIVE_KIND_A, 1, 100},
    };
    for (const Case& c : cases) {
        bool fileOk = true, memoryOk = true;
        ReadBoth(c.bytes, c.kind, c.n, c.capacity, &fileOk, &memoryOk);
        EXPECT_FALSE(fileOk) << c.what;
        if (c.capacity >= c.bytes.size()) {
            EXPECT_FALSE(memoryOk) << c.what;
        }
    }
}

// The item before the terminator runs to the end of the file, bounded by the buffer.
TEST_F(ArchiveReadTest, LastKindAItemIsBoundedByTheBuffer) {
    const std::string bytes = KitBuildArchiveA({"abc", std::string(100, 'z')});
    bool fileOk = false, memoryOk = false;
    auto got = ReadBoth(bytes, ARCHIVE_KIND_A, 1, 40, &fileOk, &memoryOk);
    ASSERT_TRUE(fileOk);
    EXPECT_EQ(got[0], std::string(40, 'z'));
}

TEST_F(ArchiveReadTest, MissingFileIsReportedAsNotOpened) {
    uint8_t buffer[16];
    size_t length = 99;
    EXPECT_EQ(ReadArchiveItem("none.odn", ARCHIVE_KIND_A, 0, buffer, sizeof buffer, &length),
              ARCHIVE_NOT_OPENED);
    EXPECT_EQ(length, 0u);
}

} // namespace

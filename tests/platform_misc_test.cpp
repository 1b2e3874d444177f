// Codec, clock, message boxes and the single-instance lock.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable for the scope. The old value is copied before the change,
    // because the pointer from getenv may not survive a setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was absent is removed again instead of being left empty, since code that
    // reads it can tell the two apart.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the old value a second time, possibly over a newer one.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // The pointer is kept, not the text, so the name must outlive the object; string literals do.
    const char* name_;
    // Empty means the variable was not set before, which differs from set to an empty string.
    std::optional<std::string> old_;
};

// --- codec ---

TEST(CodecTest, ConvertsBothWays) {
    const struct {
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"Snd\\data00.odn", "Snd\\data00.odn"},
        {"\x89\xb9\x90\xba", "\xe9\x9f\xb3\xe5\xa3\xb0"}, // 音声
        {"\x8a\xf9\x82\xc9\x8b\x4e\x93\xae", "既に起動"}, // 既に起動
        {"\xb1\xb2", "\xef\xbd\xb1\xef\xbd\xb2"},         // half-width ｱｲ
        {"\x81\x5b\x81\x60", "\xe3\x83\xbc\xef\xbd\x9e"}, // ー～
        {"\x87\x40", "\xe2\x91\xa0"},                     // ①, NEC row 13
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
        std::string out = "junk";
        // The strict forms return success and replace what the output held, so "junk" must be
        // gone.
        EXPECT_TRUE(Cp932ToUtf8Strict(c.cp932, &out));
        EXPECT_EQ(out, c.utf8);
        EXPECT_TRUE(Utf8ToCp932Strict(c.utf8, &out));
        EXPECT_EQ(out, c.cp932);
    }
    // A long text crosses the converter's internal buffer.
    std::string longCp932;
    std::string longUtf8;
    for (int i = 0; i < 3000; ++i) {
        // The literal is split because a hex escape takes every hex digit that follows, and "a" is
        // one. Each turn adds 3 bytes here and 4 in UTF-8, for 9000 and 12000 in the end.
        longCp932 += "\x89\xb9"
                     "a";
        longUtf8 += "\xe9\x9f\xb3"
                    "a";
    }
    EXPECT_EQ(Cp932ToUtf8(longCp932), longUtf8);
    EXPECT_EQ(Utf8ToCp932(longUtf8), longCp932);
}

TEST(CodecTest, BytesThatDoNotConvertBecomeQuestionMarks) {
    const struct {
        std::string cp932;
        std::string lenient;
    } toUtf8[] = {
        {"a\x80"
         "b",
         "a?b"},
        {"\xff", "?"},
        {"\x89\xb9\x89", "\xe9\x9f\xb3?"}, // a lead byte cut off at the end
        {"\x81\x20x", "? x"},              // a lead byte with a byte that cannot follow it
    };
    // The lenient form puts one '?' for the byte that fails and goes on with the next: in
    // "\x81\x20x" the space and the x survive. The strict form refuses the same input and leaves
    // its output untouched.
    for (const auto& c : toUtf8) {
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.lenient);
        std::string out = "kept";
        EXPECT_FALSE(Cp932ToUtf8Strict(c.cp932, &out));
        EXPECT_EQ(out, "kept");
    }
    const struct {
        std::string utf8;
        std::string lenient;
    } toCp932[] = {
        {"caf\xc3\xa9!", "caf?!"},   // é has no CP932 form: one '?'
        {"\xf0\x9f\x98\x80x", "?x"}, // nor an emoji
        {"a\xffz", "a?z"},           // not UTF-8
        {"\xe9\x9f", "?"},           // a sequence cut off
        {"\xe9\x9f\xb3\xc3\xa9", "\x89\xb9?"},
    };
    // In this direction a whole character or broken sequence gives a single '?': the two bytes of
    // é, the four of the emoji and the two left of a cut-off sequence each become one.
    for (const auto& c : toCp932) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.lenient) << c.utf8;
        std::string out = "kept";
        EXPECT_FALSE(Utf8ToCp932Strict(c.utf8, &out));
        EXPECT_EQ(out, "kept");
    }
}

TEST(CodecTest, ThreadsConvertAtOnce) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so the elements never move. Each thread writes its own
    // element and the main thread reads them after the joins, so no lock is needed.
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &failures]() {
            for (int i = 0; i < 300; ++i) {
                // Even threads convert to UTF-8 and odd ones to CP932. Both inputs hold a
                // character that fails, so the replacement path runs concurrently as well. A wrong
                // result adds 1 to the count.
                if (t % 2 == 0) {
                    failures[t] +=
                        Cp932ToUtf8("\x89\xb9\x80\x90\xba") != "\xe9\x9f\xb3?\xe5\xa3\xb0";
                } else {
                    failures[t] += Utf8ToCp932("\xe9\x9f\xb3\xc3\xa9") != "\x89\xb9?";
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int count : failures) {
        EXPECT_EQ(count, 0);
    }
}

// --- clock ---

class ClockTest : public ::testing::Test {
  protected:
    // The choice of clock outlasts a test, so the real one is put back even after a failed
    // assertion.
    void TearDown() override { ClockUseManual(false); }
};

TEST_F(ClockTest, ManualClockIsSetAdvancedAndSleptByHand) {
    ClockUseManual(true);
    EXPECT_TRUE(ClockIsManual());
    ClockSetManual(1000);
    EXPECT_EQ(TimeGetTime(), 1000u);
    // With the manual clock a sleep returns at once and moves the count by its length.
    SleepMs(33);
    EXPECT_EQ(TimeGetTime(), 1033u);
    ClockAdvance(7);
    EXPECT_EQ(TimeGetTime(), 1040u);
    // The count wraps like a 32-bit millisecond counter; differences still work.
    ClockSetManual(0xFFFFFFF0u);
    const uint32_t start = TimeGetTime();
    SleepMs(0x20);
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10. The unsigned subtraction below wraps the same
    // way and gives back 0x20.
    EXPECT_EQ(TimeGetTime(), 0x10u);
    EXPECT_EQ(TimeGetTime() - start, 0x20u);
}

TEST_F(ClockTest, RealClockMovesForward) {
    ClockUseManual(false);
    EXPECT_FALSE(ClockIsManual());
    const uint32_t start = TimeGetTime();
    SleepMs(3);
    // A sleep may last longer than asked, so there is a lower bound and no upper one.
    EXPECT_GE(TimeGetTime() - start, 3u);
    EXPECT_GT(CalendarTime(), 1600000000u);
}

TEST_F(ClockTest, ManualClockAdvancesFromManyThreads) {
    ClockUseManual(true);
    ClockSetManual(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([]() {
            for (int i = 0; i < 1000; ++i) {
                SleepMs(1);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Four threads add 1000 each. An advance that was not atomic could lose steps and end below
    // 4000.
    EXPECT_EQ(TimeGetTime(), 4000u);
}

// --- message boxes ---

class MessageBoxTest : public ::testing::Test {
  protected:
    // Recording and the recorded boxes are shared by the whole process and would leak into the
    // next test.
    void TearDown() override {
        MessageBoxRecord(false);
        MessageBoxClearRecorded();
    }
};

TEST_F(MessageBoxTest, RecordingAnswersFromTheQueueThenCancel) {
    MessageBoxClearRecorded();
    MessageBoxRecord(true);
    MessageBoxQueueAnswer(MSGBOX_ANSWER_YES);
    MessageBoxQueueAnswer(MSGBOX_ANSWER_NO);
    EXPECT_EQ(ShowMessageBox("終了しますか？", "確認", MSGBOX_YESNO), MSGBOX_ANSWER_YES);
    // Queued answers come out in order and are not checked against the buttons: an OK/Cancel box
    // gets NO here. Once the queue is empty the answer is CANCEL, even for a box with just OK.
    EXPECT_EQ(ShowMessageBox("two", "c2", MSGBOX_OKCANCEL), MSGBOX_ANSWER_NO);
    EXPECT_EQ(ShowMessageBox("three", "c3", MSGBOX_OK), MSGBOX_ANSWER_CANCEL);
    const std::vector<RecordedMessageBox>& boxes = MessageBoxRecorded();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "終了しますか？");
    EXPECT_EQ(boxes[0].caption, "確認");
    EXPECT_EQ(boxes[0].type, MSGBOX_YESNO);
    EXPECT_EQ(boxes[2].type, MSGBOX_OK);
    // Stopping the recording drops answers that were never asked for.
    MessageBoxQueueAnswer(MSGBOX_ANSWER_YES);
    MessageBoxRecord(false);
    MessageBoxRecord(true);
    EXPECT_EQ(ShowMessageBox("four", "c4", MSGBOX_YESNO), MSGBOX_ANSWER_CANCEL);
    MessageBoxClearRecorded();
    EXPECT_TRUE(MessageBoxRecorded().empty());
}

TEST_F(MessageBoxTest, WithoutADisplayTheTextGoesToStderrAndTheAnswerIsCancel) {
    const struct {
        const char* display;
        const char* videoDriver;
    } cases[] = {{nullptr, nullptr}, {":99", "dummy"}};
    // The first case has no display at all. The second names one, but the dummy video driver
    // cannot show a box, so the text must still reach stderr.
    for (const auto& c : cases) {
        // These live for one turn of the loop, so the environment is restored before the next
        // case.
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", c.videoDriver);
        for (int type : {MSGBOX_OK, MSGBOX_OKCANCEL, MSGBOX_YESNO}) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(ShowMessageBox("既に起動しています。", "警告", type), MSGBOX_ANSWER_CANCEL);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "警告: 既に起動しています。\n");
        }
    }
}

// --- single instance ---

std::string HexLockName(const std::string& className) {
    // The expected file name, with two hex digits for each byte of the class name: "Game" gives
    // hanami-47616d65.lock.
    std::string name = "hanami-";
    char hex[3];
    // The bytes are taken as unsigned because a negative char would widen to ffffff83 and no
    // longer fit in two digits.
    for (unsigned char c : className) {
        snprintf(hex, sizeof(hex), "%02x", c);
        name += hex;
    }
    return name + ".lock";
}

// Whether a fresh open file description can take the lock (flock locks belong to the open
// file description, so this fails while InstanceAcquire's lock is held, even in-process).
bool FreshLockSucceeds(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking the test. The close below drops a
    // lock that was gained, so the probe leaves nothing held.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return locked;
}

class InstanceTest : public ::testing::Test {
  protected:
    void SetUp() override { InstanceSetLockFolder(dir_.path()); }
    void TearDown() override {
        // Runs before dir_ is destroyed, so the lock is let go while its folder still exists.
        InstanceRelease();
        InstanceSetLockFolder("");
    }
    TempDir dir_;
};

TEST_F(InstanceTest, SecondHolderIsRefusedUntilRelease) {
    const std::string className = "HanamiWnd\x83\x51"; // CP932 bytes stay bytes
    const std::string lock = dir_ / HexLockName(className);
    ASSERT_TRUE(InstanceAcquire(className));
    EXPECT_TRUE(std::filesystem::exists(lock));
    EXPECT_FALSE(FreshLockSucceeds(lock));

    // Another process is refused too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens the file anew, because the descriptor it inherited shares the parent's
        // lock and would not be refused. It leaves through _exit to skip the parent's exit
        // handlers and test reporting; status 0 means the lock was refused as expected.
        const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    // The child must be gone before the release below: fork gave it a copy of the lock's
    // descriptor, and closing one copy does not free a flock lock while another is open.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    InstanceRelease();
    EXPECT_TRUE(FreshLockSucceeds(lock));
    EXPECT_TRUE(InstanceAcquire(className));
}

TEST_F(InstanceTest, AcquireFailsWhileAnotherHolds) {
    const std::string lock = dir_ / HexLockName("Game");
    // The test plays the other holder with a descriptor of its own, which conflicts even within
    // one process.
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(InstanceAcquire("Game"));
    EXPECT_TRUE(InstanceAcquire("OtherGame")); // another class is another lock
    InstanceRelease();
    // Closing the sole descriptor frees the lock, so the name refused above can now be acquired.
    close(fd);
    EXPECT_TRUE(InstanceAcquire("Game"));
}

TEST_F(InstanceTest, LongClassNamesStayWithinTheFileNameLimit) {
    // Two long names that share the spelled-out prefix still get locks of their own.
    const std::string longName(400, 'W');
    ASSERT_TRUE(InstanceAcquire(longName));
    InstanceRelease();
    ASSERT_TRUE(InstanceAcquire(longName + "X"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        ++files;
        EXPECT_LE(entry.path().filename().string().size(), 255u);
        EXPECT_EQ(entry.path().filename().string().rfind("hanami-5757", 0), 0u);
    }
    // Two files show that the names differ, and also that releasing the first lock leaves its file
    // in place.
    EXPECT_EQ(files, 2);
}

TEST_F(InstanceTest, AnUnusableFolderDoesNotClaimAnotherInstance) {
    // The folder is never created, so no lock file can be made. That must not be reported as a
    // running instance, or the program could not start.
    InstanceSetLockFolder(dir_ / "missing");
    EXPECT_TRUE(InstanceAcquire("Game"));
}

} // namespace

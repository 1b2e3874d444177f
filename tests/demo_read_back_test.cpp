// The demo's read-back play (demo/play/read-back.txt): at the end of the story PgUp, Backspace
// and the wheel read back in the window; once "SetFullLogMode" has run, PgUp opens the log,
// the wheel and the arrows scroll it, a row's voice button plays its voice and a right click
// closes it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/demo_play.h"
#include "tests/support/golden.h"

namespace {

std::string PlayReadBack(bool renderThread = false) {
    return PlayDemo(ReadDemoPlayInputs("read-back.txt"), 2488, renderThread);
}

// The lines from frame `from` on.
std::string From(const std::string& trace, int32_t from) {
    std::istringstream lines(trace);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("end ", 0) == 0 || std::stoi(line) >= from) {
            out += line + "\n";
        }
    }
    return out;
}

TEST(DemoReadBack, TheBacklogThenTheLogReadTheStoryBack) {
    const std::string trace = PlayReadBack();
    const size_t scene = trace.find("text=\"「さっきの話、覚えてる？」\"");
    ASSERT_NE(scene, std::string::npos) << trace;
    const std::string tail = From(trace, std::stoi(trace.substr(trace.rfind('\n', scene) + 1)));
    // The window's backlog: PgUp views the voiced line before, Backspace replays its voice.
    EXPECT_NE(tail.find("2308 mode 6\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("2316 sound start kind=voice entry=1"), std::string::npos) << tail;
    EXPECT_NE(tail.find("2340 mode 0\n"), std::string::npos) << tail;
    // The log: opened by PgUp, scrolled older by the wheel and the arrow, newer by the arrow.
    EXPECT_NE(tail.find("2398 log top=1 scroll=0\n2398 mode 60\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("2408 log top=2 scroll=1\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("2418 log top=3 scroll=2\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("2428 log top=2 scroll=1\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("2438 sound start kind=voice entry=1"), std::string::npos) << tail;
    EXPECT_NE(tail.find("2448 mode 0\n"), std::string::npos) << "the right click closes it";
    ExpectGoldenTrace("read_back.trace", tail);
}

// The same play with the render thread drawing the log beside the main thread's opening,
// scrolling and closing (the ThreadSanitizer run plays this).
TEST(ComposeThread, TheDemosReadBackPlaysBesideTheRenderThread) {
    const std::string trace = PlayReadBack(true);
    EXPECT_NE(trace.find(" log top=3 scroll=2\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" log top=2 scroll=1\n"), std::string::npos) << trace;
}

} // namespace

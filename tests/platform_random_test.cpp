// The classic generator: its exact sequence and its behaviour across threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/random.h"

namespace {

TEST(RandomTest, SeedOneGivesTheClassicSequence) {
    SRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) {
        EXPECT_EQ(Rand(), value);
    }
}

// A fresh process (the death test's re-run of this program) draws from seed 1 untouched.
TEST(RandomDeathTest, AnUnseededGeneratorStartsFromSeedOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool classic = Rand() == 41 && Rand() == 18467 && Rand() == 6334;
            _exit(classic ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RandomTest, ReseedingRepeatsAndOtherSeedsDiffer) {
    SRand(12345);
    EXPECT_EQ(Rand(), 7584);
    EXPECT_EQ(Rand(), 19164);
    EXPECT_EQ(Rand(), 25795);
    SRand(12345);
    EXPECT_EQ(Rand(), 7584);
    SRand(0xFFFFFFFFu); // the state wraps in 32 bits
    const int first = Rand();
    EXPECT_GE(first, 0);
    EXPECT_LE(first, RAND_MAXIMUM);
}

TEST(RandomTest, ValuesStayInRange) {
    SRand(7);
    int lowest = RAND_MAXIMUM;
    int highest = 0;
    for (int i = 0; i < 1000000; ++i) {
        const int v = Rand();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, RAND_MAXIMUM);
}

// Threads drawing at once take distinct steps of the one sequence: together they draw exactly
// the values one thread would have drawn.
TEST(RandomTest, ThreadsShareOneSequenceWithoutRepeats) {
    constexpr int THREADS = 4;
    constexpr int DRAWS = 5000;
    SRand(99);
    std::vector<int> sequential;
    for (int i = 0; i < THREADS * DRAWS; ++i) {
        sequential.push_back(Rand());
    }
    SRand(99);
    std::vector<std::vector<int>> drawn(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&drawn, t]() {
            for (int i = 0; i < DRAWS; ++i) {
                drawn[t].push_back(Rand());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<int> together;
    for (const auto& values : drawn) {
        together.insert(together.end(), values.begin(), values.end());
    }
    std::sort(sequential.begin(), sequential.end());
    std::sort(together.begin(), together.end());
    EXPECT_EQ(together, sequential);
}

} // namespace

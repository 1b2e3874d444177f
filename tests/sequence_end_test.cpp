// The end of a background frame sequence, as the compositor handles it: a sequence that ends
// clears the movie scene's loop (the byte the frame loop and the click handler read), lets the
// script go on and leaves the last frame as the background.
#include <gtest/gtest.h>

#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "render/compose.h"
#include "tests/compose_fixture.h"

namespace {

class SequenceEndTest : public ComposeFixture {
  protected:
    void TearDown() override {
        CloseSequence();
        g_MovieLoopState = MovieLoopState{};
        g_SequenceCounters = SequenceCounters{};
        ComposeFixture::TearDown();
    }
};

struct EndCase {
    const char* name;
    int32_t kind;
    int32_t passLimit;
    int32_t framesToEnd; // composed frames until the sequence ends (0: it does not end)
};

TEST_F(SequenceEndTest, AnEndingSequenceClearsTheMovieLoop) {
    const EndCase cases[] = {
        {"one pass of 3 frames", SEQUENCE_ONE_PASS, 0, 3},
        {"counted, 2 passes of 3 frames", SEQUENCE_COUNTED, 2, 6},
        {"looped: the movie loop counts it instead", SEQUENCE_LOOPED, 0, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_SequenceCounters = SequenceCounters{};
        g_SequenceCounters.passLimit = c.passLimit;
        g_MovieLoopState = MovieLoopState{};
        g_MovieLoopState.active = 1;
        g_ResumeScript = 0;
        EffectSlot& background = g_EffectSlots[FX_BACKGROUND];
        background.kind = c.kind;
        background.speed = 0;
        SetStandInClip(3);
        const int32_t frames = c.framesToEnd == 0 ? 9 : c.framesToEnd;
        for (int32_t f = 1; f < frames; ++f) {
            ComposeFrameNow();
            EXPECT_EQ(g_MovieLoopState.active, 1) << "frame " << f;
            EXPECT_EQ(g_ResumeScript, 0) << "frame " << f;
        }
        ComposeFrameNow();
        const bool ends = c.framesToEnd != 0;
        EXPECT_EQ(g_MovieLoopState.active, ends ? 0 : 1);
        EXPECT_EQ(g_ResumeScript, ends ? 1 : 0);
        EXPECT_EQ(background.kind, ends ? 1 : c.kind);
    }
}

} // namespace

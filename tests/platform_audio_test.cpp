// The mixer: volume, pan and channels to samples, play states, cursors and clamping, all on
// the manual output (no device).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace {

// Drives the mixer without a device: a test fills a buffer through lock, copy and publish, starts
// it, then pulls interleaved stereo frames with Mix, so the samples depend on the calls made and
// not on time. The fixture opens the manual output before a test and closes it after, because
// buffers cannot be created while no output is open. The AudioNullTest cases at the end go without
// the fixture: they open through AudioOpen with SDL_AUDIODRIVER set, and close the output
// themselves.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { AudioOpenManual(); }
    void TearDown() override { AudioClose(); }
};

// A buffer of `frames` frames holding `value` in every sample, all of it published.
AudioBufferId Filled(int32_t channels, uint32_t frames, int16_t value) {
    // The size is in bytes: 64 stereo frames need 64 * 2 * 2 = 256.
    const AudioBufferId id =
        AudioCreateBuffer(frames * 2u * static_cast<uint32_t>(channels), channels);
    AudioLockView view;
    if (!AudioLock(id, &view)) {
        return AUDIO_NO_BUFFER;
    }
    // view.size counts bytes, so half of it is the number of samples, and a stereo frame takes two
    // turns. The copy through memcpy puts no alignment demand on the byte pointer.
    for (uint32_t i = 0; i < view.size / 2; ++i) {
        std::memcpy(view.data + i * 2, &value, 2);
    }
    // Without this the samples would stay unheard, since the mixer gives silence past the
    // published bytes.
    AudioPublish(view, view.size);
    return id;
}

std::vector<int16_t> Mix(int32_t frames) {
    // Two samples per frame, left then right. The 123 is there to be overwritten: a mixer that
    // skipped silent frames, or added to what it found, would fail the tests that expect zeros.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 123);
    MixInto(out.data(), frames);
    return out;
}

// Volume and pan are in hundredths of a decibel, so the factor is 10^(v/2000). A positive pan
// lowers the left side and a negative one the right. In the last case the left gets 10000 * 0.1 =
// 1000 and the right 10000 * 0.1 * 0.1 = 100.
TEST_F(AudioTest, VolumePanAndChannelsGiveTheSamples) {
    struct Case {
        int32_t channels;
        int32_t volume;
        int32_t pan;
        int16_t left;
        int16_t right;
    } cases[] = {
        {1, 0, 0, 10000, 10000},      {2, 0, 0, 10000, 10000},
        {1, -600, 0, 5011, 5011},     // 10^(-0.3)
        {1, -2000, 0, 1000, 1000},    // a tenth
        {1, -10000, 0, 0, 0},         // silent
        {1, 0, -10000, 10000, 0},     // left only
        {1, 0, 10000, 0, 10000},      // right only
        {1, 0, 2000, 1000, 10000},    // the left lowered by 20 dB
        {2, -2000, -2000, 1000, 100}, // volume and pan together
    };
    for (const Case& c : cases) {
        const AudioBufferId id = Filled(c.channels, 64, 10000);
        ASSERT_NE(id, AUDIO_NO_BUFFER);
        EXPECT_TRUE(AudioSetVolume(id, c.volume));
        EXPECT_TRUE(AudioSetPan(id, c.pan));
        EXPECT_TRUE(AudioPlay(id, false));
        const std::vector<int16_t> out = Mix(4);
        // The tolerance of 1 accepts rounding or truncation: -600 gives 5011.87, which may come
        // out as 5011 or 5012.
        EXPECT_NEAR(out[0], c.left, 1) << c.channels << " " << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1) << c.channels << " " << c.volume << " " << c.pan;
        // The buffer is still playing here, with 4 of its 64 frames used, and would add its sound
        // to the next case.
        AudioReleaseBuffer(id);
    }
}

TEST_F(AudioTest, StereoKeepsItsSides) {
    const AudioBufferId id = AudioCreateBuffer(8, 2);
    AudioLockView view;
    ASSERT_TRUE(AudioLock(id, &view));
    const int16_t samples[4] = {100, -200, 300, -400};
    std::memcpy(view.data, samples, sizeof samples);
    AudioPublish(view, 8);
    AudioPlay(id, false);
    // Eight bytes are two stereo frames, so the third frame asked for lies past the end and is
    // silent.
    const std::vector<int16_t> out = Mix(3);
    EXPECT_EQ(out, (std::vector<int16_t>{100, -200, 300, -400, 0, 0}));
}

TEST_F(AudioTest, RefusesBadSizesChannelsAndRanges) {
    EXPECT_EQ(AudioCreateBuffer(3, 1), AUDIO_NO_BUFFER);
    EXPECT_EQ(AudioCreateBuffer(AUDIO_BUFFER_MAX_BYTES + 1, 1), AUDIO_NO_BUFFER);
    EXPECT_EQ(AudioCreateBuffer(16, 3), AUDIO_NO_BUFFER);
    const AudioBufferId id = AudioCreateBuffer(16, 1);
    ASSERT_NE(id, AUDIO_NO_BUFFER);
    // Volume runs from -10000 to 0 and pan from -10000 to 10000; these values lie just outside.
    EXPECT_FALSE(AudioSetVolume(id, 1));
    EXPECT_FALSE(AudioSetVolume(id, -10001));
    EXPECT_FALSE(AudioSetPan(id, 10001));
    EXPECT_FALSE(AudioSetPan(id, -10001));
    EXPECT_FALSE(AudioPlay(AUDIO_NO_BUFFER, false));
    EXPECT_FALSE(AudioPlay(AUDIO_MAX_BUFFERS + 1, false));
    uint32_t status = 99;
    // The id after the one created belongs to no buffer. A failed query must leave the caller's
    // variable as it was, hence the 99.
    EXPECT_FALSE(AudioGetStatus(id + 1, &status));
    EXPECT_EQ(status, 99u);
}

TEST_F(AudioTest, AOneShotEndsAtTheStartAndALoopWraps) {
    const AudioBufferId once = Filled(1, 3, 1000);
    AudioPlay(once, false);
    uint32_t status = 0;
    ASSERT_TRUE(AudioGetStatus(once, &status));
    EXPECT_EQ(status, AUDIO_STATUS_PLAYING);
    std::vector<int16_t> out = Mix(5);
    // Three mono frames are heard on both sides, giving six samples, then two frames of silence.
    // Passing the end also clears the playing state and puts the cursor back to 0.
    EXPECT_EQ(out, (std::vector<int16_t>{1000, 1000, 1000, 1000, 1000, 1000, 0, 0, 0, 0}));
    AudioGetStatus(once, &status);
    EXPECT_EQ(status, 0u);
    uint32_t position = 99;
    AudioGetPosition(once, &position);
    EXPECT_EQ(position, 0u);
    AudioReleaseBuffer(once);

    const AudioBufferId loop = Filled(1, 3, 1000);
    AudioPlay(loop, true);
    AudioGetStatus(loop, &status);
    EXPECT_EQ(status, AUDIO_STATUS_PLAYING | AUDIO_STATUS_LOOPING);
    out = Mix(7);
    for (int16_t s : out) {
        EXPECT_EQ(s, 1000);
    }
    AudioGetPosition(loop, &position);
    // Positions are in bytes: 7 mod 3 is frame 1, and one mono frame is 2 bytes.
    EXPECT_EQ(position, 2u) << "7 frames of a 3-frame loop leave the cursor at frame 1";
}

TEST_F(AudioTest, StopKeepsTheCursorAndRewindRestarts) {
    const AudioBufferId id = AudioCreateBuffer(20, 1); // 10 frames counting up
    AudioLockView view;
    ASSERT_TRUE(AudioLock(id, &view));
    // Each frame holds its own index, so a mixed sample tells where the cursor was.
    for (int16_t i = 0; i < 10; ++i) {
        std::memcpy(view.data + i * 2, &i, 2);
    }
    AudioPublish(view, 20);
    AudioPlay(id, false);
    Mix(4);
    AudioStop(id);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{0, 0, 0, 0})) << "a stopped buffer is not heard";
    uint32_t position = 0;
    AudioGetPosition(id, &position);
    // Four frames of 2 bytes were played; the Mix made while stopped did not move the cursor.
    EXPECT_EQ(position, 8u);
    AudioPlay(id, false);
    EXPECT_EQ(Mix(1), (std::vector<int16_t>{4, 4})) << "play resumes where it stopped";
    AudioSetPosition(id, 0);
    EXPECT_EQ(Mix(1), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(Mix(1), (std::vector<int16_t>{1, 1}));
}

TEST_F(AudioTest, TheSumIsClamped) {
    const AudioBufferId a = Filled(1, 4, 30000);
    const AudioBufferId b = Filled(1, 4, 30000);
    const AudioBufferId c = Filled(1, 4, -32768);
    AudioPlay(a, false);
    AudioPlay(b, false);
    std::vector<int16_t> out = Mix(1);
    EXPECT_EQ(out[0], 32767);
    // Both loud buffers must be silenced first, or the negative sum would be 60000 - 65536 = -5536
    // and never reach the lower limit.
    AudioStop(a);
    AudioStop(b);
    const AudioBufferId d = Filled(1, 4, -32768);
    AudioPlay(c, false);
    AudioPlay(d, false);
    out = Mix(1);
    EXPECT_EQ(out[1], -32768);
}

TEST_F(AudioTest, SilencePastThePublishedBytes) {
    const AudioBufferId id = AudioCreateBuffer(16, 1); // 8 frames
    AudioLockView view;
    ASSERT_TRUE(AudioLock(id, &view));
    for (int i = 0; i < 8; ++i) {
        const int16_t v = 500;
        std::memcpy(view.data + i * 2, &v, 2);
    }
    AudioPublish(view, 6); // three frames valid, the rest still being written
    AudioPlay(id, false);
    const std::vector<int16_t> out = Mix(5);
    EXPECT_EQ(out, (std::vector<int16_t>{500, 500, 500, 500, 500, 500, 0, 0, 0, 0}));
    AudioPublish(view, 1000); // clamped to the size
    EXPECT_EQ(view.published->load(), 16u);
    // The buffer kept playing through the unpublished part, so the newly published frames are
    // heard without another AudioPlay.
    EXPECT_EQ(Mix(1), (std::vector<int16_t>{500, 500}));
}

TEST_F(AudioTest, NoOutputMakesNoBuffers) {
    // TearDown closes once more after this, so a second AudioClose has to be allowed.
    AudioClose();
    EXPECT_EQ(AudioCreateBuffer(16, 1), AUDIO_NO_BUFFER);
}

TEST(AudioNullTest, ThePumpMixesByTheClockAndRecords) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(AudioOpen(), AUDIO_OUTPUT_NULL);
    AudioRecordNull(true);
    // One second of sound at 44100 frames, so the 33 ms mixed below do not reach its end.
    const AudioBufferId id = Filled(1, 44100, 700);
    AudioPlay(id, false);
    AudioPump(1000); // the first pump only starts the count
    AudioPump(1010);
    AudioPump(1033);
    // From 1000 to 1033 is 33 ms at 441 frames per 10 ms: 14553 / 10 gives 1455 whole frames, or
    // 2910 samples.
    EXPECT_EQ(AudioRecordedNull().size(), static_cast<size_t>(33 * 441 / 10) * 2);
    EXPECT_EQ(AudioRecordedNull().front(), 700);
    AudioRecordNull(false);
    AudioClose();
}

TEST(AudioNullTest, AMissingDeviceFallsBackToTheNullOutputWithALine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    const AudioOutput output = AudioOpen();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The variable belongs to the whole process, so the bad name is replaced before a later test
    // opens the output.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(output, AUDIO_OUTPUT_NULL);
    EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
    EXPECT_NE(AudioCreateBuffer(16, 1), AUDIO_NO_BUFFER) << "the game goes on silently";
    AudioClose();
}

} // namespace

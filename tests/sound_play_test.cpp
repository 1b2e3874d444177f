// The demo heard end to end through the headless player: its sound lines, the recorded null
// output and SDL's disk output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/demo.h"
#include "tools/kit/sound_archive.h"
#include "tools/play/player.h"

namespace {

constexpr double MS_PER_FRAME = 33.0;

std::string BuildDemo(const TempDir& dir) {
    std::string error;
    EXPECT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    return dir / "game";
}

// Loudest sample between two frames of the run (stereo 44.1 kHz from the first frame).
int Peak(const std::vector<int16_t>& samples, int fromFrame, int toFrame) {
    const size_t from = static_cast<size_t>(fromFrame * MS_PER_FRAME * 44.1) * 2;
    const size_t to =
        std::min(samples.size(), static_cast<size_t>(toFrame * MS_PER_FRAME * 44.1) * 2);
    int peak = 0;
    for (size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

TEST(SoundPlayTest, TheDemoIsHeardAndFallsSilentAfterTheFade) {
    TempDir dir;
    PlayOptions options;
    options.gameDir = BuildDemo(dir);
    // The click at frame 30 picks the title's first entry: the story runs from then on.
    options.frames = 560;
    options.lockFolder = dir.path();
    options.wavPath = dir / "demo.wav";
    options.inputs.push_back({30, PLAY_LEFT_CLICK, 400, 300});
    for (int f = 360; f <= 540; f += 20) {
        options.inputs.push_back({f, PLAY_LEFT_CLICK, 400, 300});
    }
    std::string trace;
    ASSERT_EQ(PlayGame(options, &trace), 0) << trace;
    for (const char* line : {" sound start kind=bgm entry=1 channel=2 volume=-1500\n",
                             " sound start kind=se0 entry=0 channel=1 volume=-1200\n",
                             " sound start kind=se3 entry=6 channel=1 volume=-1200\n",
                             " sound stop kind=bgm entry=1 channel=2 volume=",
                             " sound start kind=bgm entry=0 channel=2 volume=-1500\n",
                             " sound start kind=voice entry=0 channel=1 volume=-1000\n"}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
    }
    EXPECT_EQ(trace.find(" box "), std::string::npos) << trace;

    std::string bytes;
    std::string error;
    ASSERT_TRUE(KitReadFile(options.wavPath, &bytes, &error)) << error;
    KitPcm pcm;
    ASSERT_TRUE(KitReadWav(bytes, &pcm, &error)) << error;
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_NEAR(static_cast<double>(pcm.samples.size()) / 2 / 44100,
                options.frames * MS_PER_FRAME / 1000, 0.2);
    EXPECT_GT(Peak(pcm.samples, 40, 280), 1000) << "the theme and the chimes are heard";
    // The theme fades out after "StopBGM" and the effects were stopped: silence until the
    // voice line brings the pad back.
    const size_t stop = trace.find(" sound stop kind=bgm entry=1");
    ASSERT_NE(stop, std::string::npos);
    const int fadeEnd = std::atoi(trace.c_str() + trace.rfind('\n', stop) + 1);
    const size_t pad = trace.find(" sound start kind=bgm entry=0");
    ASSERT_NE(pad, std::string::npos);
    const int padStart = std::atoi(trace.c_str() + trace.rfind('\n', pad) + 1);
    ASSERT_LT(fadeEnd + 4, padStart);
    EXPECT_EQ(Peak(pcm.samples, fadeEnd + 2, padStart), 0);
    EXPECT_GT(Peak(pcm.samples, padStart + 2, padStart + 20), 1000) << "the pad and the voice";
}

TEST(SoundPlayTest, SdlDiskOutputRecordsWhatIsHeard) {
    TempDir dir;
    PlayOptions options;
    options.gameDir = BuildDemo(dir);
    options.frames = 90; // real time on a device: three seconds, two after the title
    options.lockFolder = dir.path();
    options.inputs.push_back({30, PLAY_LEFT_CLICK, 400, 300}); // the title's first entry
    const std::string out = dir / "disk.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::string trace;
    const int code = PlayGame(options, &trace);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_EQ(code, 0) << trace;
    std::string bytes;
    std::string error;
    ASSERT_TRUE(KitReadFile(out, &bytes, &error)) << error;
    EXPECT_GT(bytes.size(), 44100u * 4 / 2) << "at least half a second was written";
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    int peak = 0;
    for (int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 1000) << "the theme is in the file";
}

} // namespace

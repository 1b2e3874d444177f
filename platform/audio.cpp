/*
 * Mixes 16-bit PCM buffers into interleaved stereo for an SDL device, a clock-driven silent output
 * or a caller that mixes by hand. A caller opens an output, creates a buffer, fills it through
 * AudioLock, announces the finished bytes with AudioPublish and starts it with AudioPlay. MixInto
 * is the shared mixing path: SDL's callback runs it for a device, AudioPump for the null output.
 * Buffer slots and play state are guarded by g_MixerMutex, while sample bytes are written outside
 * it and ordered by the published count.
 */
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <strings.h>

namespace {

// The two gains cache what UpdateGains derives from volume and pan, so a change to either must be
// followed by that call.
struct AudioBufferRecord {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    int32_t channels = 1;
    int32_t volume = 0;
    int32_t pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;
    bool looping = false;
    uint32_t cursor = 0; // in frames
    // Finished bytes counted from the start; at 0 a playing buffer is silent.
    std::atomic<uint32_t> published{0};
};

// Everything the mixer reads is guarded by this mutex; the sample memory below the published
// count is written before the count is stored (release) and read after it is loaded (acquire).
std::mutex g_MixerMutex;
// An id is the slot index plus one. Freed slots are handed out again, so drop an id once its
// buffer is released.
std::array<std::unique_ptr<AudioBufferRecord>, AUDIO_MAX_BUFFERS> g_Buffers;

std::atomic<int> g_Output{AUDIO_OUTPUT_CLOSED};
SDL_AudioDeviceID g_Device = 0;

// Null output: the clock time of the first pump and the frames mixed since.
bool g_NullStarted = false;
uint32_t g_NullStartMs = 0;
uint64_t g_NullFramesDone = 0;
bool g_NullRecording = false;
std::vector<int16_t> g_NullRecord;

constexpr int32_t MIX_CHUNK_FRAMES = 4096;
// A pump after a long pause mixes at most this much; the rest of the gap is skipped.
constexpr uint64_t PUMP_MAX_FRAMES = static_cast<uint64_t>(AUDIO_RATE) * 10;

// Call with g_MixerMutex held and drop the pointer before unlocking, since a release frees the
// record. Null for an id out of range or an empty slot.
AudioBufferRecord* Find(AudioBufferId id) {
    if (id < 1 || id > AUDIO_MAX_BUFFERS) {
        return nullptr;
    }
    return g_Buffers[static_cast<size_t>(id - 1)].get();
}

// Gain of an attenuation in hundredths of a decibel: 10^(v / 2000), 0 at -10000.
float Gain(int32_t hundredths) {
    // At -2000 the formula gives 0.1, but at -10000 it would still give 0.00001, so true silence
    // needs its own case.
    if (hundredths <= AUDIO_VOLUME_SILENT) {
        return 0.0f;
    }
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

// Pan weakens the far side and leaves the near one alone: pan 600 scales the left by about 0.5.
// Positive pan is negated because Gain takes attenuations.
void UpdateGains(AudioBufferRecord& b) {
    const float g = Gain(b.volume);
    b.gainLeft = g * (b.pan > 0 ? Gain(-b.pan) : 1.0f);
    b.gainRight = g * (b.pan < 0 ? Gain(b.pan) : 1.0f);
}

int16_t ReadSample(const uint8_t* p) {
    int16_t s = 0;
    std::memcpy(&s, p, sizeof s);
    return s;
}

// Adds to acc, so successive buffers sum. Needs g_MixerMutex held.
void MixBuffer(AudioBufferRecord& b, float* acc, int32_t frames) {
    const uint32_t align = static_cast<uint32_t>(b.channels) * 2u;
    const uint32_t total = b.size / align;
    // Rounds down to whole frames: 10 published bytes of stereo make 2 frames.
    const uint32_t valid = b.published.load(std::memory_order_acquire) / align;
    int32_t done = 0;
    while (done < frames) {
        // Tested before mixing, so a one-shot that ends exactly with a request still counts as
        // playing until the next call.
        if (b.cursor >= total) {
            b.cursor = 0;
            if (!b.looping) {
                b.playing = false; // an ended one-shot rests at the start
                return;
            }
        }
        // Stops at the buffer's end so a loop can wrap within one call: at frame 900 of 1000 with
        // 300 wanted, the chunks are 100 and 200.
        const uint32_t chunk = std::min(static_cast<uint32_t>(frames - done), total - b.cursor);
        for (uint32_t i = 0; i < chunk; ++i) {
            const uint32_t f = b.cursor + i;
            if (f >= valid) {
                break; // silence past the published samples
            }
            const uint8_t* p = b.data.get() + static_cast<size_t>(f) * align;
            const float left = ReadSample(p);
            const float right = b.channels == 2 ? ReadSample(p + 2) : left;
            float* o = acc + static_cast<size_t>(done + static_cast<int32_t>(i)) * 2;
            o[0] += left * b.gainLeft;
            o[1] += right * b.gainRight;
        }
        // Advances over unpublished frames too, so playback keeps time instead of waiting for late
        // samples.
        b.cursor += chunk;
        done += static_cast<int32_t>(chunk);
    }
}

int16_t Clamp16(float v) {
    // The negated test also catches NaN, which becomes 0. Out-of-range values must be clamped
    // first because converting them to int16_t is undefined.
    if (!(v > -32768.0f)) {
        return v != v ? 0 : -32768;
    }
    if (v > 32767.0f) {
        return 32767;
    }
    return static_cast<int16_t>(v);
}

// Runs on SDL's audio thread; len is in bytes, 4 per stereo frame.
void AudioCallback(void*, Uint8* stream, int len) {
    MixInto(reinterpret_cast<int16_t*>(stream), len / 4);
}

void ResetNull() {
    g_NullStarted = false;
    g_NullStartMs = 0;
    g_NullFramesDone = 0;
}

void ReleaseAll() {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    for (auto& b : g_Buffers) {
        b.reset();
    }
}

// Picks the null output before SDL starts, so AudioPump drives playback rather than SDL's dummy
// driver.
bool DriverIsDummy() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver != nullptr && strcasecmp(driver, "dummy") == 0;
}

} // namespace

// Falls back to the null output when SDL audio or the device fails, so playback still advances
// through AudioPump. Reopening frees every buffer first.
AudioOutput AudioOpen() {
    AudioClose();
    ResetNull();
    if (DriverIsDummy()) {
        g_Output = AUDIO_OUTPUT_NULL;
        return AUDIO_OUTPUT_NULL;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "hanami: no sound device (%s); playing silently\n", SDL_GetError());
        g_Output = AUDIO_OUTPUT_NULL;
        return AUDIO_OUTPUT_NULL;
    }
    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioCallback;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the hardware format itself, so the callback can
    // rely on the requested one.
    g_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_Device == 0) {
        std::fprintf(stderr, "hanami: no sound device (%s); playing silently\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_Output = AUDIO_OUTPUT_NULL;
        return AUDIO_OUTPUT_NULL;
    }
    g_Output = AUDIO_OUTPUT_DEVICE;
    // SDL opens devices paused; the callback starts from here.
    SDL_PauseAudioDevice(g_Device, 0);
    return AUDIO_OUTPUT_DEVICE;
}

// AudioPump ignores this mode, so buffers advance when the caller runs MixInto.
void AudioOpenManual() {
    AudioClose();
    ResetNull();
    g_Output = AUDIO_OUTPUT_MANUAL;
}

void AudioClose() {
    if (g_Device != 0) {
        // Must run without g_MixerMutex held: the callback being waited for takes that mutex.
        SDL_CloseAudioDevice(g_Device); // waits for a running callback
        g_Device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_Output = AUDIO_OUTPUT_CLOSED;
    ReleaseAll();
}

AudioOutput AudioOutputInUse() {
    return static_cast<AudioOutput>(g_Output.load());
}

AudioBufferId AudioCreateBuffer(uint32_t bytes, int32_t channels) {
    if (g_Output.load() == AUDIO_OUTPUT_CLOSED || bytes < AUDIO_BUFFER_MIN_BYTES ||
        bytes > AUDIO_BUFFER_MAX_BYTES || (channels != 1 && channels != 2)) {
        return AUDIO_NO_BUFFER;
    }
    auto record = std::make_unique<AudioBufferRecord>();
    try {
        record->data = std::make_unique<uint8_t[]>(bytes); // zeroed
    } catch (const std::bad_alloc&) {
        return AUDIO_NO_BUFFER;
    }
    record->size = bytes;
    record->channels = channels;
    // Allocation and zeroing are done before this point, so they do not hold up the mixer.
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    for (size_t i = 0; i < g_Buffers.size(); ++i) {
        if (!g_Buffers[i]) {
            g_Buffers[i] = std::move(record);
            return static_cast<AudioBufferId>(i + 1);
        }
    }
    return AUDIO_NO_BUFFER;
}

void AudioReleaseBuffer(AudioBufferId id) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    if (Find(id) != nullptr) {
        g_Buffers[static_cast<size_t>(id - 1)].reset();
    }
}

// Out-of-range values are refused rather than clamped, and the old volume stays.
bool AudioSetVolume(AudioBufferId id, int32_t volume) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    AudioBufferRecord* b = Find(id);
    if (b == nullptr || volume > 0 || volume < AUDIO_VOLUME_SILENT) {
        return false;
    }
    b->volume = volume;
    UpdateGains(*b);
    return true;
}

bool AudioSetPan(AudioBufferId id, int32_t pan) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    AudioBufferRecord* b = Find(id);
    if (b == nullptr || pan < AUDIO_PAN_LEFT || pan > AUDIO_PAN_RIGHT) {
        return false;
    }
    b->pan = pan;
    UpdateGains(*b);
    return true;
}

bool AudioGetVolume(AudioBufferId id, int32_t* volume) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    const AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    *volume = b->volume;
    return true;
}

// Leaves the cursor alone, so a stopped buffer resumes where it was; use AudioSetPosition to
// restart it.
bool AudioPlay(AudioBufferId id, bool looping) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    b->playing = true;
    b->looping = looping;
    return true;
}

bool AudioStop(AudioBufferId id) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    b->playing = false;
    return true;
}

bool AudioSetPosition(AudioBufferId id, uint32_t byteOffset) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    const uint32_t align = static_cast<uint32_t>(b->channels) * 2u;
    // Rounds down to a whole frame so left and right stay paired: stereo byte 7 becomes frame 1,
    // read back as byte 4. Offsets past the end rest at the end.
    b->cursor = std::min(byteOffset / align, b->size / align);
    return true;
}

bool AudioGetStatus(AudioBufferId id, uint32_t* status) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    const AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    *status = b->playing ? (AUDIO_STATUS_PLAYING | (b->looping ? AUDIO_STATUS_LOOPING : 0u)) : 0u;
    return true;
}

bool AudioGetPosition(AudioBufferId id, uint32_t* byteOffset) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    const AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    *byteOffset = b->cursor * static_cast<uint32_t>(b->channels) * 2u;
    return true;
}

bool AudioGetChannels(AudioBufferId id, int32_t* channels) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    const AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    *channels = b->channels;
    return true;
}

// The mutex covers filling the view, not the writing that follows. The view points into the
// record, so finish with it before the buffer is released.
bool AudioLock(AudioBufferId id, AudioLockView* view) {
    std::lock_guard<std::mutex> lock(g_MixerMutex);
    AudioBufferRecord* b = Find(id);
    if (b == nullptr) {
        return false;
    }
    view->data = b->data.get();
    view->size = b->size;
    view->published = &b->published;
    return true;
}

// The count is a total from the buffer's start, not an increment.
void AudioPublish(const AudioLockView& view, uint32_t bytes) {
    if (view.published != nullptr) {
        view.published->store(std::min(bytes, view.size), std::memory_order_release);
    }
}

void MixInto(int16_t* out, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // Sums in float so that loud buffers can pass the 16-bit range and be clipped once, after all
    // are added.
    std::vector<float> acc(static_cast<size_t>(frames) * 2, 0.0f);
    {
        std::lock_guard<std::mutex> lock(g_MixerMutex);
        for (auto& b : g_Buffers) {
            if (b && b->playing) {
                MixBuffer(*b, acc.data(), frames);
            }
        }
    }
    for (size_t i = 0; i < acc.size(); ++i) {
        out[i] = Clamp16(acc[i]);
    }
}

void AudioPump(uint32_t nowMs) {
    if (g_Output.load() != AUDIO_OUTPUT_NULL) {
        return;
    }
    if (!g_NullStarted) {
        g_NullStarted = true;
        g_NullStartMs = nowMs;
        return;
    }
    // 44.1 frames per millisecond in integers: 1000 ms gives 44100. Working from the start time
    // keeps rounding from adding up over many pumps.
    const uint64_t due = static_cast<uint64_t>(nowMs - g_NullStartMs) * 441u / 10u;
    if (due <= g_NullFramesDone) {
        return;
    }
    if (due - g_NullFramesDone > PUMP_MAX_FRAMES) {
        // When 15 seconds behind, the count jumps 5 seconds and 10 are mixed; buffer cursors do
        // not move for the skipped part.
        g_NullFramesDone = due - PUMP_MAX_FRAMES;
    }
    int16_t block[MIX_CHUNK_FRAMES * 2];
    while (g_NullFramesDone < due) {
        const int32_t n =
            static_cast<int32_t>(std::min<uint64_t>(due - g_NullFramesDone, MIX_CHUNK_FRAMES));
        MixInto(block, n);
        if (g_NullRecording) {
            g_NullRecord.insert(g_NullRecord.end(), block, block + static_cast<size_t>(n) * 2);
        }
        g_NullFramesDone += static_cast<uint64_t>(n);
    }
}

// Turning recording off keeps the samples for AudioRecordedNull; turning it on discards them.
void AudioRecordNull(bool on) {
    g_NullRecording = on;
    if (on) {
        g_NullRecord.clear();
    }
}

// Refers to the live vector, so later pumps or a new recording change what the caller sees.
const std::vector<int16_t>& AudioRecordedNull() {
    return g_NullRecord;
}

#pragma once
// Static sound buffers and the mixer that plays them: one output of 44.1 kHz 16-bit stereo.
// A buffer holds a whole sound (mono or stereo 16-bit PCM at 44.1 kHz); it has a volume in
// hundredths of a decibel, a pan, a play cursor and plays once or looping. The output pulls
// samples through MixInto: the SDL audio callback on a device, TickSound's pump on the null
// output, or a test on the manual output.
#include <atomic>
#include <cstdint>
#include <vector>

constexpr int32_t AUDIO_RATE = 44100;
constexpr int32_t AUDIO_VOLUME_SILENT = -10000; // hundredths of a decibel
constexpr int32_t AUDIO_PAN_LEFT = -10000;
constexpr int32_t AUDIO_PAN_RIGHT = 10000;
constexpr uint32_t AUDIO_BUFFER_MIN_BYTES = 4;
constexpr uint32_t AUDIO_BUFFER_MAX_BYTES = 0x0FFFFFFF;
constexpr uint32_t AUDIO_STATUS_PLAYING = 0x1;
constexpr uint32_t AUDIO_STATUS_LOOPING = 0x4;
constexpr int32_t AUDIO_MAX_BUFFERS = 64;

// A buffer is named by a number 1..AUDIO_MAX_BUFFERS; 0 names none.
using AudioBufferId = int32_t;
constexpr AudioBufferId AUDIO_NO_BUFFER = 0;

enum AudioOutput {
    AUDIO_OUTPUT_CLOSED, // nothing opened
    AUDIO_OUTPUT_DEVICE, // an SDL audio device pulls the mix on its own thread
    AUDIO_OUTPUT_NULL,   // no device: AudioPump mixes by the clock (and may record)
    AUDIO_OUTPUT_MANUAL, // tests call MixInto themselves
};

// Opens the output. With SDL_AUDIODRIVER "dummy" the null output is used; when no device
// opens, the null output is used and a line says so on stderr. Returns the output in use.
AudioOutput AudioOpen();
// Uses the manual output (tests): no device, no pump.
void AudioOpenManual();
// Closes the device and releases every buffer.
void AudioClose();
AudioOutput AudioOutputInUse();

// A zeroed buffer of `bytes` (4 to 0x0FFFFFFF) with 1 or 2 channels; AUDIO_NO_BUFFER when
// refused (bad size or channels, no free entry, no output).
AudioBufferId AudioCreateBuffer(uint32_t bytes, int32_t channels);
void AudioReleaseBuffer(AudioBufferId id);
// 0 (full) to -10000 (silent); values outside are refused.
bool AudioSetVolume(AudioBufferId id, int32_t volume);
// -10000 (left only) to +10000 (right only); the other side is lowered as a volume would be.
bool AudioSetPan(AudioBufferId id, int32_t pan);
bool AudioGetVolume(AudioBufferId id, int32_t* volume);
bool AudioPlay(AudioBufferId id, bool looping);
// Stops and keeps the cursor, so a later play resumes.
bool AudioStop(AudioBufferId id);
bool AudioSetPosition(AudioBufferId id, uint32_t byteOffset);
// AUDIO_STATUS_PLAYING, with AUDIO_STATUS_LOOPING for looping play; false for no buffer.
bool AudioGetStatus(AudioBufferId id, uint32_t* status);
bool AudioGetPosition(AudioBufferId id, uint32_t* byteOffset);
bool AudioGetChannels(AudioBufferId id, int32_t* channels);

// The whole memory of a buffer for a writer. The writer stores its samples from the start
// and then publishes how many bytes are valid; the mixer plays silence past them. The memory
// stays valid until the buffer is released, which its owner does only after the writer ended.
struct AudioLockView {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    std::atomic<uint32_t>* published = nullptr;
};
bool AudioLock(AudioBufferId id, AudioLockView* view);
// Publishes `bytes` valid bytes (clamped to the buffer size).
void AudioPublish(const AudioLockView& view, uint32_t bytes);

// Mixes the next `frames` stereo frames of every playing buffer into `out` (2 x frames
// samples), clamped to 16 bits, and moves their cursors on. Takes only the mixer's mutex.
void MixInto(int16_t* out, int32_t frames);

// Null output: mixes the frames due by `nowMs` (44.1 frames a millisecond since the first
// pump). Does nothing on the other outputs.
void AudioPump(uint32_t nowMs);
// Null output: keeps every pumped frame (on) or drops them (off, the default); turning it
// on clears what was kept.
void AudioRecordNull(bool on);
const std::vector<int16_t>& AudioRecordedNull();

#pragma once
// Loaders that read one entry of a sound archive, create its buffer, decode the first page and
// hand the rest to a decode worker; the workers; and the stores and decoders they use.
// Everything here runs on the main thread except the workers, which touch only their decoder,
// their store and the memory of their buffer, and stop by their own run flag.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "sound/ogg_decoder.h"

constexpr int32_t SE_DECODER_COUNT = 5;
constexpr int32_t AMBIENT_DECODER_COUNT = 5;

// One decode worker: its thread, the flag it runs by (1 = go on) and the buffer it writes.
struct DecodeWorker {
    std::thread thread;
    std::atomic<uint8_t> run{1};
    AudioBufferId buffer = AUDIO_NO_BUFFER;
};

extern OggMemoryDecoder g_BgmDecoder;
extern OggMemoryDecoder g_VoiceDecoder;
extern OggMemoryDecoder g_SeDecoders[SE_DECODER_COUNT];
extern OggMemoryDecoder g_AmbientDecoders[AMBIENT_DECODER_COUNT];
extern std::vector<uint8_t> g_BgmData;
extern std::vector<uint8_t> g_VoiceData;
extern std::vector<uint8_t> g_SeData[SE_DECODER_COUNT];
extern std::vector<uint8_t> g_AmbientData[AMBIENT_DECODER_COUNT];
extern DecodeWorker g_BgmWorker;
extern DecodeWorker g_VoiceWorker;
extern DecodeWorker g_SeWorkers[SE_DECODER_COUNT];
extern std::atomic<uint8_t> g_AmbientRunFlags[AMBIENT_DECODER_COUNT];

// Ends the music worker (its flag cleared, joined) and frees the music store.
void EndBgmWorker();
// Ends the voice worker (its flag cleared, joined) and frees the voice store.
void EndVoiceWorker();
// Ends effect decoder d's worker: `stop` clears its flag, else the worker finishes its sound.
void EndSeWorker(int32_t decoder, bool stop);
// Stops every worker that still writes into `buffer`, so the buffer can be released.
void EndWorkersWriting(AudioBufferId buffer);
bool AnyWorkerRunning();
// Lets every worker finish its sound and joins it (tests, and the player's recorded output).
void WaitForWorkers();
// Ends the workers writing a buffer, then stops and releases it and clears the name.
void ReleaseSoundBuffer(AudioBufferId& buffer);

// Music from "data05.odn", stereo, looping; false when no buffer plays.
bool LoadBgm(int32_t index, int32_t attenuation);
// A voice from the open archive into g_VoiceBuffer, played once.
bool LoadVoice(int32_t index, FILE* archive, int32_t attenuation);
// An effect from the open archive on effect decoder 0..4; the previous buffer is released.
// Returns the new buffer, not played (AUDIO_NO_BUFFER when the entry does not load).
AudioBufferId LoadSeSlot(int32_t index, FILE* archive, int32_t attenuation, AudioBufferId previous,
                         int32_t decoder);
// An effect entry decoded whole and copied `count` times into one buffer, not played.
AudioBufferId LoadSeRepeated(int32_t index, FILE* archive, int32_t count);
// An ambient variant on ambient decoder 0..4, decoded whole before it returns, not played.
AudioBufferId LoadAmbientVoice(int32_t index, FILE* archive, int32_t attenuation, int32_t channel);
// Decodes the rest of ambient channel `channel`'s entry into its buffer on this thread.
void DecodeAmbientRest(int32_t channel, const AudioLockView& view);

// The mono pan of record 0's voice pan: centre 0, left -10000, anything else +10000.
int32_t VoicePanOfRecord();

#pragma once
// The sound engine: the music, the voice, four rotating effect slots, a single-effect buffer,
// five preloaded system effects and one extra effect. Every sound is read whole from its
// archive and decoded into one buffer of its full length (sound/sound_loaders.h); the
// player's switches and levels come from g_SoundSettings. Main thread only.
#include <cstdint>

#include "platform/audio.h"

constexpr int SOUND_VOICE_COUNT = 29;

// The player's sound switches and levels (0..20), stored whole by the settings file.
struct SoundSettings {
    uint8_t musicOn;
    uint8_t effectsOn;
    uint8_t voiceOn[SOUND_VOICE_COUNT];
    int32_t musicLevel;
    int32_t effectLevel;
    int32_t voiceLevel[SOUND_VOICE_COUNT];
    int32_t fadeLength;        // g_BgmFadeLength
    int32_t currentBgm;        // g_CurrentBgm
    int32_t fadeMode;          // g_BgmFadeMode
    uint32_t autoAdvanceTime;  // g_AutoAdvanceTime: base time of the auto-mode wait
    uint32_t autoAdvanceDelay; // g_AutoAdvanceDelay: wait after the base time
};
extern SoundSettings g_SoundSettings;

// The first argument of PlaySoundByKind; the second is an entry index.
using SoundKind = int32_t;
constexpr SoundKind SOUND_BGM = 0;
constexpr SoundKind SOUND_SE = 1;
constexpr SoundKind SOUND_VOICE_GROUP_0 = 2; // + 1, + 2: groups 1 and 2
constexpr SoundKind SOUND_SE_SINGLE = 5;
constexpr SoundKind SOUND_SE_SLOT0_FORCED = 6;
constexpr SoundKind SOUND_VOICE = 7; // + the character 0..28
constexpr SoundKind SOUND_SE_SINGLE_CACHED = 0x1000;
constexpr SoundKind SOUND_SYSTEM_1 = 0x10000;
constexpr SoundKind SOUND_SYSTEM_2 = 0x20000;
constexpr SoundKind SOUND_SYSTEM_3 = 0x40000;
constexpr SoundKind SOUND_SYSTEM_4 = 0x80000;
constexpr SoundKind SOUND_SYSTEM_5 = 0x100000;
constexpr SoundKind SOUND_SE_RAW_REPEAT = 0x1000000; // + the repeat count
constexpr SoundKind SOUND_VOICE_CACHED = 0x10000000; // + the character 0..28

// The argument of StopSounds.
using SoundStopMask = uint32_t;
constexpr SoundStopMask STOP_VOICE = 0x1;
constexpr SoundStopMask STOP_SE_SLOT_0 = 0x2;
constexpr SoundStopMask STOP_SE_SLOT_1 = 0x4;
constexpr SoundStopMask STOP_SE_SLOT_2 = 0x8;
constexpr SoundStopMask MUTE_SE_SLOT_0 = 0x10;
constexpr SoundStopMask STOP_SE_SLOT_3 = 0x20;
constexpr SoundStopMask STOP_SE_SINGLE = 0x40;
constexpr SoundStopMask SOUND_STOP_ALL = 0xFFFFFFFFu;

// The first argument of SetChannelVolume.
enum VolumeTarget : int32_t {
    VOLUME_BGM = 0,
    VOLUME_SE = 1, // slot 0 only
    VOLUME_VOICE = 2,
    VOLUME_VOICE_GROUP_1 = 3, // only while g_Speaker is 1
};

// g_BgmFadeMode.
enum BgmFadeMode : int32_t {
    BGM_FADE_NONE = 0,
    BGM_FADE_OUT = 1,
    BGM_STOP_PENDING = 2,
};

constexpr const char* BGM_ARCHIVE = "data05.odn";
constexpr const char* SE_ARCHIVE = "data04.odn";
constexpr int32_t SE_SLOT_COUNT = 4;
constexpr int32_t SYSTEM_SE_COUNT = 5;
constexpr int32_t EXTRA_SE_ENTRY = 13;

// Channel buffers (AUDIO_NO_BUFFER while a channel holds no sound).
extern AudioBufferId g_BgmBuffer;
extern AudioBufferId g_VoiceBuffer;
extern AudioBufferId g_SeSlotBuffers[SE_SLOT_COUNT];
extern AudioBufferId g_SingleSeBuffer;
extern AudioBufferId g_SystemSeBuffers[SYSTEM_SE_COUNT + 1]; // 1..5
extern AudioBufferId g_ExtraSeBuffer;

// Replay memory.
extern int32_t g_LastVoiceIndex;
extern int32_t g_LastVoiceCharacter;
extern int32_t g_LastCachedVoice;
extern int32_t g_LastSingleSe;
extern int32_t g_SeRotation;
// Voice group or character of the voice last requested.
extern int32_t g_Speaker;
extern uint32_t g_BgmFadeStart;

bool InitSound();
bool ShutdownSound();
// False only when the kind's archive cannot be opened (the archive box is shown).
bool PlaySoundByKind(SoundKind kind, int32_t index);
bool StopSounds(SoundStopMask mask);
bool StopBgm();
// Ends the music worker and closes the music decoder.
void CloseBgmDecoder();
bool SetChannelVolume(VolumeTarget target, int32_t level);
void SetBgmBufferVolume(int32_t attenuation);
void StartBgmFade();
// Once a frame: the null output's mix, the music fade-out and a pending stop.
bool TickSound();
// Music at its level while the window is active, muted while it is not.
void ApplyFocusBgmVolume(bool active);
int32_t GetSeRotation();
void PlayFirstSeSlot();
void LoadExtraSe();
void ReplayExtraSe();
void SetSystemSounds(const int32_t entries[3]);
void SetExtraSystemSounds(int32_t a, int32_t b);
void ForgetLastVoice();
void ForgetCachedVoice();

// Channel names of the trace.
enum SoundChannel : int32_t {
    SOUND_CHANNEL_BGM,
    SOUND_CHANNEL_VOICE,
    SOUND_CHANNEL_SE0, // .. SE3
    SOUND_CHANNEL_SINGLE = SOUND_CHANNEL_SE0 + SE_SLOT_COUNT,
    SOUND_CHANNEL_SYSTEM1, // .. SYSTEM5
    SOUND_CHANNEL_EXTRA = SOUND_CHANNEL_SYSTEM1 + SYSTEM_SE_COUNT,
};
const char* SoundChannelName(int32_t channel);
// Called when a channel starts playing (start) or its buffer is stopped and released; the
// headless player writes these lines. Null: nothing is told.
using SoundTraceFn = void (*)(bool start, const char* channel, int32_t entry, int32_t channels,
                              int32_t volume);
extern SoundTraceFn g_SoundTraceHook;
void TraceSoundChannel(bool start, int32_t channel, int32_t entry, AudioBufferId buffer);

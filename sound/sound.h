#pragma once
// The sound engine: channels, volumes and the music fade. Until the engine lands the calls
// below play nothing, and the settings record only holds the player's choices.
#include <cstdint>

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

// Voice group or character of the voice last requested.
extern int32_t g_Speaker;

// Stop mask of StopSounds: every channel.
constexpr uint32_t SOUND_STOP_ALL = 0xFFFFFFFFu;

bool InitSound();
bool ShutdownSound();
bool TickSound();
bool StopSounds(uint32_t mask);
// Music at full level while the window is active, muted while it is not.
void ApplyFocusBgmVolume(bool active);

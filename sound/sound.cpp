/*
 * Keeps one buffer per sound channel and loads, plays, stops, fades and traces them. A request
 * picks its archive and channel by kind, decodes the entry through the loaders into the channel's
 * buffer, sets the volume from the player's levels and starts it; repeated voices and some effects
 * are replayed from the buffer they already occupy. The channel buffers, the replay memory and the
 * settings are shared globals. InitSound has to run first, and TickSound must be called regularly
 * for fades and pending stops to happen.
 */
#include "sound/sound.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/clock.h"
#include "platform/paths.h"
#include "shell/errors.h"
#include "sound/sound_loaders.h"

SoundSettings g_SoundSettings{};
AudioBufferId g_BgmBuffer = AUDIO_NO_BUFFER;
AudioBufferId g_VoiceBuffer = AUDIO_NO_BUFFER;
AudioBufferId g_SeSlotBuffers[SE_SLOT_COUNT] = {};
AudioBufferId g_SingleSeBuffer = AUDIO_NO_BUFFER;
AudioBufferId g_SystemSeBuffers[SYSTEM_SE_COUNT + 1] = {};
AudioBufferId g_ExtraSeBuffer = AUDIO_NO_BUFFER;
// -1 stands for no voice, so a request for an entry from 0 up is loaded and not replayed.
int32_t g_LastVoiceIndex = -1;
int32_t g_LastVoiceCharacter = 0;
int32_t g_LastCachedVoice = 0;
int32_t g_LastSingleSe = 0;
// The slot that the next SOUND_SE request fills, 0 to 3.
int32_t g_SeRotation = 0;
int32_t g_Speaker = 0;
uint32_t g_BgmFadeStart = 0;
SoundTraceFn g_SoundTraceHook = nullptr;

namespace {

constexpr uint32_t ERROR_BGM_ARCHIVE = 0x18576503;
constexpr uint32_t ERROR_SE_ARCHIVE = 0x18546504;
constexpr uint32_t ERROR_GROUP_ARCHIVES[3] = {0x18525410, 0x18505420, 0x18512230};
constexpr uint32_t ERROR_VOICE_ARCHIVE = 0x18512230;
constexpr const char* GROUP_ARCHIVES[3] = {"Snd\\data00.odn", "Snd\\data01.odn", "Snd\\data02.odn"};
// Attenuation at which a fade-out counts as finished and the music is released.
constexpr int32_t FADE_END = -8000;

// Entry last started on each channel, for the stop lines of the trace.
int32_t g_ChannelEntries[SOUND_CHANNEL_EXTRA + 1] = {};

// An archive opened for one request and closed when the request ends.
struct Archive {
    FILE* file = nullptr;
    // A failed open is reported here, so the users of this type only test `file` and return false.
    Archive(const char* name, uint32_t errorCode) {
        file = OpenDataFile(name, "rb");
        if (file == nullptr) {
            ReportArchiveOpenError(errorCode);
        }
    }
    ~Archive() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
};

// An attenuation computed in 64 bits; values no buffer takes stay out of range, so a level
// read from a damaged settings file is refused by the mixer instead of wrapping.
int32_t ClampAttenuation(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A level 0..20 as an attenuation: (level - 20) x step.
int32_t LevelAttenuation(int32_t level, int32_t step) {
    // Level 20 gives 0, the full volume. With step 150, level 10 gives -1500 and level 0 gives
    // -3000.
    return ClampAttenuation((static_cast<int64_t>(level) - 20) * step);
}

int32_t MusicLevel() {
    return LevelAttenuation(g_SoundSettings.musicLevel, 150);
}

int32_t EffectLevel() {
    return LevelAttenuation(g_SoundSettings.effectLevel, 150);
}

// Voices use a smaller step than music and effects, so level 0 gives -2000. The index must be
// below SOUND_VOICE_COUNT; nothing is checked here.
int32_t VoiceLevel(int32_t c) {
    return LevelAttenuation(g_SoundSettings.voiceLevel[c], 100);
}

bool VoiceCharacterValid(int64_t c) {
    return c >= 0 && c < SOUND_VOICE_COUNT;
}

// Stops and releases a channel's buffer, telling the trace.
void ReleaseChannel(AudioBufferId& buffer, int32_t channel) {
    if (buffer != AUDIO_NO_BUFFER) {
        // Has to come before the release, since the trace reads the volume and channel count from
        // the buffer.
        TraceSoundChannel(false, channel, g_ChannelEntries[channel], buffer);
    }
    ReleaseSoundBuffer(buffer);
}

void PlayOnce(AudioBufferId buffer, int32_t channel, int32_t entry) {
    if (buffer != AUDIO_NO_BUFFER) {
        AudioPlay(buffer, false);
        TraceSoundChannel(true, channel, entry, buffer);
    }
}

// Stop, rewind, set the volume and play once: a replay without decoding.
void Replay(AudioBufferId buffer, int32_t volume, int32_t channel, int32_t entry) {
    if (buffer == AUDIO_NO_BUFFER) {
        return;
    }
    AudioStop(buffer);
    AudioSetPosition(buffer, 0);
    AudioSetVolume(buffer, volume);
    PlayOnce(buffer, channel, entry);
}

// The loading step shared by SOUND_VOICE and SOUND_VOICE_CACHED.
bool LoadCharacterVoice(int32_t c, int32_t index) {
    char name[256];
    // At least two digits: character 7 reads snd\data07.odn, character 12 snd\data12.odn.
    std::snprintf(name, sizeof name, "snd\\data%.2d.odn", static_cast<int>(c));
    Archive archive(name, ERROR_VOICE_ARCHIVE);
    if (archive.file == nullptr) {
        return false;
    }
    // With this character's voice switched off nothing is loaded, but the archive must still open
    // and the speaker is still recorded.
    if (g_SoundSettings.voiceOn[c] == 1) {
        LoadVoice(index, archive.file, VoiceLevel(c));
    }
    g_Speaker = c;
    return true;
}

// Loads an effect into one of the system buffers at full level.
void LoadSystemSe(int32_t system, int32_t entry, int32_t decoder) {
    // A missing archive is passed over without the error box, and the buffer keeps what it had.
    // The volume 0 below is only a start value: Replay sets the player's level each time the sound
    // is used.
    FILE* file = OpenDataFile(SE_ARCHIVE, "rb");
    if (file == nullptr) {
        return;
    }
    g_SystemSeBuffers[system] = LoadSeSlot(entry, file, 0, g_SystemSeBuffers[system], decoder);
    g_ChannelEntries[SOUND_CHANNEL_SYSTEM1 + system - 1] = entry;
    std::fclose(file);
}

// Maps a kind to its buffer number 1 to 5, for example SOUND_SYSTEM_3 to 3. 0 means that the kind
// is no system effect, which is free because buffer 0 is not used.
int32_t SystemOfKind(SoundKind kind) {
    const SoundKind kinds[SYSTEM_SE_COUNT] = {SOUND_SYSTEM_1, SOUND_SYSTEM_2, SOUND_SYSTEM_3,
                                              SOUND_SYSTEM_4, SOUND_SYSTEM_5};
    for (int32_t i = 0; i < SYSTEM_SE_COUNT; ++i) {
        if (kinds[i] == kind) {
            return i + 1;
        }
    }
    return 0;
}

// Ends the music as StopBgm does.
void EndMusic() {
    // The worker ends before the buffer and the decoder go away, so it cannot run on with either
    // of them.
    EndBgmWorker();
    ReleaseChannel(g_BgmBuffer, SOUND_CHANNEL_BGM);
    CloseBgmDecoder();
}

// Workers end first, then the buffers are released, then the decoders are closed. Apart from the
// music, the buffers are released directly, so no stop lines reach the trace.
void ReleaseEverything() {
    EndVoiceWorker();
    for (int32_t d = 0; d < SE_DECODER_COUNT; ++d) {
        EndSeWorker(d, true);
    }
    EndMusic();
    for (int32_t s = 1; s <= SYSTEM_SE_COUNT; ++s) {
        ReleaseSoundBuffer(g_SystemSeBuffers[s]);
    }
    for (int32_t s = 0; s < SE_SLOT_COUNT; ++s) {
        ReleaseSoundBuffer(g_SeSlotBuffers[s]);
    }
    ReleaseSoundBuffer(g_SingleSeBuffer);
    ReleaseSoundBuffer(g_ExtraSeBuffer);
    ReleaseSoundBuffer(g_VoiceBuffer);
    for (int32_t d = 0; d < SE_DECODER_COUNT; ++d) {
        // The decoder keeps a pointer to its compressed bytes, so it is closed before those bytes
        // are cleared.
        OggClose(g_SeDecoders[d]);
        g_SeData[d].clear();
    }
    OggClose(g_VoiceDecoder);
}

} // namespace

// The names follow the order of SoundChannel; a new channel needs its name at the same position.
// Numbers outside the range give "?".
const char* SoundChannelName(int32_t channel) {
    static const char* const NAMES[SOUND_CHANNEL_EXTRA + 1] = {
        "bgm",     "voice",   "se0",     "se1",     "se2",     "se3",  "single",
        "system1", "system2", "system3", "system4", "system5", "extra"};
    return channel >= 0 && channel <= SOUND_CHANNEL_EXTRA ? NAMES[channel] : "?";
}

void TraceSoundChannel(bool start, int32_t channel, int32_t entry, AudioBufferId buffer) {
    if (channel >= 0 && channel <= SOUND_CHANNEL_EXTRA) {
        // Recorded even when no hook is set, because later stop lines and system replays look the
        // entry up here.
        g_ChannelEntries[channel] = entry;
    }
    if (g_SoundTraceHook == nullptr) {
        return;
    }
    int32_t channels = 0;
    int32_t volume = 0;
    AudioGetChannels(buffer, &channels);
    AudioGetVolume(buffer, &volume);
    g_SoundTraceHook(start, SoundChannelName(channel), entry, channels, volume);
}

bool InitSound() {
    // A second call starts over: everything loaded is released before the output is opened again.
    // A manual output stays as it is and is not reopened.
    if (AudioOutputInUse() != AUDIO_OUTPUT_CLOSED) {
        ReleaseEverything();
    }
    if (AudioOutputInUse() != AUDIO_OUTPUT_MANUAL) {
        AudioOpen();
    }
    g_SeRotation = 0;
    g_LastVoiceIndex = -1;
    g_LastCachedVoice = 0;
    g_LastSingleSe = 0;
    g_BgmFadeStart = 0;
    // System effects 1 to 3 get their default entries here; 4 and 5 stay empty until
    // SetExtraSystemSounds. The last argument picks the effect decoder.
    LoadSystemSe(1, 7, 3);
    LoadSystemSe(2, 9, 4);
    LoadSystemSe(3, 4, 2);
    return true;
}

bool ShutdownSound() {
    // Buffers and workers go before the output that plays them.
    ReleaseEverything();
    if (AudioOutputInUse() != AUDIO_OUTPUT_MANUAL) {
        AudioClose();
    }
    return true;
}

// The order of the tests matters. Small exact kinds come first, then the kinds that carry a number
// added to a high bit, then the system and cached effects; whatever is left is taken as
// SOUND_VOICE plus a character. Requests that are switched off or out of range return true, since
// nothing failed to open.
bool PlaySoundByKind(SoundKind kind, int32_t index) {
    SoundSettings& s = g_SoundSettings;
    if (kind == SOUND_BGM) {
        {
            // Opened only to find out whether the archive is there and to report it if not. It is
            // closed again before LoadBgm, which is given no file.
            Archive archive(BGM_ARCHIVE, ERROR_BGM_ARCHIVE);
            if (archive.file == nullptr) {
                return false;
            }
        }
        LoadBgm(index, MusicLevel());
        return true;
    }
    if (kind == SOUND_SE) {
        Archive archive(SE_ARCHIVE, ERROR_SE_ARCHIVE);
        if (archive.file == nullptr) {
            return false;
        }
        // The four slots are used in turn, so up to four effects can overlap and a fifth replaces
        // the oldest. With effects switched off the entry is still loaded and the turn still moves
        // on; only the playing is left out.
        const int32_t r = g_SeRotation;
        const SoundStopMask bits[SE_SLOT_COUNT] = {STOP_SE_SLOT_0, STOP_SE_SLOT_1, STOP_SE_SLOT_2,
                                                   STOP_SE_SLOT_3};
        StopSounds(bits[r]);
        g_SeSlotBuffers[r] = LoadSeSlot(index, archive.file, EffectLevel(), g_SeSlotBuffers[r], r);
        AudioSetVolume(g_SeSlotBuffers[r], EffectLevel());
        g_ChannelEntries[SOUND_CHANNEL_SE0 + r] = index;
        if (s.effectsOn != 0) {
            PlayOnce(g_SeSlotBuffers[r], SOUND_CHANNEL_SE0 + r, index);
        }
        g_SeRotation = (r + 1) % SE_SLOT_COUNT;
        return true;
    }
    if (kind >= SOUND_VOICE_GROUP_0 && kind <= SOUND_VOICE_GROUP_0 + 2) {
        // Kinds 2, 3 and 4 become groups 0, 1 and 2, which also index the voice switches and
        // levels.
        const int32_t g = kind - SOUND_VOICE_GROUP_0;
        // The old voice stops before the archive is opened, so it falls silent even if the open
        // fails or the new voice is switched off.
        if (g_VoiceBuffer != AUDIO_NO_BUFFER) {
            StopSounds(STOP_VOICE);
        }
        Archive archive(GROUP_ARCHIVES[g], ERROR_GROUP_ARCHIVES[g]);
        if (archive.file == nullptr) {
            return false;
        }
        if (s.voiceOn[g] == 1) {
            LoadVoice(index, archive.file, VoiceLevel(g));
        }
        g_Speaker = g;
        return true;
    }
    if (kind == SOUND_SE_SINGLE || kind == SOUND_SE_SLOT0_FORCED) {
        Archive archive(SE_ARCHIVE, ERROR_SE_ARCHIVE);
        if (archive.file == nullptr) {
            return false;
        }
        const bool single = kind == SOUND_SE_SINGLE;
        // Both kinds share the loading below and differ in the buffer they replace and in what
        // happens when effects are switched off. The forced kind goes to slot 0 without moving the
        // rotation.
        AudioBufferId& buffer = single ? g_SingleSeBuffer : g_SeSlotBuffers[0];
        const int32_t channel = single ? SOUND_CHANNEL_SINGLE : SOUND_CHANNEL_SE0;
        ReleaseChannel(buffer, channel);
        buffer = LoadSeSlot(index, archive.file, EffectLevel(), AUDIO_NO_BUFFER, 4);
        g_ChannelEntries[channel] = index;
        if (single) {
            AudioSetVolume(buffer, EffectLevel());
            if (s.effectsOn != 0) {
                PlayOnce(buffer, channel, index);
            }
        } else {
            // The slot's play position runs even when it is silent.
            AudioSetVolume(buffer, s.effectsOn != 0 ? EffectLevel() : AUDIO_VOLUME_SILENT);
            PlayOnce(buffer, channel, index);
        }
        return true;
    }
    if ((kind & SOUND_SE_RAW_REPEAT) != 0) {
        Archive archive(SE_ARCHIVE, ERROR_SE_ARCHIVE);
        if (archive.file == nullptr) {
            return false;
        }
        // The low part of the kind is the count: 0x1000003 asks for 3. A kind with higher bits set
        // gives a count above the limit or is otherwise refused, and then slot 0 keeps its sound.
        const int64_t count = static_cast<int64_t>(kind) - SOUND_SE_RAW_REPEAT;
        if (count > 0 && count <= AUDIO_BUFFER_MAX_BYTES) {
            ReleaseChannel(g_SeSlotBuffers[0], SOUND_CHANNEL_SE0);
            g_SeSlotBuffers[0] = LoadSeRepeated(index, archive.file, static_cast<int32_t>(count));
            AudioSetVolume(g_SeSlotBuffers[0],
                           s.effectsOn != 0 ? EffectLevel() : AUDIO_VOLUME_SILENT);
            PlayOnce(g_SeSlotBuffers[0], SOUND_CHANNEL_SE0, index);
        }
        return true;
    }
    if ((kind & SOUND_VOICE_CACHED) != 0) {
        // 0x10000005 means character 5.
        const int64_t c = static_cast<int64_t>(kind) - SOUND_VOICE_CACHED;
        if (!VoiceCharacterValid(c)) {
            return true; // outside the voice switches and levels: nothing plays
        }
        const int32_t character = static_cast<int32_t>(c);
        if (index == g_LastCachedVoice && g_VoiceBuffer != AUDIO_NO_BUFFER) {
            Replay(g_VoiceBuffer, VoiceLevel(character), SOUND_CHANNEL_VOICE, index);
            return true;
        }
        g_LastCachedVoice = index;
        return LoadCharacterVoice(character, index);
    }
    if (const int32_t system = SystemOfKind(kind); system != 0) {
        // The index argument is not used for system effects: the entry was chosen when the buffer
        // was loaded, and is looked up only for the trace.
        if (s.effectsOn != 0) {
            Replay(g_SystemSeBuffers[system], EffectLevel(), SOUND_CHANNEL_SYSTEM1 + system - 1,
                   g_ChannelEntries[SOUND_CHANNEL_SYSTEM1 + system - 1]);
        }
        return true;
    }
    if (kind == SOUND_SE_SINGLE_CACHED) {
        // Leaves before the archive is touched, so with effects switched off neither the buffer
        // nor the replay memory changes.
        if (s.effectsOn == 0) {
            return true;
        }
        if (g_SingleSeBuffer != AUDIO_NO_BUFFER && index == g_LastSingleSe) {
            Replay(g_SingleSeBuffer, EffectLevel(), SOUND_CHANNEL_SINGLE, index);
            return true;
        }
        Archive archive(SE_ARCHIVE, ERROR_SE_ARCHIVE);
        if (archive.file == nullptr) {
            return false;
        }
        g_LastSingleSe = index;
        StopSounds(STOP_SE_SINGLE);
        g_SingleSeBuffer = LoadSeSlot(index, archive.file, EffectLevel(), AUDIO_NO_BUFFER, 4);
        AudioSetVolume(g_SingleSeBuffer, EffectLevel());
        PlayOnce(g_SingleSeBuffer, SOUND_CHANNEL_SINGLE, index);
        return true;
    }
    // Kinds 7 to 35 give characters 0 to 28, so kind 9 is character 2. Other leftovers play
    // nothing.
    const int64_t c = static_cast<int64_t>(kind) - SOUND_VOICE;
    if (!VoiceCharacterValid(c)) {
        return true;
    }
    const int32_t character = static_cast<int32_t>(c);
    // Entry numbers count within one character's archive, so the character must match as well as
    // the index before the buffer may be replayed.
    if (index == g_LastVoiceIndex && character == g_LastVoiceCharacter &&
        g_VoiceBuffer != AUDIO_NO_BUFFER) {
        Replay(g_VoiceBuffer, VoiceLevel(character), SOUND_CHANNEL_VOICE, index);
        return true;
    }
    g_LastVoiceIndex = index;
    g_LastVoiceCharacter = character;
    return LoadCharacterVoice(character, index);
}

bool StopSounds(SoundStopMask mask) {
    if ((mask & STOP_VOICE) != 0 && g_VoiceBuffer != AUDIO_NO_BUFFER) {
        // The voice worker ends before its buffer is released.
        EndVoiceWorker();
        ReleaseChannel(g_VoiceBuffer, SOUND_CHANNEL_VOICE);
    }
    // A table and not a shift, because the bits are not in one run: 0x10 is the mute bit, so slot
    // 3 has 0x20.
    const SoundStopMask slotBits[SE_SLOT_COUNT] = {STOP_SE_SLOT_0, STOP_SE_SLOT_1, STOP_SE_SLOT_2,
                                                   STOP_SE_SLOT_3};
    for (int32_t r = 0; r < SE_SLOT_COUNT; ++r) {
        if ((mask & slotBits[r]) != 0) {
            ReleaseChannel(g_SeSlotBuffers[r], SOUND_CHANNEL_SE0 + r);
        }
    }
    if ((mask & STOP_SE_SINGLE) != 0) {
        ReleaseChannel(g_SingleSeBuffer, SOUND_CHANNEL_SINGLE);
    }
    // Silences and stops slot 0 but keeps its buffer, unlike STOP_SE_SLOT_0. The volume stays
    // silent until something sets it again.
    if ((mask & MUTE_SE_SLOT_0) != 0 && g_SeSlotBuffers[0] != AUDIO_NO_BUFFER) {
        AudioSetVolume(g_SeSlotBuffers[0], AUDIO_VOLUME_SILENT);
        AudioStop(g_SeSlotBuffers[0]);
    }
    return true;
}

bool StopBgm() {
    EndMusic();
    return true;
}

// Changes only the buffer that is loaded now and does not store the level in the settings. Music
// and effects use steps of 150, voices 100, as when a sound is loaded.
bool SetChannelVolume(VolumeTarget target, int32_t level) {
    switch (target) {
    case VOLUME_BGM:
        AudioSetVolume(g_BgmBuffer, LevelAttenuation(level, 150));
        break;
    case VOLUME_SE:
        AudioSetVolume(g_SeSlotBuffers[0], LevelAttenuation(level, 150));
        break;
    case VOLUME_VOICE_GROUP_1:
        if (g_Speaker != 1) {
            break;
        }
        [[fallthrough]];
    case VOLUME_VOICE:
        AudioSetVolume(g_VoiceBuffer, LevelAttenuation(level, 100));
        break;
    }
    return true;
}

// Takes an attenuation, not a level 0 to 20.
void SetBgmBufferVolume(int32_t attenuation) {
    AudioSetVolume(g_BgmBuffer, attenuation);
}

// Only marks the start time. The fade itself runs in TickSound while fadeMode is BGM_FADE_OUT.
void StartBgmFade() {
    g_BgmFadeStart = TimeGetTime();
}

bool TickSound() {
    const uint32_t now = TimeGetTime();
    AudioPump(now);
    SoundSettings& s = g_SoundSettings;
    if (s.fadeMode == BGM_FADE_OUT) {
        // A length of zero or less ends the music at once and keeps the division below from
        // dividing by zero.
        bool end = s.fadeLength <= 0;
        int64_t attenuation = 0;
        if (!end) {
            // Attenuation lost per millisecond, at least 1 so that a long fade still ends. At
            // level 20 and length 1000 the step is 7: the volume starts at 0, stands at -7000
            // after 1000 ms and reaches the end mark after 1143 ms.
            const int64_t step = std::max<int64_t>(
                1, (10000 - static_cast<int64_t>(s.musicLevel) * 150) / s.fadeLength);
            // The unsigned difference stays right when the millisecond clock wraps around.
            attenuation = (static_cast<int64_t>(s.musicLevel) - 20) * 150 -
                          static_cast<int64_t>(now - g_BgmFadeStart) * step;
            end = attenuation <= FADE_END;
        }
        if (end) {
            EndMusic();
            // Without clearing the mode, each later tick would end the music again, including a
            // piece started since.
            s.fadeMode &= ~BGM_FADE_OUT;
            g_BgmFadeStart = 0;
        } else if (s.musicOn != 0 && g_BgmBuffer != AUDIO_NO_BUFFER) {
            AudioSetVolume(g_BgmBuffer, ClampAttenuation(attenuation));
        }
    } else if (s.fadeMode == BGM_STOP_PENDING) {
        EndMusic();
        s.fadeMode &= ~BGM_STOP_PENDING;
    }
    return true;
}

void ApplyFocusBgmVolume(bool active) {
    if (g_BgmBuffer == AUDIO_NO_BUFFER) {
        return;
    }
    if (!active) {
        // The music goes on playing unheard, so it does not start over when the window comes back.
        // With music switched off, the return leaves the volume alone.
        AudioSetVolume(g_BgmBuffer, AUDIO_VOLUME_SILENT);
    } else if (g_SoundSettings.musicOn != 0) {
        AudioSetVolume(g_BgmBuffer, MusicLevel());
    }
}

int32_t GetSeRotation() {
    return g_SeRotation;
}

// Starts slot 0 with the position and volume it has now, without a rewind. An empty slot does
// nothing.
void PlayFirstSeSlot() {
    PlayOnce(g_SeSlotBuffers[0], SOUND_CHANNEL_SE0, g_ChannelEntries[SOUND_CHANNEL_SE0]);
}

void LoadExtraSe() {
    // Loaded once and then kept. If the archive could not be opened the buffer stays empty, so a
    // later call tries again.
    if (g_ExtraSeBuffer != AUDIO_NO_BUFFER) {
        return;
    }
    FILE* file = OpenDataFile(SE_ARCHIVE, "rb");
    if (file == nullptr) {
        return;
    }
    g_ExtraSeBuffer = LoadSeSlot(EXTRA_SE_ENTRY, file, 0, AUDIO_NO_BUFFER, 0);
    g_ChannelEntries[SOUND_CHANNEL_EXTRA] = EXTRA_SE_ENTRY;
    std::fclose(file);
}

void ReplayExtraSe() {
    // The effect was loaded at volume 0, so the player's level is applied here, at each replay.
    Replay(g_ExtraSeBuffer, EffectLevel(), SOUND_CHANNEL_EXTRA, EXTRA_SE_ENTRY);
}

void SetSystemSounds(const int32_t entries[3]) {
    // Releases all five buffers but reloads only three, so SetExtraSystemSounds has to be called
    // after this, not before.
    for (int32_t system = 1; system <= SYSTEM_SE_COUNT; ++system) {
        ReleaseSoundBuffer(g_SystemSeBuffers[system]);
    }
    LoadSystemSe(1, entries[0], 3);
    LoadSystemSe(2, entries[1], 4);
    LoadSystemSe(3, entries[2], 2);
}

void SetExtraSystemSounds(int32_t a, int32_t b) {
    LoadSystemSe(4, a, 3);
    LoadSystemSe(5, b, 4);
}

// Makes the next SOUND_VOICE request load its entry again, even if it is the one still in the
// buffer.
void ForgetLastVoice() {
    g_LastVoiceIndex = -1;
}

void ForgetCachedVoice() {
    g_LastCachedVoice = 0;
}

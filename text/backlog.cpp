// The backlog's view of the history and the replay of a message's voice.
#include "text/backlog.h"

#include "render/effects.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "text/message_records.h"

namespace {

// The music is silent: the replayed voice comes over the pad of entry 0.
void VoiceOverPad() {
    StopSounds(STOP_VOICE);
    if (g_SoundSettings.currentBgm == 0) {
        PlaySoundByKind(SOUND_BGM, 0);
    }
}

// A voice that exists: a character of the voice table and an entry (0 is no voice).
bool IsVoice(int32_t character, int32_t index) {
    return character >= 0 && character < SOUND_VOICE_COUNT && index > 0;
}

} // namespace

bool ReplayBacklogVoice() {
    if (g_SystemLock != 0) {
        return true;
    }
    const int32_t view = g_BacklogView;
    if (view < 0 || view >= MESSAGE_HISTORY_SIZE) {
        return true;
    }
    const MessageRecord& record = g_MessageHistory[view];
    if (!IsVoice(record.voiceCharacter, record.voiceIndex)) {
        return true;
    }
    VoiceOverPad();
    PlaySoundByKind(SOUND_VOICE_CACHED + record.voiceCharacter, record.voiceIndex);
    return true;
}

bool ReplayVoice(int32_t character, int32_t index) {
    if (g_SystemLock != 0 || !IsVoice(character, index)) {
        return true;
    }
    VoiceOverPad();
    PlaySoundByKind(SOUND_VOICE + character, index);
    return true;
}

bool SetBacklogView(int32_t view) {
    StoreField(g_BacklogView, view); // the compositor reads the view without the lock
    return true;
}

int32_t GetBacklogView() {
    return g_BacklogView;
}

bool ResetBacklogView() {
    StoreField(g_BacklogView, 0);
    return true;
}

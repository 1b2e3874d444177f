// Sound commands: music, effects and voices through the sound engine, and the mode-flag branch.
#include "sound/sound_commands.h"

#include <climits>

#include "input/keyboard.h"
#include "platform/random.h"
#include "render/random_candidates.h"
#include "save/settings.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "text/message_records.h"

RandomSeList g_RandomSeList{};

namespace {

constexpr int32_t FADE_SLOW_MS = 3500;
constexpr int32_t FADE_FAST_MS = 2500;
constexpr int32_t VOICE_GROUP_COUNT = 3;
constexpr SoundStopMask STOP_SE_ALL = 110; // slots 0 to 3 and the single effect
constexpr int32_t RAW_REPEAT_MAX = 0x00FFFFFF;

void ClearFadeBits() {
    g_SoundSettings.fadeMode &= ~(BGM_FADE_OUT | BGM_STOP_PENDING);
}

void StoreVoice(const ScriptCommand& cmd) {
    // The compositor reads the voice of the viewed record (the VOICE button's look).
    StateLockGuard lock(g_StateLock);
    MessageRecord& record = g_MessageHistory[0];
    record.voiceIndex = cmd.ints[0];
    record.voiceCharacter = cmd.ints[1];
    record.voicePan = cmd.ints[2];
}

bool CurrentMessageUnread() {
    if (g_ScriptNumber < 0 || g_ScriptNumber >= READ_FLAG_SCRIPTS || g_MessageIndex < 0 ||
        g_MessageIndex >= READ_FLAG_MESSAGES) {
        return true; // past the table: the flag reads clear
    }
    return g_ReadFlags[g_ScriptNumber][g_MessageIndex] == 0;
}

// With Ctrl held a voice still plays when skipping is about to stop at this message.
bool VoicePlaysUnderCtrl(int32_t voice) {
    return CurrentMessageUnread() && g_SkipReadOnly == 1 && voice >= 0 &&
           voice < SOUND_VOICE_COUNT && g_SoundSettings.voiceOn[voice] == 1;
}

// Entries are summed in 64 bits; one outside the int32 range names nothing.
void PlayCharacterVoice(int32_t character, int64_t entry) {
    if (character >= 0 && character < SOUND_VOICE_COUNT && entry >= INT32_MIN &&
        entry <= INT32_MAX) {
        PlaySoundByKind(SOUND_VOICE_CACHED + character, static_cast<int32_t>(entry));
    }
}

// Candidate j of a "SetCVRandam" search: a game flag (source 1) or a bonus entry (source 2
// and above); indexes past their tables read clear.
bool RandomVoiceCandidate(int32_t source, int32_t first, int32_t j) {
    const int64_t at = static_cast<int64_t>(first) + j;
    if (source == 1) {
        return at >= 0 && at < GAME_FLAG_COUNT && g_GameFlags[at] != 0;
    }
    const int64_t row = static_cast<int64_t>(source) - 2;
    return row >= 0 && row < BONUS_ROWS && at >= 0 && at < BONUS_ENTRIES &&
           g_BonusTable[row][at] != 0;
}

} // namespace

CommandResult Cmd_SetBGM(const ScriptCommand& cmd) {
    const int32_t entry = cmd.ints[0];
    if (entry == g_SoundSettings.currentBgm) {
        return CMD_CONTINUE;
    }
    StopBgm();
    CloseBgmDecoder();
    ClearFadeBits();
    PlaySoundByKind(SOUND_BGM, entry);
    g_SoundSettings.currentBgm = entry;
    return CMD_YIELD;
}

CommandResult Cmd_StopBGM(const ScriptCommand& cmd) {
    SoundSettings& s = g_SoundSettings;
    if (s.currentBgm == 0) {
        return CMD_CONTINUE;
    }
    s.fadeMode |= BGM_FADE_OUT;
    switch (cmd.ints[0]) {
    case 0:
        StopBgm();
        ClearFadeBits();
        break;
    case 1:
        s.fadeLength = FADE_SLOW_MS;
        break;
    case 2:
        s.fadeLength = FADE_FAST_MS;
        break;
    default:
        break; // the last fade length (a length of 0 ends the music at the next tick)
    }
    s.currentBgm = 0;
    StartBgmFade();
    if (IsCtrlHeld() || s.musicOn == 0) {
        StopBgm();
        ClearFadeBits();
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SetSE(const ScriptCommand& cmd) {
    const int32_t entry = cmd.ints[0];
    const int32_t repeat = cmd.ints[1];
    g_MessageHistory[0].effectEntry = entry;
    g_MessageHistory[0].effectSlot = GetSeRotation();
    if (g_SoundSettings.effectsOn == 0 || g_SkipMode != 0) {
        return CMD_CONTINUE;
    }
    if (g_SkipForbidden == 0 && IsCtrlHeld()) {
        return CMD_CONTINUE;
    }
    if (repeat == 0) {
        PlaySoundByKind(SOUND_SE, entry);
    } else if (repeat > 0 && repeat <= RAW_REPEAT_MAX) {
        PlaySoundByKind(SOUND_SE_RAW_REPEAT + repeat, entry);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_StopSE(const ScriptCommand&) {
    g_RandomSeList.enabled = 0;
    StopSounds(STOP_SE_ALL);
    return CMD_CONTINUE;
}

CommandResult Cmd_SetRandSE(const ScriptCommand& cmd) {
    const int32_t count = cmd.ints[0];
    if (count < 1 || count > RANDOM_SE_MAX_COUNT) {
        return CMD_YIELD;
    }
    RandomSeList& list = g_RandomSeList;
    list.count = count;
    list.interval = cmd.ints[1];
    list.enabled = 0;
    list.frameCounter = 0;
    for (int32_t k = 0; k < count; ++k) {
        list.entries[k] = cmd.ints[2 + k];
    }
    const int32_t r = Rand() % count;
    PlaySoundByKind(SOUND_SE, list.entries[r]);
    g_MessageHistory[0].effectEntry = list.entries[r];
    g_MessageHistory[0].effectSlot = GetSeRotation();
    return CMD_YIELD;
}

CommandResult Cmd_SetCV(const ScriptCommand& cmd) {
    StoreVoice(cmd);
    const int32_t entry = cmd.ints[0];
    const int32_t group = cmd.ints[1];
    if (g_SoundSettings.currentBgm == 0) {
        PlaySoundByKind(SOUND_BGM, 0);
    }
    if (g_SkipMode != 0 || group < 0 || group >= VOICE_GROUP_COUNT) {
        return CMD_CONTINUE;
    }
    if (!IsCtrlHeld() || (g_GameMode != MODE_REPLAY && VoicePlaysUnderCtrl(group))) {
        PlaySoundByKind(SOUND_VOICE_GROUP_0 + group, entry);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SetCVEx(const ScriptCommand& cmd) {
    StoreVoice(cmd);
    if (g_SkipMode != 0) {
        return CMD_CONTINUE;
    }
    const int32_t character = cmd.ints[1];
    if (g_SkipForbidden != 0 || !IsCtrlHeld() || VoicePlaysUnderCtrl(character)) {
        PlayCharacterVoice(character, cmd.ints[0]);
    }
    return CMD_YIELD;
}

CommandResult Cmd_SetCVRandam(const ScriptCommand& cmd) {
    const int32_t source = cmd.ints[0];
    const int32_t base = cmd.ints[1];
    const int32_t first = cmd.ints[2];
    const int32_t count = cmd.ints[3];
    const int32_t character = cmd.ints[4];
    ClearRandomCandidates();
    g_RandomCandidates[RANDOM_CANDIDATE_COUNT_WORD] = count;
    if (count < 1 || count > RANDOM_CANDIDATE_SLOTS) {
        return CMD_YIELD; // nothing to pick among, or more than the table holds
    }
    int32_t k = static_cast<int32_t>(Rand() * static_cast<double>(count) / 32767.0);
    if (source == 0) {
        PlayCharacterVoice(character, static_cast<int64_t>(base) + (k == count ? count - 1 : k));
        return CMD_YIELD;
    }
    bool any = false;
    for (int32_t j = 0; j < count; ++j) {
        if (RandomVoiceCandidate(source, first, j)) {
            g_RandomCandidates[j] = 1;
            any = true;
        }
    }
    if (!any) {
        return CMD_YIELD;
    }
    // A draw of `count` names no slot: the search goes on from the slot after it.
    if (k == count) {
        k = (k + 1) % count;
    }
    const int32_t pick =
        FindCandidateFrom(k, count, [](int32_t i) { return g_RandomCandidates[i] != 0; });
    if (pick >= 0) {
        PlayCharacterVoice(character, static_cast<int64_t>(base) + pick);
    }
    return CMD_YIELD;
}

CommandResult Cmd_StopCV(const ScriptCommand&) {
    StopSounds(STOP_VOICE);
    return CMD_YIELD;
}

// The script after the command holds the branch for a set mode flag first, then the branch
// for a clear one, each ended by '#'.
CommandResult Cmd_GetModeFlag(const ScriptCommand&) {
    SkipPastCharacter('#', g_ModeFlag != 0 ? 1 : 2);
    return CMD_YIELD;
}

/*
 * Keeps the live message in record 0 of one table and moves older ones through the records behind
 * it. On an advance RetireCurrentMessage pushes or just clears record 0, which is then filled
 * again for the next message; PullBackMessageHistory undoes a push. The shifts stop at record 64,
 * so the pending name and choice copy beyond it stay put. Table changes take g_StateLock, whereas
 * the read flags at the end are plain array accesses without it.
 */
#include "text/message_records.h"

#include <cstddef>
#include <cstring>

#include "render/effects.h"
#include "shell/game_state.h"
#include "shell/strings.h"

MessageRecord g_MessageHistory[MESSAGE_HISTORY_SIZE];
int32_t g_BacklogView = 0;

namespace {

void ZeroRecord(MessageRecord& record) {
    std::memset(&record, 0, sizeof(record));
}

// Records first..last (inclusive) move one place down the table (to first+1..last+1),
// newest last so nothing is overwritten before it is read.
void ShiftDown(int first, int last) {
    for (int i = last; i >= first; --i) {
        g_MessageHistory[i + 1] = g_MessageHistory[i];
    }
}

} // namespace

void PushMessageHistory() {
    StateLockGuard lock(g_StateLock);
    ShiftDown(0, MESSAGE_HISTORY_DEPTH - 1);
    ZeroRecord(g_MessageHistory[0]);
}

void PushMessageHistoryShort() {
    StateLockGuard lock(g_StateLock);
    ShiftDown(0, MESSAGE_HISTORY_DEPTH - 2);
    ZeroRecord(g_MessageHistory[0]);
}

bool RetireCurrentMessage(int32_t revealKind) {
    StateLockGuard lock(g_StateLock);
    // Empty or hidden messages are not pushed, which keeps blank entries out of the history.
    if (g_MessageHistory[0].text[0] != '\0' && revealKind != 0) {
        PushMessageHistory();
        return true;
    }
    ZeroRecord(g_MessageHistory[0]);
    return false;
}

bool RetireCurrentMessage() {
    StateLockGuard lock(g_StateLock);
    // The lock is already held when the kind is read, so no other holder can act between the
    // reading and the push.
    return RetireCurrentMessage(LoadField(g_EffectSlots[FX_MESSAGE_TEXT].kind));
}

void PullBackMessageHistory(int32_t& messageIndex) {
    StateLockGuard lock(g_StateLock);
    // Ascending order, so each record is read before it is overwritten.
    for (int i = 1; i <= MESSAGE_HISTORY_DEPTH - 1; ++i) {
        g_MessageHistory[i - 1] = g_MessageHistory[i];
    }
    --messageIndex;
}

void CopyChoiceMessage() {
    StateLockGuard lock(g_StateLock);
    g_MessageHistory[HISTORY_CHOICE_MESSAGE] = g_MessageHistory[1];
}

void StorePendingName(int32_t nameId) {
    StateLockGuard lock(g_StateLock);
    g_MessageHistory[HISTORY_PENDING_NAME].nameId = nameId;
    // A separate flag, because name id 0 is itself a valid pending value meaning no plate.
    g_MessageHistory[HISTORY_PENDING_NAME].voiceIndex = 1;
}

bool ApplyPendingName() {
    StateLockGuard lock(g_StateLock);
    MessageRecord& pending = g_MessageHistory[HISTORY_PENDING_NAME];
    if (pending.voiceIndex == 0) {
        return false;
    }
    g_MessageHistory[1].nameId = pending.nameId;
    // Cleared once used, so a second call returns false and leaves record 1 alone.
    pending.nameId = 0;
    pending.voiceIndex = 0;
    return true;
}

void ClearMessageHistory() {
    StateLockGuard lock(g_StateLock);
    std::memset(g_MessageHistory, 0, sizeof(g_MessageHistory));
}

void ClearMessageRecordForRefill() {
    StateLockGuard lock(g_StateLock);
    MessageRecord& record = g_MessageHistory[0];
    // The six int32 fields before colour make this 24 bytes; a field moved across colour changes
    // whether it survives a refill.
    constexpr size_t kept = offsetof(MessageRecord, colour);
    std::memset(reinterpret_cast<unsigned char*>(&record) + kept, 0, sizeof(record) - kept);
}

void SetChoiceMessageRecord(const char* text) {
    StateLockGuard lock(g_StateLock);
    MessageRecord& record = g_MessageHistory[0];
    ZeroRecord(record);
    CopyStringBounded(record.text, sizeof(record.text), text != nullptr ? text : "");
    record.colour[0] = 255;
    record.colour[1] = 255;
    record.colour[2] = 255;
}

namespace {

bool ReadFlagInRange(int32_t script, int32_t messageIndex) {
    return script >= 0 && script < READ_FLAG_SCRIPTS && messageIndex >= 0 &&
           messageIndex < READ_FLAG_MESSAGES;
}

} // namespace

bool MarkMessageRead(int32_t script, int32_t messageIndex) {
    if (!ReadFlagInRange(script, messageIndex)) {
        return false;
    }
    g_ReadFlags[script][messageIndex] = 1;
    return true;
}

bool IsMessageRead(int32_t script, int32_t messageIndex) {
    // The range test comes first and short-circuits, so the array is never indexed out of bounds.
    return ReadFlagInRange(script, messageIndex) && g_ReadFlags[script][messageIndex] == 1;
}

#pragma once
// The message on screen and the message history: one record per message (speaker, voice,
// colour, Shift-JIS text and its cell geometry) and the fixed table of 70 records.
// Every move of the table takes g_StateLock itself (it is recursive, so callers that
// already hold it may call them).
#include <cstdint>

constexpr int MESSAGE_TEXT_SIZE = 512;
constexpr int MESSAGE_CELL_COUNT = 256;
constexpr int MESSAGE_HISTORY_SIZE = 70;
constexpr int MESSAGE_HISTORY_DEPTH = 64;  // records 1..64 hold the history, 1 the newest
constexpr int HISTORY_PENDING_NAME = 65;   // name id: pending name; voice index: pending flag
constexpr int HISTORY_CHOICE_MESSAGE = 66; // the message shown with a choice

enum VoicePan : int32_t {
    VOICE_PAN_CENTER = 0,
    VOICE_PAN_LEFT = 1,
    VOICE_PAN_RIGHT = 2, // any value other than 0 and 1 pans right
};

struct MessageRecord {
    int32_t nameId;               // speaker name number; 0 = no name plate
    int32_t voiceIndex;           // voice entry; 0 = no voice
    int32_t voiceCharacter;       // selects the voice archive
    int32_t voicePan;             // VoicePan
    int32_t effectEntry;          // last sound effect started with the message (not read)
    int32_t effectSlot;           // its rotating slot (not read)
    uint8_t colour[3];            // blue, green, red
    char text[MESSAGE_TEXT_SIZE]; // Shift-JIS, NUL-terminated, with "/r", "/s", "/w"
    uint8_t proportional;         // 1: laid out with proportional spacing
    int32_t cellOffsets[MESSAGE_CELL_COUNT]; // per cell: the advance width, then the x offset
    int32_t cellLines[MESSAGE_CELL_COUNT];   // per cell: line number within the message
};

extern MessageRecord g_MessageHistory[MESSAGE_HISTORY_SIZE];

// The history record under view in the backlog; 0 is the live message.
extern int32_t g_BacklogView;

// Push, 64 deep: records 63..0 move to 64..1 (the old 64 is lost), record 0 is zeroed.
void PushMessageHistory();
// Push, 63 deep: records 62..0 move to 63..1 (record 64 untouched), record 0 is zeroed.
void PushMessageHistoryShort();
// The message-advance click: pushes 64 deep when record 0 holds text and the text reveal
// is not hidden (revealKind != 0); record 0 is zeroed either way. True when pushed.
bool RetireCurrentMessage(int32_t revealKind);
// The same with the kind of the text record on screen.
bool RetireCurrentMessage();
// Pull back: records 1..63 move to 0..62 (63 stays as it was, 64 untouched) and the
// message index steps back by one.
void PullBackMessageHistory(int32_t& messageIndex);
// Choice copy: record 1 whole into record 66.
void CopyChoiceMessage();
// The load rebuild's pending speaker name, applied to record 1 when a choice is shown or
// answered. ApplyPendingName returns true when a name was pending.
void StorePendingName(int32_t nameId);
bool ApplyPendingName();
// Zeroes all 70 records.
void ClearMessageHistory();
// Refill of record 0 for a new message: the first six int32 fields (name id to effect
// slot) stay, everything after them is zeroed.
void ClearMessageRecordForRefill();
// Record 0 for a choice: zeroed whole, the text copied (bounded), colour white.
void SetChoiceMessageRecord(const char* text);

// Read flags of messages: out-of-range script numbers or message indices (an index of -1
// after a pull-back, a script with more than 1024 messages) touch nothing and read unread.
bool MarkMessageRead(int32_t script, int32_t messageIndex);
bool IsMessageRead(int32_t script, int32_t messageIndex);

// The full-screen log: four history records at once over a frozen picture of the screen, with
// arrows that scroll toward older and newer messages and a voice button per row.
#include "text/full_log.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/pictures.h"
#include "input/window_buttons.h"
#include "render/blend.h"
#include "render/compose.h"
#include "render/effects.h"
#include "render/interface_layers.h"
#include "render/layers.h"
#include "render/layout.h"
#include "save/settings.h"
#include "shell/game_state.h"
#include "text/backlog.h"
#include "text/message_records.h"
#include "text/text_layout.h"

// A ring of rows: slot s on the screen shows row (g_FullLogScroll + s) % FULL_LOG_ROWS, which
// holds history record g_FullLogTop + s. Slot 0 is the lowest on the screen and the newest.
// Scrolling moves both numbers by one and refills one row, so the other rows need no new text
// layout.
FullLogRow g_FullLogRows[FULL_LOG_ROWS];
uint8_t g_FullLogOn = 0;
// Index of the row that slot 0 shows; stays in 0 to FULL_LOG_ROWS - 1.
int32_t g_FullLogScroll = 0;
// History record in slot 0, at least 1 because record 0 is the live message. A larger number is an
// older message.
int32_t g_FullLogTop = 1;
int32_t g_FullLogReturnMode = 0;
FullLogHover g_FullLogHover{};

namespace {

// 800 x 600 x 3 and 9 bytes of slack a picture; the rows are text-layer sized.
constexpr size_t LOG_PICTURE_BYTES = 800 * 600 * 3 + 9;
// The newest record the older arrow may bring into the top slot.
constexpr int32_t OLDEST_RECORD = 62;
// Rows between two slots; slot s lies 146 * s higher than slot 0, so text tops are 476, 330, 184
// and 38.
constexpr int32_t SLOT_PITCH = 146;
constexpr int32_t ARROW_LEFT = 736;
constexpr int32_t ARROW_RIGHT = 798;
constexpr int32_t OLDER_TOP = 21;
constexpr int32_t OLDER_BOTTOM = 63;
constexpr int32_t NEWER_TOP = 516;
constexpr int32_t NEWER_BOTTOM = 578;
constexpr int32_t VOICE_X = 710;
constexpr int32_t VOICE_Y = 452;
constexpr int32_t VOICE_HOVER_Y = 451;
constexpr int32_t VOICE_W = 24;
constexpr int32_t VOICE_H = 22;
constexpr int32_t NAME_X = 1;
// The plate ends where the text starts: 442 + 34 = 476.
constexpr int32_t NAME_Y = 442;
constexpr int32_t NAME_ROWS = 34;
constexpr int32_t TEXT_X = 10;
constexpr int32_t TEXT_TOP = 476;
// Three lines of 26 cells: a fourth line of slot 0 would run below the frame.
constexpr int32_t ROW_CELL_LIMIT = 78;
// The log is laid out for the 800 x 600 screen.
constexpr int32_t LOG_SCREEN_WIDTH = 800;
constexpr int32_t LOG_SCREEN_HEIGHT = 600;

// These buffers are empty until SetFullLogMode sizes them, and an empty s_Snapshot is how opening
// and drawing tell that there is nothing to work with. The rows in g_FullLogRows point into
// s_RowImages and s_RowMasks, so resizing or releasing those must renew or drop the pointers too.
std::vector<uint8_t> s_Snapshot;
std::vector<uint8_t> s_LogImage;
std::vector<uint8_t> s_LogMask;
std::vector<uint8_t> s_RowImages[FULL_LOG_ROWS];
std::vector<uint8_t> s_RowMasks[FULL_LOG_ROWS];

// Fills row `row` with history record `record`: its colour, its text laid out, its name and
// voice. An empty record leaves the row empty.
void FillRow(int32_t row, int32_t record) {
    FullLogRow& r = g_FullLogRows[row];
    // Cleared before the checks, so a rejected or empty record cannot leave the previous message's
    // name or voice in the reused row.
    r.count = 0;
    r.nameId = 0;
    r.voiceIndex = 0;
    r.voiceCharacter = 0;
    if (record < 0 || record >= MESSAGE_HISTORY_SIZE || r.image == nullptr || r.mask == nullptr) {
        return;
    }
    const MessageRecord& m = g_MessageHistory[record];
    if (m.text[0] == '\0') {
        return;
    }
    // The whole image takes the message's colour and the mask alone carries the glyph shapes. The
    // bound i + 2 keeps the last three-byte copy inside the layer.
    for (size_t i = 0; i + 2 < TEXT_LAYER_BYTES; i += 3) {
        std::memcpy(r.image + i, m.colour, 3);
    }
    // A negative result becomes 0, which DrawFullLog skips as an empty row.
    r.count = std::clamp(RenderMessageText(m.text, r.mask, true), 0, ROW_CELL_LIMIT);
    r.nameId = m.nameId;
    r.voiceIndex = m.voiceIndex;
    r.voiceCharacter = m.voiceCharacter;
}

// The rectangle of slot s's voice button that takes a click: strictly inside the button.
bool InVoiceButton(int32_t slot, int32_t x, int32_t y) {
    // For slot 0 this gives x 711 to 733 and y 452 to 472; slot 1 has top 451 - 146 = 305 and
    // takes y 306 to 326.
    const int32_t top = VOICE_HOVER_Y - SLOT_PITCH * slot;
    return x >= VOICE_X + 1 && x <= VOICE_X + VOICE_W - 1 && y > top && y < top + VOICE_H;
}

bool InOlderArrow(int32_t x, int32_t y) {
    return x >= ARROW_LEFT && x <= ARROW_RIGHT && y >= OLDER_TOP && y <= OLDER_BOTTOM;
}
bool InNewerArrow(int32_t x, int32_t y) {
    return x >= ARROW_LEFT && x <= ARROW_RIGHT && y >= NEWER_TOP && y <= NEWER_BOTTOM;
}

// Accepts a number outside the history and answers false, so callers may ask about a record past
// the end.
bool RecordHasText(int32_t record) {
    return record >= 0 && record < MESSAGE_HISTORY_SIZE && g_MessageHistory[record].text[0] != 0;
}

void ShowHover(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    g_FullLogHover = FullLogHover{x, y, sx, sy, w, h, 1};
}

// Slot s's name plate: the record's cell of the name atlas, when the whole cell lies inside
// the atlas.
void DrawRowNamePlate(int32_t slot, int32_t nameId, int32_t width) {
    if (nameId <= 0 || g_NameAtlasImage == nullptr || g_NameAtlasMask == nullptr) {
        return;
    }
    int32_t sx = 0;
    int32_t sy = 0;
    NameAtlasCell(nameId, &sx, &sy);
    // The sums are made in 64 bits so that a large cell offset cannot overflow and pass the check.
    if (width <= 0 || int64_t{sx} + width > g_LayerWidth ||
        int64_t{sy} + NAME_ROWS > g_LayerHeight) {
        return;
    }
    BlendRect(g_FrameBuffer, g_NameAtlasImage, g_NameAtlasMask, NAME_X, NAME_Y - SLOT_PITCH * slot,
              width, NAME_ROWS, sx, sy, 255);
}

// Buffer row (bottom up) that the first text line of slot s sits on.
int32_t TextBase(int32_t slot) {
    // Slot 0 gives 600 - 476 - g_GlyphRows - 1 = 123 - g_GlyphRows; each further slot adds 146,
    // which is higher on the screen as rows count from the bottom.
    return g_LayerHeight - (TEXT_TOP - SLOT_PITCH * slot) - g_GlyphRows - 1;
}

} // namespace

bool SetFullLogMode(int32_t picture) {
    StateLockGuard lock(g_StateLock);
    if (g_LayerWidth != LOG_SCREEN_WIDTH || g_LayerHeight != LOG_SCREEN_HEIGHT) {
        return true; // the 640 x 480 screen has no log: the backlog stays
    }
    g_FullLogOn = 1;
    g_FullLogScroll = 0;
    // A second call keeps the buffers the render thread may be drawing from.
    for (auto* v : {&s_Snapshot, &s_LogImage, &s_LogMask}) {
        v->resize(LOG_PICTURE_BYTES, 0);
    }
    for (int32_t i = 0; i < FULL_LOG_ROWS; ++i) {
        s_RowImages[i].resize(TEXT_LAYER_BYTES, 0);
        s_RowMasks[i].resize(TEXT_LAYER_BYTES, 0);
        g_FullLogRows[i].image = s_RowImages[i].data();
        g_FullLogRows[i].mask = s_RowMasks[i].data();
    }
    LoadSpritePicture(picture, s_LogImage.data(), s_LogMask.data(), g_LayerWidth, g_LayerHeight);
    return true;
}

bool FreeFullLog() {
    StateLockGuard lock(g_StateLock);
    if (g_FullLogOn == 0) {
        return true;
    }
    for (auto* v : {&s_Snapshot, &s_LogImage, &s_LogMask}) {
        // Swapping with a fresh vector gives the memory back; clear() would keep the capacity.
        std::vector<uint8_t>().swap(*v);
    }
    for (int32_t i = 0; i < FULL_LOG_ROWS; ++i) {
        std::vector<uint8_t>().swap(s_RowImages[i]);
        std::vector<uint8_t>().swap(s_RowMasks[i]);
        g_FullLogRows[i] = FullLogRow{};
    }
    g_FullLogOn = 0; // without its buffers the log is off, as in a fresh start
    return true;
}

// Matches only a pointer to the start of one of the log's buffers; a pointer into the middle, null
// or a foreign buffer gives 0.
size_t FullLogBufferBytes(const uint8_t* buffer) {
    if (buffer == nullptr) {
        return 0;
    }
    for (const auto* v : {&s_Snapshot, &s_LogImage, &s_LogMask}) {
        if (!v->empty() && v->data() == buffer) {
            return v->size();
        }
    }
    for (int32_t i = 0; i < FULL_LOG_ROWS; ++i) {
        for (const auto* v : {&s_RowImages[i], &s_RowMasks[i]}) {
            if (!v->empty() && v->data() == buffer) {
                return v->size();
            }
        }
    }
    return 0;
}

bool IsFullLogOn() {
    return g_FullLogOn != 0;
}

// Returns false only in a mode the log cannot be opened from. MODE_FULL_LOG falls there too, so a
// second call while the log is open cannot overwrite the mode to return to.
bool OpenFullLog() {
    if (g_FullLogOn == 0 || s_Snapshot.empty()) {
        return true;
    }
    const int32_t mode = g_GameMode;
    switch (mode) {
    case MODE_MESSAGE:
    case MODE_REPLAY:
        if (g_ClickWait == 0) {
            return true; // the message is still being revealed
        }
        break;
    case MODE_BACKLOG:
    case MODE_CHOICE_2:
    case MODE_CHOICE_3:
    case MODE_CHOICE_1:
    case MODE_SELECT_WINDOW:
        break;
    default:
        return false;
    }
    StateLockGuard lock(g_StateLock);
    // Composed before g_GameMode changes, so the frozen picture shows the screen of the mode being
    // left.
    ComposeFrame();
    if (g_FrameBuffer != nullptr) {
        std::memcpy(s_Snapshot.data(), g_FrameBuffer, std::min(s_Snapshot.size(), ScreenBytes()));
    }
    std::memset(s_LogMask.data(), 0, 4);
    for (int32_t row = 0; row < FULL_LOG_ROWS; ++row) {
        FillRow(row, row + 1);
    }
    g_FullLogScroll = 0;
    g_FullLogReturnMode = mode;
    g_GameMode = MODE_FULL_LOG;
    g_FullLogTop = 1;
    g_FullLogHover.shown = 0;
    return true;
}

bool DrawFullLog() {
    if (g_FrameBuffer == nullptr || s_Snapshot.empty()) {
        return true;
    }
    const int32_t bytes = static_cast<int32_t>(ScreenBytes());
    // Painted from back to front: the frozen screen, the log's picture, the rows, then the hover
    // picture over the button it replaces.
    BlendAlpha(g_FrameBuffer, s_Snapshot.data(), bytes, 255);
    BlendMasked(g_FrameBuffer, s_LogImage.data(), s_LogMask.data(), bytes, 255);
    const bool shadow = g_FontShadow != 0;
    const int32_t plateWidth =
        g_WindowButtons[WB_NAME_POSITION].enabled != 0 ? 256 : g_EffectSlots[FX_NAME_PLATE].p4;
    for (int32_t slot = 0; slot < FULL_LOG_ROWS; ++slot) {
        const FullLogRow& r = g_FullLogRows[(g_FullLogScroll + slot) % FULL_LOG_ROWS];
        if (r.count == 0) {
            continue;
        }
        DrawTextCellsOf(r.mask, r.image, TEXT_X, TextBase(slot),
                        std::clamp(r.count, 0, ROW_CELL_LIMIT), shadow);
        const int32_t offset = SLOT_PITCH * slot;
        DrawRowNamePlate(slot, r.nameId, plateWidth);
        if (r.voiceIndex != 0 && g_SystemImage != nullptr && g_SystemMask != nullptr) {
            BlendRect(g_FrameBuffer, g_SystemImage, g_SystemMask, VOICE_X, VOICE_Y - offset,
                      VOICE_W, VOICE_H, 206, 247, 255);
        }
    }
    const FullLogHover& h = g_FullLogHover;
    if (h.shown != 0 && g_SystemImage != nullptr && g_SystemMask != nullptr) {
        BlendRect(g_FrameBuffer, g_SystemImage, g_SystemMask, h.x, h.y, h.width, h.height,
                  h.sourceX, h.sourceY, 255);
    }
    return true;
}

bool ClickFullLog(int32_t x, int32_t y) {
    if (InOlderArrow(x, y)) {
        // With top 1 and scroll 0, next is 5. If record 5 has text, top becomes 2, row 0 is
        // refilled with record 5 and scroll becomes 1, so slot 0 shows row 1 (record 2) and slot 3
        // shows row 0. The last step allowed is from top 58, where next is 62.
        const int32_t next = g_FullLogTop + FULL_LOG_ROWS;
        if (RecordHasText(next) && next <= OLDEST_RECORD) {
            StateLockGuard lock(g_StateLock);
            ++g_FullLogTop;
            FillRow(g_FullLogScroll, g_FullLogTop + FULL_LOG_ROWS - 1);
            g_FullLogScroll = (g_FullLogScroll + 1) % FULL_LOG_ROWS;
        }
        return true;
    }
    if (InNewerArrow(x, y)) {
        if (g_FullLogTop > 1) {
            StateLockGuard lock(g_StateLock);
            --g_FullLogTop;
            // Adding FULL_LOG_ROWS - 1 steps back without a negative remainder: scroll 0 becomes
            // 3. The row reached held the oldest record on view and is refilled with the newer
            // one.
            g_FullLogScroll = (g_FullLogScroll + FULL_LOG_ROWS - 1) % FULL_LOG_ROWS;
            FillRow(g_FullLogScroll, g_FullLogTop);
        }
        return true;
    }
    for (int32_t slot = 0; slot < FULL_LOG_ROWS; ++slot) {
        const FullLogRow& r = g_FullLogRows[(g_FullLogScroll + slot) % FULL_LOG_ROWS];
        if (r.voiceIndex != 0 && InVoiceButton(slot, x, y)) {
            ReplayVoice(r.voiceCharacter, r.voiceIndex);
            break;
        }
    }
    return true;
}

bool HoverFullLog(int32_t x, int32_t y) {
    StateLockGuard lock(g_StateLock);
    // Hidden first, so a pointer over none of the targets leaves no highlight behind.
    g_FullLogHover.shown = 0;
    if (InOlderArrow(x, y)) {
        ShowHover(735, 20, 428, 220, 64, 64);
        return true;
    }
    if (InNewerArrow(x, y)) {
        ShowHover(735, 515, 492, 220, 64, 64);
        return true;
    }
    for (int32_t slot = 0; slot < FULL_LOG_ROWS; ++slot) {
        const FullLogRow& r = g_FullLogRows[(g_FullLogScroll + slot) % FULL_LOG_ROWS];
        if (r.voiceIndex != 0 && InVoiceButton(slot, x, y)) {
            ShowHover(VOICE_X, VOICE_HOVER_Y - SLOT_PITCH * slot, 206, 272, VOICE_W, VOICE_H);
            return true;
        }
    }
    return true;
}

// Buffers and rows stay allocated, so the log can be opened again without another SetFullLogMode;
// FreeFullLog is what releases them.
bool CloseFullLog() {
    StateLockGuard lock(g_StateLock);
    g_GameMode = g_FullLogReturnMode;
    g_FullLogHover.shown = 0;
    return true;
}

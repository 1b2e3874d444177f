// Message and name commands. The reveal itself advances in the effect engine; here the
// commands fill the text record (record 6), the name-plate record (record 8) and message
// record 0, and lay the text out into the text mask.
#include "text/message_commands.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "archive/pictures.h"
#include "input/keyboard.h"
#include "input/window_buttons.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/msgbox.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "save/settings.h"
#include "shell/game_state.h"
#include "shell/strings.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "text/text_layout.h"

uint8_t g_FontPositionSet = 0;
FontPosition g_FontPosition = {0, 0};

namespace {

// "SetMessage命令の文字列がありません。" / "文字数エラー" in CP932.
constexpr char NO_TEXT_MESSAGE[] = "SetMessage\x96\xBD\x97\xDF\x82\xCC\x95\xB6\x8E\x9A\x97\xF1"
                                   "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";
constexpr char NO_TEXT_CAPTION[] = "\x95\xB6\x8E\x9A\x90\x94\x83\x47\x83\x89\x81\x5B";

// Name-plate geometry of the built-in layouts.
struct NamePlateGeometry {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
// Width and height serve twice: as the size of the plate on screen and as the cell size in the
// name atlas, so a change here also moves every source cell.
constexpr NamePlateGeometry NAME_PLATE_800 = {9, 435, 136, 34};
constexpr NamePlateGeometry NAME_PLATE_640 = {0, 345, 120, 30};
constexpr int32_t NAMES_PER_ATLAS_ROW = 5;

constexpr int32_t TEXT_ORIGIN_X_800 = 55;
constexpr int32_t TEXT_ORIGIN_X_640 = 60;

EffectSlot& TextSlot() {
    return g_EffectSlots[FX_MESSAGE_TEXT];
}
EffectSlot& NameSlot() {
    return g_EffectSlots[FX_NAME_PLATE];
}

// A value computed wide, held to the int32 range.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t Now() {
    return static_cast<int64_t>(TimeGetTime());
}

bool CurrentMessageReadInScenario() {
    return GetScriptImage() == SCRIPT_IMAGE_SCENARIO &&
           IsMessageRead(g_ScriptNumber, g_MessageIndex);
}

// Time per cell (units of 10 ms) from the text-speed option; speed 0 shows every cell at once.
// A called scene shows its text at once unless read text is revealed too.
void ApplyTextSpeed(EffectSlot& slot, int32_t cells) {
    // Values above 0 set only the time per cell, 3 meaning 30 ms. They leave slot.speed alone:
    // SetMessage has zeroed it by then, while AddMessage keeps the count the record already held.
    switch (g_TextSpeed) {
    case 0:
        slot.p2 = 1;
        slot.speed = cells;
        break;
    case 1:
        slot.p2 = 3;
        break;
    case 2:
        slot.p2 = 6;
        break;
    default:
        slot.p2 = 12;
        break;
    }
    // Overrides whatever the option chose, so it has to follow the switch.
    if (g_CallFrame.inCall != 0 && g_RevealReadText == 0) {
        slot.speed = cells;
        slot.p2 = 1;
    }
}

void ShowNoTextBox() {
    ShowMessageBox(Cp932ToUtf8(NO_TEXT_MESSAGE), Cp932ToUtf8(NO_TEXT_CAPTION), MSGBOX_OK);
}

} // namespace

// Without a text mask the count is 0, which SetMessage treats the same as a message with no text.
int32_t LayOutNewMessageText(char* text) {
    ClearWaitMarks();
    const int32_t cells = g_TextMask != nullptr ? RenderMessageText(text, g_TextMask, true) : 0;
    return cells > REVEAL_CELL_LIMIT + 1 ? REVEAL_CELL_LIMIT : cells;
}

// Call this after the record's kind and g_ActiveEffect are set for a reveal, because the skip
// branch replaces both. On every path that shows the text at once slot.speed equals `cells`, and
// SetMessage tests for exactly that afterwards.
bool ApplyMessageReveal(EffectSlot& slot, int32_t cells) {
    if (g_SkipMode != 0 || IsCtrlHeld()) {
        g_ActiveEffect = ACTIVE_EFFECT_NONE;
        StoreField(slot.kind, TEXT_KIND_COMPLETE);
        slot.speed = cells;
        slot.p2 = 1;
        return true;
    }
    // A replay counts as read without a look at the flags; elsewhere the flag counts only while
    // the scenario script image is the current one.
    if (g_RevealReadText == 0 && (g_GameMode == MODE_REPLAY || CurrentMessageReadInScenario())) {
        slot.speed = cells;
        slot.p2 = 1;
    } else {
        ApplyTextSpeed(slot, cells);
    }
    return false;
}

// With five names a row, name 7 on the 136 x 34 plate is column 2 of row 1, so its cell starts at
// (272, 34).
void NamePlateSource(int32_t nameId, int32_t width, int32_t height, int32_t* sourceX,
                     int32_t* sourceY) {
    *sourceX = Saturate(int64_t{nameId % NAMES_PER_ATLAS_ROW} * width);
    *sourceY = Saturate(int64_t{nameId / NAMES_PER_ATLAS_ROW} * height);
}

void FillTextImage(uint8_t blue, uint8_t green, uint8_t red) {
    if (g_TextImage == nullptr) {
        return;
    }
    // One pixel, then the filled part copied onto the rest in doubling steps.
    const size_t bytes = TEXT_LAYER_BYTES / 3 * 3;
    if (bytes == 0) {
        return;
    }
    g_TextImage[0] = blue;
    g_TextImage[1] = green;
    g_TextImage[2] = red;
    // The filled part grows 3, 6, 12 and so on. A copy is never longer than the part before it, so
    // source and destination do not overlap, and the last one is cut to the bytes left.
    for (size_t filled = 3; filled < bytes; filled *= 2) {
        std::memcpy(g_TextImage + filled, g_TextImage, std::min(filled, bytes - filled));
    }
}

void PlaceNamePlate(EffectSlot& slot, int32_t nameId) {
    NamePlateGeometry g = g_ScreenWidth == LAYER_SMALL_WIDTH ? NAME_PLATE_640 : NAME_PLATE_800;
    const WindowButton& position = g_WindowButtons[WB_NAME_POSITION];
    // The window record moves the plate but does not resize it: width and height stay those of the
    // layout, as the atlas cells depend on them.
    if (position.enabled != 0) {
        g.x = position.x;
        g.y = position.y;
    }
    slot.p0 = g.x;
    slot.p1 = g.y;
    NamePlateSource(nameId, g.width, g.height, &slot.p2, &slot.p3);
    slot.p4 = g.width;
    slot.p5 = g.height;
}

void PlaceMessageText(EffectSlot& slot) {
    const WindowButton& fontPosition = g_WindowButtons[WB_FONT_POSITION];
    if (fontPosition.enabled != 0) {
        slot.p0 = fontPosition.x;
        slot.p1 = fontPosition.y;
    } else if (g_FontPositionSet == 1) {
        slot.p0 = g_FontPosition.x;
        slot.p1 = g_FontPosition.y;
    } else {
        // Only x has a layout default; p1 keeps the value the record already holds.
        slot.p0 = g_ScreenWidth == LAYER_SMALL_WIDTH ? TEXT_ORIGIN_X_640 : TEXT_ORIGIN_X_800;
    }
}

CommandResult Cmd_SetNameWindow(const ScriptCommand& cmd) {
    const int32_t nameId = cmd.ints[0];
    const int32_t speed = cmd.ints[1];
    StateLockGuard lock(g_StateLock);
    // The name system keeps one picture for the current name, so it is loaded before the record
    // starts to show the new id.
    if (g_NameSystemOn != 0) {
        LoadNamePlateName(nameId, false);
    }
    EffectSlot& slot = NameSlot();
    PlaceNamePlate(slot, nameId);
    StoreField(slot.level, 0);
    slot.id = nameId;
    StoreField(slot.kind, NAME_KIND_FADING_IN);
    // Kept in the live message too, so that the speaker goes into the history with the text.
    g_MessageHistory[0].nameId = nameId;
    // Speed 0 skips the fade: the plate is complete at level 255 and the script runs on without a
    // yield.
    if (speed == 0) {
        g_EffectStartTime = 0;
        slot.speed = 255;
        StoreField(slot.level, 255);
        StoreField(slot.kind, TEXT_KIND_COMPLETE);
        return CMD_CONTINUE;
    }
    // The fade's clock starts here, as every other fade of these commands does.
    slot.speed = Saturate(int64_t{speed} + 1);
    g_EffectStartTime = Now();
    g_ActiveEffect = FX_NAME_PLATE;
    g_ResumeScript = 0;
    return CMD_YIELD;
}

CommandResult Cmd_EraseNameWindow(const ScriptCommand& cmd) {
    const int32_t fade = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    EffectSlot& slot = NameSlot();
    StoreField(slot.kind, NAME_KIND_FADING_OUT);
    StoreField(slot.level, 255);
    slot.id = 0;
    // Otherwise the live message would later enter the history with a speaker whose plate was
    // already erased.
    g_MessageHistory[0].nameId = 0;
    if (fade == 0) {
        StoreField(slot.kind, 0);
        StoreField(slot.level, 0);
        return CMD_CONTINUE;
    }
    slot.speed = SpeedFromClass(fade);
    g_EffectStartTime = Now();
    g_ActiveEffect = FX_NAME_PLATE;
    g_ResumeScript = 0;
    return CMD_YIELD;
}

CommandResult Cmd_LoadNameTemplate(const ScriptCommand& cmd) {
    if (g_NameAtlasImage == nullptr || g_NameAtlasMask == nullptr) {
        return CMD_YIELD;
    }
    LoadSpritePicture(cmd.ints[0], g_NameAtlasImage, g_NameAtlasMask, LAYER_MAX_WIDTH,
                      LAYER_MAX_HEIGHT);
    // FillWindowColor tints the atlas only once this flag is set.
    g_NameAtlasLoaded = 1;
    return CMD_YIELD;
}

// The order matters: record 0 is cleared before the layout, the layout yields the cell count the
// reveal needs, and the record's text is stored last, from the rewritten copy. A text of no cells
// stops halfway, with record 0 cleared and the text record's kind unchanged.
CommandResult Cmd_SetMessage(const ScriptCommand& cmd) {
    const int32_t red = cmd.ints[0];
    const int32_t green = cmd.ints[1];
    const int32_t blue = cmd.ints[2];
    const int32_t proportional = cmd.ints[3];
    const int32_t startCell = cmd.ints[4];
    // The layout rewrites full-width spaces in place: work on a copy of the argument.
    char text[SCRIPT_STRING_SIZE];
    CopyStringBounded(text, sizeof(text), cmd.strings[0]);

    // A unique_lock because it must be released early on the empty-text path. The mutex is
    // recursive, so the history functions called below may take it again.
    std::unique_lock<std::recursive_mutex> lock(g_StateLock);
    FillTextImage(static_cast<uint8_t>(blue), static_cast<uint8_t>(green),
                  static_cast<uint8_t>(red));
    // Speaker and voice stay in the record, so commands that ran before this one can set them for
    // the new text.
    ClearMessageRecordForRefill();
    MessageRecord& record = g_MessageHistory[0];
    EffectSlot& slot = TextSlot();
    PlaceMessageText(slot);
    if (proportional != 0) {
        std::memset(record.cellOffsets, 0, sizeof(record.cellOffsets));
        std::memset(record.cellLines, 0, sizeof(record.cellLines));
        record.proportional = 1;
    } else {
        record.proportional = 0;
    }
    const int32_t cells = LayOutNewMessageText(text);
    if (cells == 0) {
        lock.unlock(); // the box waits for the player: never hold the lock over it
        ShowNoTextBox();
        return CMD_CONTINUE;
    }
    slot.p5 = cells;
    slot.id = 0;
    StoreField(slot.level, 255);
    slot.speed = 0;
    slot.p3 = 0;
    // Set before ApplyMessageReveal, which turns it into TEXT_KIND_COMPLETE when the text is
    // skipped.
    StoreField(slot.kind, EFFECT_TEXT_REVEAL);
    g_ActiveEffect = FX_MESSAGE_TEXT;
    g_ResumeScript = 0;
    ApplyMessageReveal(slot, cells);
    // Copied after the layout, so the record holds "/s" where the argument had full-width spaces.
    CopyStringBounded(record.text, sizeof(record.text), text);
    record.colour[0] = static_cast<uint8_t>(blue);
    record.colour[1] = static_cast<uint8_t>(green);
    record.colour[2] = static_cast<uint8_t>(red);
    BuildMessageLayout(record.text);
    // A difference means that cells are still to be revealed, so the reveal needs a start time in
    // p4.
    if (slot.speed != cells) {
        const int64_t now = Now();
        slot.p4 = static_cast<int32_t>(now);
        if (startCell != 0) {
            // The start is moved back by the time the first startCell cells would have taken: 20
            // cells at p2 = 3 give 600 ms. The product is computed in 64 bits so that large
            // arguments do not overflow.
            slot.p4 = static_cast<int32_t>(now - int64_t{10} * slot.p2 * startCell);
            slot.speed = startCell;
            slot.p3 = startCell;
        }
    } else {
        slot.p4 = 0;
    }
    return CMD_CONTINUE;
}

// Lays out the whole joined text again, not just the addition. The text image is not refilled, so
// the added part takes the colour already in it.
CommandResult Cmd_AddMessage(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    ClearWaitMarks();
    char joined[SCRIPT_STRING_SIZE];
    // The index steps back with the records, and this has to happen before the read flag is looked
    // up below, so that the flag tested is that of the message being extended.
    if (g_MessageHistory[0].text[0] == '\0') {
        // The message was retired by a click: bring it back from the history.
        PullBackMessageHistory(g_MessageIndex);
    }
    CopyString200(joined, g_MessageHistory[0].text);
    AppendString200(joined, cmd.strings[0]);
    int32_t cells = g_TextMask != nullptr ? RenderMessageText(joined, g_TextMask, true) : 0;
    if (cells > REVEAL_CELL_LIMIT) {
        cells = REVEAL_CELL_LIMIT;
    }
    EffectSlot& slot = TextSlot();
    slot.p5 = cells;
    slot.id = 0;
    StoreField(slot.level, 255);
    StoreField(slot.kind, EFFECT_TEXT_REVEAL);
    g_ActiveEffect = FX_MESSAGE_TEXT;
    g_ResumeScript = 0;
    // Skip mode here shows all cells through the count alone: the kind stays EFFECT_TEXT_REVEAL
    // and the effect stays active, unlike in ApplyMessageReveal.
    if (g_SkipMode != 0 ||
        (g_RevealReadText == 0 && IsMessageRead(g_ScriptNumber, g_MessageIndex))) {
        slot.p2 = 1;
        slot.speed = cells;
    } else {
        ApplyTextSpeed(slot, cells);
    }
    // Written back joined, so that a further addition starts from the full text.
    CopyStringBounded(g_MessageHistory[0].text, sizeof(g_MessageHistory[0].text), joined);
    return CMD_YIELD;
}

CommandResult Cmd_SetFontPosition(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& slot = TextSlot();
    slot.p0 = cmd.ints[0];
    // The y argument is subtracted from the screen height less one cell: with a height of 600, a
    // cell advance of 25 and an argument of 100, p1 is 475.
    slot.p1 = Saturate(int64_t{g_ScreenHeight} - g_CellAdvance - cmd.ints[1]);
    g_FontPositionSet = 1;
    g_FontPosition = {slot.p0, slot.p1};
    // PlaceMessageText looks at this record first, so the next message takes its origin from here
    // and g_FontPosition serves only while the record is disabled.
    WindowButton& record = g_WindowButtons[WB_FONT_POSITION];
    record.x = slot.p0;
    record.y = slot.p1;
    record.enabled = 1;
    return CMD_YIELD;
}

// The slot holds the place in use; the window record is what PlaceNamePlate reads for a later name
// while that record is enabled. Unlike in Cmd_SetFontPosition, y is stored as given.
CommandResult Cmd_SetNamePosition(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    NameSlot().p0 = cmd.ints[0];
    NameSlot().p1 = cmd.ints[1];
    g_WindowButtons[WB_NAME_POSITION].x = cmd.ints[0];
    g_WindowButtons[WB_NAME_POSITION].y = cmd.ints[1];
    return CMD_YIELD;
}

// Changes only the text record on screen; the message stays in record 0. Once the kind is
// TEXT_KIND_HIDDEN, RetireCurrentMessage clears that message instead of pushing it.
CommandResult Cmd_EraseMessage(const ScriptCommand& cmd) {
    const int32_t fade = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    EffectSlot& slot = TextSlot();
    if (fade == 0) {
        StoreField(slot.kind, TEXT_KIND_HIDDEN);
        StoreField(slot.level, 0);
        return CMD_CONTINUE;
    }
    StoreField(slot.kind, EFFECT_FADE_OUT_BY_ID);
    // For this kind the fade speed travels in id, not in slot.speed as for the name plate.
    slot.id = SpeedFromClass(fade);
    g_EffectStartTime = Now();
    g_ActiveEffect = FX_MESSAGE_TEXT;
    g_ResumeScript = 0;
    return CMD_YIELD;
}

// Empties the live message, the pending name and the choice copy along with the history.
CommandResult Cmd_LogReset(const ScriptCommand&) {
    ClearMessageHistory();
    return CMD_YIELD;
}

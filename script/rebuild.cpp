/*
 * Finds commands in the loaded script text and applies their lasting or on-screen effects, and
 * looks names up in list files. RunFlagPass goes forward and moves g_ScriptPointer, so its
 * handlers can branch or jump. WalkBack goes backward on a pointer of its own and leaves the
 * shared one alone. After a load, RestoreMessageFromScript has to run before
 * RestoreVoiceFromScript: it shifts g_MessageHistory and may then overwrite record 1, the record
 * that receives the voice. FindListIndex stands apart and works on a file, not on the script
 * image.
 */
#include "script/rebuild.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/paths.h"
#include "render/effects.h"
#include "render/layers.h"
#include "script/parser.h"
#include "script/variable_commands.h"
#include "shell/game_state.h"
#include "shell/system_commands.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

// Names the passes compare: at most 31 bytes.
constexpr size_t PASS_NAME_BYTES = 31;
constexpr size_t INDEX_ENTRY_BYTES = 16;
constexpr int32_t NAMES_FOUND = 2;
constexpr int32_t REBUILT_CELL_LIMIT = 78;

constexpr ArgumentMode FLAG_PASS_MODE = {true, ARGUMENT_STRINGS_KEPT, 4};
constexpr ArgumentMode MESSAGE_PASS_MODE = {true, ARGUMENT_STRINGS_SAME, 1};
constexpr ArgumentMode VOICE_PASS_MODE = {true, ARGUMENT_STRINGS_SKIPPED, 0};

// Reads the command whose '%' is at `at`: its name (cut to 31 bytes) and arguments. The
// position of its ';', or null when the image ends first.
const uint8_t* ReadPassCommand(const uint8_t* at, const ArgumentMode& mode, ScriptCommand* cmd) {
    const uint8_t* end = g_ScriptImageEnd;
    ClearScriptCommand(cmd);
    const uint8_t* open = ReadCommandName(at + 1, end, cmd->name);
    cmd->name[PASS_NAME_BYTES] = '\0';
    if (open == end) {
        return nullptr;
    }
    // A reader that runs out of text returns `end`; this becomes null, so callers need one test
    // for a command that is cut off.
    const uint8_t* semicolon = ReadCommandArgumentsAs(open, end, cmd, mode);
    return semicolon == end ? nullptr : semicolon;
}

// The first byte of the current image's text, after its index.
const uint8_t* TextStart() {
    const ScriptImage& image =
        g_CurrentImage == SCRIPT_IMAGE_SYSTEM ? g_SystemScriptImage : g_ScenarioScriptImage;
    const size_t size = static_cast<size_t>(g_ScriptImageEnd - g_ScriptImageBase);
    // The extra entry is the terminator: 3 scripts give (3 + 1) * 16 = 64 bytes of index.
    const size_t index = (static_cast<size_t>(ScriptCountOf(image)) + 1) * INDEX_ENTRY_BYTES;
    // An image without a terminator counts 0 scripts and still asks for 16 bytes, which may be
    // more than it has; the minimum keeps the result inside the image.
    return g_ScriptImageBase + std::min(index, size);
}

// Walks the commands back from g_ScriptPointer (a '%' under it counts) to the image's text
// start, newest first, calling `visit` with each command named `name` until it returns false.
template <typename Visit> void WalkBack(const char* name, const ArgumentMode& mode, Visit visit) {
    const uint8_t* start = TextStart();
    const uint8_t* p = g_ScriptPointer;
    // A pointer at the image's end or still in the index gives no walk, because the loop reads *p
    // at once and stops only at `start`.
    if (p == nullptr || start == nullptr || p < start || p >= g_ScriptImageEnd) {
        return;
    }
    ScriptCommand cmd;
    for (;;) {
        while (p > start && *p != '%') {
            --p;
        }
        // The scan above can also stop at `start` on another byte, so '%' is tested again. A
        // command with no ';' is passed over and the walk goes on.
        if (*p == '%' && ReadPassCommand(p, mode, &cmd) != nullptr &&
            std::strcmp(cmd.name, name) == 0 && !visit(cmd)) {
            return;
        }
        if (p == start) {
            return;
        }
        // Steps off this '%', or the next round would find the same command again.
        --p;
    }
}

constexpr int64_t LIST_LIMIT = 100;
constexpr int64_t LIST_LIMIT_DATA00 = 201;

bool SameName(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) {
            return false;
        }
    }
    // Equal only if both ended together: "data01" against "data01.lst" compares the NUL with '.'
    // and fails.
    return *a == *b;
}

// The lines the lookup may pass before it gives up, or -1 for no limit.
int64_t ListLimit(const char* list) {
    if (SameName(list, "data01.lst") || SameName(list, "data05.lst")) {
        return LIST_LIMIT;
    }
    if (SameName(list, "data00.lst")) {
        return LIST_LIMIT_DATA00;
    }
    return -1;
}

// Lets FindListIndex return from inside its loop without closing the file by hand.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

bool RunFlagPass() {
    // Can be read once for the whole pass: GoToScript moves the pointer within the current image
    // and does not change its end.
    const uint8_t* end = g_ScriptImageEnd;
    ScriptCommand cmd;
    for (;;) {
        const uint8_t* p = g_ScriptPointer;
        if (p == nullptr || end == nullptr || p >= end) {
            return true;
        }
        const void* found = std::memchr(p, '%', static_cast<size_t>(end - p));
        const uint8_t* semicolon =
            found != nullptr
                ? ReadPassCommand(static_cast<const uint8_t*>(found), FLAG_PASS_MODE, &cmd)
                : nullptr;
        if (semicolon == nullptr) {
            // No "EndSkip" before the image's end: the pass stops there.
            g_ScriptPointer = end;
            return true;
        }
        // Must come before the handlers: "GetFlag" counts its '#' from this position and
        // "LoadScript" replaces it, so a later store would undo both.
        g_ScriptPointer = semicolon;
        const bool last = std::strcmp(cmd.name, "EndSkip") == 0;
        if (std::strcmp(cmd.name, "SetTitle") == 0) {
            Cmd_SetTitle(cmd);
        } else if (std::strcmp(cmd.name, "SetFlag") == 0) {
            Cmd_SetFlag(cmd);
        } else if (std::strcmp(cmd.name, "SetOmake") == 0) {
            Cmd_SetOmake(cmd);
        } else if (std::strcmp(cmd.name, "GetFlag") == 0) {
            Cmd_GetFlag(cmd);
        } else if (std::strcmp(cmd.name, "LoadScript") == 0) {
            // The increment below also runs for "LoadScript", so -1 becomes 0 for the script just
            // entered.
            g_CommandCounter = -1;
            g_MessageIndex = 0;
            g_ScriptNumber = cmd.ints[0];
            GoToScript(cmd.ints[0]);
        }
        ++g_CommandCounter;
        if (last) {
            return true;
        }
    }
}

void RestoreMessageFromScript() {
    // The ranges overlap, hence memmove. Record 0 keeps its contents, and the shift stays even
    // when no message is found below.
    std::memmove(&g_MessageHistory[1], &g_MessageHistory[0],
                 sizeof(MessageRecord) * MESSAGE_HISTORY_DEPTH);
    int32_t names = 0;
    // The newest command sets the plate and the next older one the pending name; the count then
    // reaches 2 and ends the walk.
    WalkBack("SetNameWindow", MESSAGE_PASS_MODE, [&names](const ScriptCommand& cmd) {
        const int32_t nameId = cmd.ints[0];
        StateLockGuard lock(g_StateLock);
        if (names == 0) {
            EffectSlot& plate = g_EffectSlots[FX_NAME_PLATE];
            PlaceNamePlate(plate, nameId);
            plate.id = nameId;
            StoreField(plate.level, 0);
            StoreField(plate.kind, 1);
        } else {
            g_MessageHistory[HISTORY_PENDING_NAME].nameId = nameId;
            g_MessageHistory[HISTORY_PENDING_NAME].voiceIndex = 1;
        }
        return ++names < NAMES_FOUND;
    });
    bool found = false;
    ScriptCommand message;
    WalkBack("SetMessage", MESSAGE_PASS_MODE, [&](const ScriptCommand& cmd) {
        // Copied, because `cmd` refers to a local of WalkBack that is gone once the walk returns.
        message = cmd;
        found = true;
        return false;
    });
    if (!found) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    FillTextImage(static_cast<uint8_t>(message.ints[2]), static_cast<uint8_t>(message.ints[1]),
                  static_cast<uint8_t>(message.ints[0]));
    int32_t cells =
        g_TextMask != nullptr ? RenderMessageText(message.strings[0], g_TextMask, true) : 0;
    cells = std::min(cells, REBUILT_CELL_LIMIT);
    EffectSlot& text = g_TextRevealSlot;
    text.p5 = cells;
    text.speed = cells;
    text.p3 = 0;
    text.id = 0;
    StoreField(text.level, 255);
    StoreField(text.kind, TEXT_KIND_COMPLETE);
    PlaceMessageText(text);
    MessageRecord& record = g_MessageHistory[0];
    // Clearing the whole field and copying at most its size less one leaves a closing NUL, also
    // when the text is cut.
    std::memset(record.text, 0, sizeof record.text);
    std::memcpy(record.text, message.strings[0],
                std::min(std::strlen(message.strings[0]), sizeof record.text - 1));
    record.proportional = 0;
    // Copied only now, when record 0 has its new text; its name and voice fields are still those
    // from before the shift.
    g_MessageHistory[1] = record;
    g_MessageHistory[HISTORY_CHOICE_MESSAGE] = record;
}

void RestoreVoiceFromScript() {
    WalkBack("SetCVEx", VOICE_PASS_MODE, [](const ScriptCommand& cmd) {
        MessageRecord& record = g_MessageHistory[1];
        record.voiceIndex = cmd.ints[0];
        record.voiceCharacter = cmd.ints[1];
        record.voicePan = cmd.ints[2];
        return false;
    });
}

int32_t FindListIndex(const char* name, const char* list, int32_t base) {
    if (name == nullptr || list == nullptr) {
        return -1;
    }
    FILE* opened = OpenDataFile(list, "rb");
    if (opened == nullptr) {
        return -1;
    }
    std::unique_ptr<FILE, FileCloser> file(opened);
    const int64_t limit = ListLimit(list);
    const size_t nameBytes = std::strlen(name);
    // 64 bits wide, so counting up from a base near INT32_MAX cannot overflow; the range is
    // checked on a match.
    int64_t value = base;
    std::string line;
    for (;;) {
        // One line, however long, up to its line feed or the file's end.
        line.clear();
        int c = 0;
        // Tells an empty line, which counts as a line, from the end of the file. After a final
        // line feed no further line is counted.
        bool any = false;
        while ((c = std::fgetc(file.get())) != EOF) {
            any = true;
            if (c == '\n') {
                break;
            }
            line.push_back(static_cast<char>(c));
        }
        if (!any) {
            return -1;
        }
        // The size test keeps a name from matching a longer line that begins with it. With base
        // 10, a match on the third line returns 12.
        if (line.size() == nameBytes && std::memcmp(line.data(), name, nameBytes) == 0) {
            return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int32_t>(value) : -1;
        }
        ++value;
        if (limit >= 0 && value > static_cast<int64_t>(base) + limit) {
            return -1;
        }
        // A last line without a line feed has been compared by now, so nothing is left to read.
        if (c == EOF) {
            return -1;
        }
    }
}

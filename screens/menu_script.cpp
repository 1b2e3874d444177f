// The menu reader of "data06.odn" and what each of its commands stores.
#include "screens/menu_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "archive/pictures.h"
#include "platform/paths.h"
#include "render/animation.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/save_files.h"
#include "screens/menu_records.h"
#include "screens/screen_text.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "text/text_layout.h"

// Reads a section of the screen description and turns its commands into menu records, animation
// frames, loaded pictures and lines drawn into the background. LoadMenuScript takes the state
// lock, binds the table views and hands MENU_COMMANDS to RunScreenSection with a MenuRun as
// context. A condition command goes through OpenBlock, which itself reads on from the shared
// cursor to the matching "endif", running one part through RunMenuBlockCommand and skipping the
// other. Blocks may nest, and inside them fewer commands are known and some behave differently,
// which MenuRun::inBlock tracks.
int32_t g_MenuSection = 0;
// Called with the section number before reading starts, while the state lock is held; null means
// no call.
void (*g_MenuTraceHook)(int32_t section) = nullptr;

namespace {

// Blocks open inside each other at most this deep; a deeper one ends the section.
constexpr int MAX_BLOCK_DEPTH = 64;
// 18 is 0x12: the page bit (0x2) together with the resume-at-once bit (0x10).
constexpr int32_t ITEM_SYSTEM = 18;
// Kind 1 is what MenuObjectAnimationsDone takes as finished; kinds 2 and 4 make it answer false.
constexpr int32_t OBJECT_PLAIN = 1;
constexpr int32_t OBJECT_VALUE = 2;
constexpr int32_t OBJECT_SLIDING = 4;
constexpr int32_t ROLL_KIND = 1;
constexpr int32_t SELECT_KIND = 16;
constexpr int32_t LINK_ROLL = 2;
constexpr int32_t LINK_EXTRA = 16;
constexpr int32_t LINK_POP_UP = 32;
// Lines address the lowest 480 rows of the screen.
constexpr int32_t LINE_ROWS = 480;
constexpr int32_t DOT_SPACING = 5;

// The load entries.
constexpr int32_t SAVE_SLOTS = 14;
// The two offsets are byte positions from the start of a save file, so they must follow any change
// of the save layout.
constexpr long SAVE_TIME_AT = 10958;
constexpr long SAVE_TITLE_AT = 158430;
constexpr int SAVE_TITLE_BYTES = 50;
constexpr uint8_t SAVE_TITLE_XOR = 1;
constexpr size_t LABEL_COLOUR_BYTES = 384;
constexpr size_t LABEL_ROW_BYTES = static_cast<size_t>(TEXT_LAYER_WIDTH) * 3;
// Eighteen full-width dashes (CP932): the label of a slot without a save.
constexpr const char* NO_SAVE_LABEL = "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c"
                                      "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c"
                                      "\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c\x81\x7c";

// What a run of the reader knows: the animation slot it was given, whether a command runs
// inside a block, and how deep the blocks are.
struct MenuRun {
    int32_t slot = 0;
    // Changes four things: the frame slot, the instant-effects shortcut of SetAnimeObject, op 3 of
    // "IfCounter" and the number of arguments read.
    bool inBlock = false;
    int depth = 0;
};

// The context must point to a live MenuRun; both LoadMenuScript and RunMenuBlockCommand keep
// theirs on the stack for the length of the call.
MenuRun& RunOf(ScreenCursor& cursor) {
    return *static_cast<MenuRun*>(cursor.context);
}

// The cursor of the block being read, for RunMenuBlockCommand.
ScreenCursor* s_BlockCursor = nullptr;

// Record numbers come straight from the script, so this and the lookups below return null outside
// the table and the command then does nothing.
MenuItem* ItemAt(int32_t i) {
    return i >= 0 && i < MENU_ITEM_RECORDS ? &g_MenuItems[i] : nullptr;
}
MenuObject* ObjectAt(int32_t i) {
    return i >= 0 && i < MENU_OBJECT_COUNT ? &g_MenuObjects[i] : nullptr;
}
RollAnimation* RollAt(int32_t i) {
    return i >= 0 && i < ROLL_ANIMATION_COUNT ? &g_RollAnimations[i] : nullptr;
}
MenuLink* LinkAt(int32_t i) {
    return i >= 0 && i < MENU_LINK_RECORDS ? &g_MenuLinks[i] : nullptr;
}
AnimationFrame* SlotFrameAt(int32_t slot, int32_t frame) {
    if (slot < 0 || slot >= ANIMATION_SLOT_COUNT || frame < 0 || frame >= ANIMATION_FRAME_COUNT) {
        return nullptr;
    }
    return &g_AnimationSlots[slot].frames[frame];
}

// Serves any record with x, y, width and height members; the first four arguments are read in that
// order.
template <typename Record> void SetRect(Record& r, const int32_t* a) {
    r.x = a[0];
    r.y = a[1];
    r.width = a[2];
    r.height = a[3];
}

// ---- Conditions ----

bool CompareCounter(int32_t value, int32_t against, int32_t op, bool knowsOp3) {
    switch (op) {
    case 0:
        return value < against;
    case 1:
        return value == against;
    case 2:
        return value > against;
    case 3:
        // Op 3 is "at least", except that a value of exactly 20 fails: against 5, the values 19
        // and 21 hold but 20 does not.
        return knowsOp3 && value >= against && value != 20;
    default:
        return false;
    }
}

// The sense is inverted: want 0 asks for a value of 1, and want 1 asks for a value of 0. A stored
// value other than 0 or 1 satisfies neither.
bool WantSet(uint8_t value, int32_t want) {
    return (want == 0 && value == 1) || (want == 1 && value == 0);
}

// The arguments are counter, comparison value, operator. A counter outside the table makes the
// condition false, so the else part runs.
bool CounterHolds(const int32_t* a, bool knowsOp3) {
    return a[0] >= 0 && a[0] < COUNTER_COUNT &&
           CompareCounter(g_Counters[a[0]], a[1], a[2], knowsOp3);
}
// Op 3 is known here at any time, unlike with "IfCounter".
bool LongCounterHolds(const int32_t* a) {
    return a[0] >= 0 && a[0] < LONG_COUNTER_COUNT &&
           CompareCounter(g_LongCounters[a[0]], a[1], a[2], true);
}
bool FlagHolds(const int32_t* a) {
    return a[0] >= 0 && a[0] < GAME_FLAG_COUNT && WantSet(g_GameFlags[a[0]], a[1]);
}
bool BonusHolds(const int32_t* a) {
    return a[0] >= 0 && a[0] < BONUS_ROWS && a[1] >= 0 && a[1] < BONUS_ENTRIES &&
           WantSet(g_BonusTable[a[0]][a[1]], a[2]);
}

// These are the commands that raise the nesting level while skipping. "IfLCounter" is left out
// because blocks do not know it, so the list must stay in step with the conditions in
// BLOCK_COMMANDS.
bool IsOpening(const char* name) {
    return std::strcmp(name, "IfCounter") == 0 || std::strcmp(name, "IfFlag") == 0 ||
           std::strcmp(name, "IfOmake") == 0;
}

// Tells OpenBlock what stopped the reading; only BLOCK_ELSE means that a second part follows.
enum BlockEnd { BLOCK_ELSE, BLOCK_ENDIF, BLOCK_SECTION_END };

// The next command of a block, with `argCount` arguments cleared first. False (and the
// section over) when a "$" or the end comes first.
bool ReadBlockCommand(ScreenCursor& c, char* name, int32_t* args, int argCount) {
    // The whole array is cleared, not just argCount words, so an argument the command leaves out
    // reads as 0 and nothing remains from the command before.
    std::memset(args, 0, sizeof(int32_t) * SCREEN_ARGS);
    const int32_t n =
        ReadMenuCommand(c.section.text + c.pos, c.section.size - c.pos, args, argCount, name);
    if (n < 0) {
        // The flag sits on the shared cursor, so every enclosing RunBlock loop stops as well.
        c.ended = true;
        return false;
    }
    // The position moves on before the command runs, so a nested condition starts reading right
    // behind itself.
    c.pos += static_cast<size_t>(n);
    return true;
}

// Runs the block's commands up to its "else" or "endif".
BlockEnd RunBlock(ScreenCursor& c, int argCount) {
    char name[SCREEN_NAME_BYTES];
    int32_t args[SCREEN_ARGS];
    // The ended test is needed besides the read, because a command that has just run may have
    // ended the section, for example by nesting too deep.
    while (!c.ended && ReadBlockCommand(c, name, args, argCount)) {
        // A nested condition comes back into this function through RunMenuBlockCommand, so the
        // previous cursor is kept and put back after each command.
        ScreenCursor* outer = s_BlockCursor;
        s_BlockCursor = &c;
        const bool goesOn = RunMenuBlockCommand(name, args);
        s_BlockCursor = outer;
        if (!goesOn) {
            // RunMenuBlockCommand returns false only for "else" and "endif", so the name tells
            // which of the two it was.
            return std::strcmp(name, "else") == 0 ? BLOCK_ELSE : BLOCK_ENDIF;
        }
    }
    return BLOCK_SECTION_END;
}

// Reads past commands without running them, up to the matching "endif" (or "else").
BlockEnd SkipBlock(ScreenCursor& c, bool stopAtElse) {
    char name[SCREEN_NAME_BYTES];
    int32_t args[SCREEN_ARGS];
    // Counts the conditions opened inside the skipped part. In "IfFlag, endif, endif" it goes to
    // 1, back to 0, and only the second "endif" ends the skip.
    int depth = 0;
    while (ReadBlockCommand(c, name, args, SCREEN_BLOCK_ARGS)) {
        if (IsOpening(name)) {
            ++depth;
        } else if (std::strcmp(name, "endif") == 0) {
            if (depth == 0) {
                return BLOCK_ENDIF;
            }
            // This "endif" closes a nested condition, so skipping goes on.
            --depth;
        } else if (stopAtElse && depth == 0 && std::strcmp(name, "else") == 0) {
            // An "else" counts only at the block's own level. When the true part has already run,
            // stopAtElse is false and the search goes on to "endif".
            return BLOCK_ELSE;
        }
    }
    return BLOCK_SECTION_END;
}

// An If block whose condition was `holds`: the true part, or the else part, then on after its
// "endif". Commands of the block keep `argCount` arguments.
void OpenBlock(ScreenCursor& c, bool holds, int argCount) {
    MenuRun& run = RunOf(c);
    // Each level recurses through RunBlock, so this limit also bounds the stack use of a deeply
    // nested script.
    if (run.depth >= MAX_BLOCK_DEPTH) {
        c.ended = true;
        return;
    }
    ++run.depth;
    // Kept rather than reset to false, because after a nested block the reader is still inside the
    // outer one.
    const bool wasInBlock = run.inBlock;
    run.inBlock = true;
    if (holds) {
        // A true part that ends at "endif" has no else part, so nothing is skipped; skipping then
        // would swallow commands behind the block.
        if (RunBlock(c, argCount) == BLOCK_ELSE) {
            SkipBlock(c, false);
        }
    } else if (SkipBlock(c, true) == BLOCK_ELSE) {
        // The cursor now stands just behind the "else", so the else part runs from there to its
        // "endif".
        RunBlock(c, argCount);
    }
    run.inBlock = wasInBlock;
    --run.depth;
}

// ---- Commands ----

void LoadFile(ScreenCursor&, const int32_t* a) {
    // Target 0 is the interface picture, 1 is picture A and any other number is picture B. The
    // mask must be chosen by the same rule, or colours and mask would belong to different
    // pictures.
    uint8_t* image = a[0] == 0 ? g_SystemImage : a[0] == 1 ? g_PictureA : g_PictureB;
    uint8_t* mask = a[0] == 0 ? g_SystemMask : a[0] == 1 ? g_PictureAMask : g_PictureBMask;
    if (image != nullptr && mask != nullptr) {
        LoadSpritePicture(a[1], image, mask, g_LayerWidth, g_LayerHeight);
    }
}

// x, y, w, h, hx, hy, target, item: a jump entry.
MenuItem* SetJumpItem(const int32_t* a) {
    // Returns the entry so that SetMenuFlg and SetMenuCnt can add their extra words, or null for a
    // bad index. The normal source and the extra words keep what the record held before.
    MenuItem* item = ItemAt(a[7]);
    if (item != nullptr) {
        SetRect(*item, a);
        item->highlightX = a[4];
        item->highlightY = a[5];
        item->value = a[6];
        item->kind = MENU_ITEM_JUMP;
    }
    return item;
}
void SetMenu(ScreenCursor&, const int32_t* a) {
    SetJumpItem(a);
}
void SetMenuFlg(ScreenCursor&, const int32_t* a) {
    if (MenuItem* item = SetJumpItem(a)) {
        item->extraA = a[8];
    }
}
void SetMenuCnt(ScreenCursor&, const int32_t* a) {
    if (MenuItem* item = SetJumpItem(a)) {
        item->extraA = a[8];
        item->extraB = a[9];
    }
}

void QuickLoadMenu(ScreenCursor&, const int32_t* a) {
    uint32_t size = 0;
    MenuObject* object = ObjectAt(a[0]);
    // With a quick save present, the button stays as the earlier commands placed it.
    if (object == nullptr || DataFileSize(QUICK_SAVE_FILE, &size)) {
        return;
    }
    // Moves the art one button width to the left: a source x of 300 and a width of 100 give 200.
    // The shift is relative, so the object must be placed first and this command run once for it.
    object->sourceX -= object->width;
    // The index was checked against the object table only; that covers the item and slide tables
    // too, as all three have 48 records. Kind 0 takes away the entry's action.
    g_MenuItems[a[0]].kind = 0;
    // The slide record has its own copy of the source, which must show the same art while the
    // button moves in.
    g_ObjectSlides[a[0]].sourceX = object->sourceX;
}

void SetObjectRect(MenuObject& o, const int32_t* a) {
    SetRect(o, a);
    o.sourceX = a[4];
    o.sourceY = a[5];
}

// Tables 4, 5 and 6 are rows 0, 1 and 2 of the bonus table. An unknown table or an index outside
// its table reads as 0.
int32_t TableValue(int32_t table, int32_t index) {
    switch (table) {
    case 1:
        return index >= 0 && index < GAME_FLAG_COUNT ? g_GameFlags[index] : 0;
    case 2:
        return index >= 0 && index < COUNTER_COUNT ? g_Counters[index] : 0;
    case 3:
        return index >= 0 && index < LONG_COUNTER_COUNT ? g_LongCounters[index] : 0;
    case 4:
    case 5:
    case 6:
        return index >= 0 && index < BONUS_ENTRIES ? g_BonusTable[table - 4][index] : 0;
    default:
        return 0;
    }
}

void SetValue(ScreenCursor&, const int32_t* a) {
    MenuObject* o = ObjectAt(a[8]);
    if (o == nullptr) {
        return;
    }
    SetObjectRect(*o, a);
    // The value is taken once, when the command runs; a later change of the counter or flag does
    // not reach the object by itself.
    const int32_t v = TableValue(a[6], a[7]);
    o->value = v;
    o->last = v;
    o->kind = OBJECT_VALUE;
    g_MenuObjectsVisible = 1;
}

// The label of a load entry: the save's title, or dashes when the slot has no save.
bool ReadSlotTitle(int32_t slot, char* title) {
    // The title buffer must have room for SAVE_TITLE_BYTES + 1 bytes. It is left untouched when
    // the function returns false.
    if (slot < 0 || slot >= SAVE_SLOTS) {
        return false;
    }
    char name[32];
    // The slot is padded to two digits: slot 3 reads "data\save03.odn".
    std::snprintf(name, sizeof name, "data\\save%.2d.odn", static_cast<int>(slot));
    FILE* file = OpenDataFile(name, "rb");
    if (file == nullptr) {
        return false;
    }
    if (std::fseek(file, SAVE_TIME_AT, SEEK_SET) == 0) {
        ReadSaveTime(file, slot);
    }
    // Cleared first, so a file too short to hold a title gives an empty one. The slot still counts
    // as saved, because the file exists.
    std::memset(title, 0, SAVE_TITLE_BYTES + 1);
    if (std::fseek(file, SAVE_TITLE_AT, SEEK_SET) == 0) {
        const size_t got = std::fread(title, 1, SAVE_TITLE_BYTES, file);
        for (size_t i = 0; i < got; ++i) {
            // Undoes the XOR of the stored title, byte by byte: 0x40 becomes 0x41. Only the bytes
            // really read are changed, so the zero fill behind them stays zero.
            title[i] = static_cast<char>(title[i] ^ SAVE_TITLE_XOR);
        }
        // At most SAVE_TITLE_BYTES were read, so the terminator fits into the extra byte.
        title[got] = '\0';
    }
    std::fclose(file);
    return true;
}

void SetLoadMenu(ScreenCursor&, const int32_t* a) {
    MenuItem* item = ItemAt(a[3]);
    if (item == nullptr) {
        return;
    }
    // The item index also picks the label's band in the overlay mask, so two load entries need
    // different items even when they show the same slot.
    const int32_t index = a[3];
    const int32_t slot = a[2];
    if (g_TextImage != nullptr) {
        std::memset(g_TextImage, 255, LABEL_COLOUR_BYTES);
    }
    char title[SAVE_TITLE_BYTES + 1] = {};
    const bool saved = ReadSlotTitle(slot, title);
    // The label is laid out on its own and only its band of the overlay mask is written.
    const bool small = g_LayerWidth == LAYER_SMALL_WIDTH;
    const size_t rows = small ? 24 : 32;
    // Band n starts at row n x rows: item 2 starts at row 48 in the small frame and at row 64 in
    // the large one.
    const size_t bandAt = static_cast<size_t>(index) * rows * LABEL_ROW_BYTES;
    const size_t bandBytes = rows * LABEL_ROW_BYTES;
    if (g_OverlayMask != nullptr && bandAt < g_WideLayerBytes) {
        // A scratch layer of full size, since drawing the text straight into the mask could
        // disturb the labels of other entries.
        std::vector<uint8_t> label(TEXT_LAYER_BYTES, 0);
        RenderMessageText(saved ? title : NO_SAVE_LABEL, label.data(), true);
        // The last band may reach past the end of the mask, so the copy is cut to the bytes that
        // remain.
        std::memcpy(g_OverlayMask + bandAt, label.data(),
                    std::min(bandBytes, g_WideLayerBytes - bandAt));
    }
    item->x = a[0];
    item->y = a[1];
    item->width = small ? 288 : 435;
    item->height = 20;
    item->highlightX = 400;
    item->highlightY = 0;
    item->value = slot;
    // An empty slot gets the same kind as a full one; only extraB tells them apart.
    item->kind = MENU_ITEM_JUMP;
    item->extraB = saved ? 1 : 0;
}

void SetPageButton(ScreenCursor&, const int32_t* a) {
    // Unlike the jump entries, arguments 4 and 5 go to the normal source here, and the highlight
    // source is not set.
    if (MenuItem* item = ItemAt(a[7])) {
        SetRect(*item, a);
        item->sourceX = a[4];
        item->sourceY = a[5];
        item->value = a[6];
        item->kind = MENU_ITEM_PAGE;
    }
}

// For the unlocked-jump kind, extraA and extraB are the bonus row and entry that MenuItemUnlocked
// checks; the other two kinds store the same words.
void SetExtraKind(const int32_t* a, int32_t kind) {
    if (MenuItem* item = ItemAt(a[7])) {
        SetRect(*item, a);
        item->highlightX = a[4];
        item->highlightY = a[5];
        item->value = a[6];
        item->kind = kind;
        item->extraA = a[8];
        item->extraB = a[9];
    }
}
void SetExtraMenu(ScreenCursor&, const int32_t* a) {
    SetExtraKind(a, MENU_ITEM_PAGE);
}
void SetExtraSPMenu(ScreenCursor&, const int32_t* a) {
    SetExtraKind(a, MENU_ITEM_UNLOCKED_JUMP);
}
void SetSysMenu(ScreenCursor&, const int32_t* a) {
    SetExtraKind(a, ITEM_SYSTEM);
}

// Uses the slot given to LoadMenuScript directly; blocks do not know this command, so the slot 0
// rule of FrameSlot does not arise.
void AnimeSetFrame(ScreenCursor& c, const int32_t* a) {
    SetPartsAnimationFrame(RunOf(c).slot, a);
}

// Inside blocks the frames go to animation slot 0.
int32_t FrameSlot(ScreenCursor& c) {
    return RunOf(c).inBlock ? 0 : RunOf(c).slot;
}
void SetFrame(ScreenCursor& c, const int32_t* a) {
    if (AnimationFrame* f = SlotFrameAt(FrameSlot(c), a[7])) {
        f->sourceX = a[4];
        f->sourceY = a[5];
        f->x = a[0];
        f->y = a[1];
        f->width = a[2];
        f->height = a[3];
        f->duration = a[6];
    }
}
void SetFile(ScreenCursor& c, const int32_t* a) {
    // Changes only the frame's duration and raw frame number; its position, size and source stay
    // as they were.
    if (AnimationFrame* f = SlotFrameAt(FrameSlot(c), a[2])) {
        f->duration = a[1];
        f->rawFrame = a[0];
    }
}

// item, x, y, w, h, sx, sy, frames, n.
void SetStrip(const int32_t* a, int32_t kind) {
    RollAnimation* r = RollAt(a[8]);
    if (r == nullptr) {
        return;
    }
    r->x = a[1];
    r->y = a[2];
    r->width = a[3];
    r->height = a[4];
    r->sourceX = a[5];
    r->sourceY = a[6];
    r->kind = kind;
    r->item = a[0];
    r->frames = a[7];
    // Counts the frames that fit side by side between the source x and the screen width. With
    // source x 200, width 150 and a screen of 800, the fourth frame ends exactly at 800 and the
    // fifth at 950, so a row holds 4. If all frames fit, the frame count itself is used.
    int32_t perRow = a[7];
    for (int64_t i = 0; i < a[7]; ++i) {
        // Computed in 64 bits because large script values could overflow int32.
        if (static_cast<int64_t>(a[5]) + (i + 1) * a[3] > g_ScreenWidth) {
            // This is 0 when not even the first frame fits.
            perRow = static_cast<int32_t>(i);
            break;
        }
    }
    r->framesPerRow = perRow;
}
void RollAnime(ScreenCursor&, const int32_t* a) {
    SetStrip(a, ROLL_KIND);
}
void SelectAnime(ScreenCursor&, const int32_t* a) {
    SetStrip(a, SELECT_KIND);
}

void RollLink(ScreenCursor&, const int32_t* a) {
    // The first argument is not used, and y and the source keep their old values.
    if (MenuLink* link = LinkAt(a[5])) {
        link->x = a[1];
        link->width = a[2];
        link->height = a[3];
        link->linkedValue = a[4];
        link->kind = LINK_ROLL;
    }
}

void LinkExtraMenu(ScreenCursor&, const int32_t* a) {
    MenuLink* link = LinkAt(a[0]);
    const int32_t n = a[1];
    const int32_t row = a[2];
    const int32_t entry = a[3];
    if (link == nullptr || n <= 0 || row < 0 || row >= BONUS_ROWS) {
        return;
    }
    // Only entries inside the row count.
    const int64_t first = std::max<int64_t>(entry, 0);
    // The sum is made in 64 bits so that a large count cannot overflow. Entry 3 with a count of 4
    // covers entries 3 to 6; entry -2 with a count of 5 covers 0 to 2.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(entry) + n, BONUS_ENTRIES);
    int32_t unlocked = 0;
    for (int64_t e = first; e < last; ++e) {
        unlocked += g_BonusTable[row][e] != 0 ? 1 : 0;
    }
    // With nothing unlocked the record is not written at all, so whatever it held before stays.
    if (unlocked == 0) {
        return;
    }
    link->kind = LINK_EXTRA;
    link->unlockedCount = unlocked;
    // The full count is stored, even where part of the range fell outside the row.
    link->entryCount = n;
    // Arguments 4 and 5 give the corner where the link ends, so its size is taken off: an end of
    // 500 with a width of 120 starts at 380.
    link->x = static_cast<int32_t>(static_cast<int64_t>(a[4]) - a[8]);
    link->y = static_cast<int32_t>(static_cast<int64_t>(a[5]) - a[9]);
    link->sourceX = a[6];
    link->sourceY = a[7];
    link->width = a[8];
    link->height = a[9];
}

void LinkPopUp(ScreenCursor&, const int32_t* a) {
    if (MenuLink* link = LinkAt(a[0])) {
        link->kind = LINK_POP_UP;
        link->x = a[1];
        link->y = a[2];
        link->sourceX = a[3];
        link->sourceY = a[4];
        link->width = a[5];
        link->height = a[6];
    }
}

void SetAnimeParts(ScreenCursor&, const int32_t* a) {
    // Replaces the rectangle only. It has to follow "RollAnime" or "SelectAnime" for the same
    // record, since those set the rectangle as well.
    if (RollAnimation* r = RollAt(a[9])) {
        SetRect(*r, a);
    }
}

void SetRbutton(ScreenCursor&, const int32_t* a) {
    // Both names are references into MenuItem 31, so a command that sets item 31 changes the same
    // two words.
    g_RightClickLabel = a[0];
    g_RightClickLabelSet = 1;
}

void SetSkip(ScreenCursor&, const int32_t* a) {
    SkipCommands(a[0]);
}

void SetObject(ScreenCursor&, const int32_t* a) {
    if (MenuObject* o = ObjectAt(a[6])) {
        SetObjectRect(*o, a);
        o->kind = OBJECT_PLAIN;
        // Only this command and "SetValue" turn the drawing of menu objects on; the other object
        // commands leave the flag alone.
        g_MenuObjectsVisible = 1;
    }
}
void SetObjectEx(ScreenCursor&, const int32_t* a) {
    if (MenuObject* o = ObjectAt(a[6])) {
        SetObjectRect(*o, a);
        o->kind = OBJECT_VALUE;
        // The value word is not touched, unlike in SetValue, which sets both value and last.
        o->last = a[7];
    }
}
void WriteObject(ScreenCursor&, const int32_t* a) {
    if (MenuObject* o = ObjectAt(a[6])) {
        SetObjectRect(*o, a);
        // Copies the art into the background at once. The rectangle must be stored first, because
        // the copy reads it back from the record; the object's kind stays as it was.
        RestoreObjectRect(a[6]);
    }
}

void LineSprite(ScreenCursor&, const int32_t* a) {
    DrawLineSprite(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}
void LineSpriteEx(ScreenCursor&, const int32_t* a) {
    DrawDottedLineSprite(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}

// x, y, w, h, sx, sy, speed, delay, slide, object.
void SetAnimeObject(ScreenCursor& c, const int32_t* a) {
    MenuObject* o = ObjectAt(a[9]);
    if (o == nullptr) {
        return;
    }
    SetObjectRect(*o, a);
    const int32_t speed = a[6];
    const int32_t delay = a[7];
    const int32_t slide = a[8];
    // The object keeps the slide number in its last word, while the slide record keeps the speed
    // there.
    o->last = slide;
    // With instant effects on, a top-level object appears in place and its slide record is not
    // written. Inside a block it slides regardless.
    if (!RunOf(c).inBlock && g_InstantEffects == 1) {
        o->kind = OBJECT_PLAIN;
        return;
    }
    MenuObject& s = g_ObjectSlides[a[9]];
    // The start state begins as a copy of the resting state, so each case changes only what
    // differs at the start.
    s = *o;
    // The delay becomes extra distance: speed 10 and delay 5 put the start 50 pixels further out.
    // The product is made in 64 bits.
    const int64_t run = static_cast<int64_t>(speed) * delay;
    switch (slide) {
    // Comes in from the right: starts beyond the widest layer with no width.
    case 0:
        s.x = static_cast<int32_t>(LAYER_MAX_WIDTH + run);
        s.width = 0;
        s.last = speed;
        break;
    // Comes in from the left with no width; the source starts at the right edge of the art.
    case 1:
        s.x = static_cast<int32_t>(-run);
        s.width = 0;
        s.sourceX = static_cast<int32_t>(static_cast<int64_t>(s.sourceX) + o->width);
        s.last = speed;
        break;
    // The same from the top, with the source starting at the bottom edge of the art.
    case 2:
        s.y = static_cast<int32_t>(-run);
        s.height = 0;
        s.sourceY = static_cast<int32_t>(static_cast<int64_t>(s.sourceY) + o->height);
        s.last = speed;
        break;
    // Comes in from the bottom edge. The delay has no effect on this slide.
    case 3:
        s.y = LAYER_MAX_HEIGHT;
        s.height = 0;
        s.last = speed;
        break;
    case 4:
    // A short move of 20 pixels, from the right (4) or the left (5), at full size. There is no
    // distance to hide the delay in, so it is stored as a number.
    case 5:
        s.x = static_cast<int32_t>(static_cast<int64_t>(s.x) + (slide == 4 ? 20 : -20));
        s.value = delay;
        s.last = speed;
        break;
    default:
        break;
    }
    // Set after the copy, so the slide record does not take on this kind. A slide number outside 0
    // to 5 also ends here, with a start equal to the resting place.
    o->kind = OBJECT_SLIDING;
}

// n, frames, cells, wait, step, extra.
void SetTitleAnime(ScreenCursor&, const int32_t* a) {
    if (a[0] < 0 || a[0] >= TITLE_ANIMATION_RECORDS) {
        return;
    }
    int32_t* t = g_TitleAnimations[a[0]];
    // The arguments do not come in header order: words 0, 5, 1, 7 and 8 are filled in turn,
    // following the layout given in the header.
    t[0] = a[1];
    t[5] = a[2];
    t[1] = a[3];
    t[7] = a[4];
    t[8] = a[5];
    // State 1 with tick, frame and cell counter at 0 starts the animation from its beginning. The
    // frames themselves are not cleared.
    t[2] = 1;
    t[3] = 0;
    t[4] = 0;
    t[6] = 0;
}

// x, y, w, h, sx, sy, dx, dy, ticks, frame, n.
void ObjectFrame(ScreenCursor&, const int32_t* a) {
    // Needs eleven arguments, one more than a block keeps, so the command can only work at the top
    // level.
    if (a[10] < 0 || a[10] >= TITLE_ANIMATION_RECORDS || a[9] < 0 || a[9] >= TITLE_FRAME_COUNT) {
        return;
    }
    // Frames follow the 9-word header: frame 2 starts at word 9 + 2 x 9 = 27.
    int32_t* f = g_TitleAnimations[a[10]] + TITLE_HEADER_WORDS + a[9] * TITLE_FRAME_WORDS;
    // The ticks are the ninth argument but the first word of a stored frame.
    const int32_t words[TITLE_FRAME_WORDS] = {a[8], a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
    std::copy(words, words + TITLE_FRAME_WORDS, f);
}

// x, y, hx, hy, w, h, item: the movie menu's order, highlight source before the size.
MenuItem* SetMovieItem(const int32_t* a, int32_t kind) {
    MenuItem* item = ItemAt(a[6]);
    if (item != nullptr) {
        item->x = a[0];
        item->y = a[1];
        item->highlightX = a[2];
        item->highlightY = a[3];
        item->width = a[4];
        item->height = a[5];
        item->kind = kind;
    }
    return item;
}
void SetMovieModeMenu(ScreenCursor&, const int32_t* a) {
    if (MenuItem* item = SetMovieItem(a, MENU_ITEM_JUMP)) {
        item->value = a[7];
    }
}
void SetSymtemMenu(ScreenCursor&, const int32_t* a) {
    // Stores no value, so the entry keeps whatever value the record held.
    SetMovieItem(a, MOVIE_ENTRY_OPTIONS);
}

// mode, x, y, w, h, hx, hy, nx, ny, item.
void SetMovieModeAutoMatic(ScreenCursor&, const int32_t* a) {
    if (MenuItem* item = ItemAt(a[9])) {
        item->x = a[1];
        item->y = a[2];
        item->width = a[3];
        item->height = a[4];
        item->highlightX = a[5];
        item->highlightY = a[6];
        item->sourceX = a[7];
        item->sourceY = a[8];
        // Mode 0 gives kind 2 (skip-all off) and mode 1 gives kind 4 (skip-all on).
        item->kind = static_cast<int32_t>(2 * static_cast<int64_t>(a[0]) + 2);
    }
}

// Conditions open a block; inside a block they read with 10 arguments, and a nested
// "IfCounter" does not know op 3.
int BlockArgs(ScreenCursor& c) {
    // Evaluated before OpenBlock sets inBlock, so a top-level condition still gives its commands
    // the full argument count and only conditions nested in it drop to the shorter one.
    return RunOf(c).inBlock ? SCREEN_BLOCK_ARGS : SCREEN_ARGS;
}
void IfCounter(ScreenCursor& c, const int32_t* a) {
    OpenBlock(c, CounterHolds(a, !RunOf(c).inBlock), BlockArgs(c));
}
void IfLCounter(ScreenCursor& c, const int32_t* a) {
    OpenBlock(c, LongCounterHolds(a), BlockArgs(c));
}
void IfFlag(ScreenCursor& c, const int32_t* a) {
    OpenBlock(c, FlagHolds(a), BlockArgs(c));
}
void IfOmake(ScreenCursor& c, const int32_t* a) {
    OpenBlock(c, BonusHolds(a), BlockArgs(c));
}

// A new command needs an entry here, and one in BLOCK_COMMANDS as well if it is to work inside
// conditions.
constexpr ScreenCommand MENU_COMMANDS[] = {
    {"LoadFile", LoadFile},
    {"SetMenu", SetMenu},
    {"SetMenu_Flg", SetMenuFlg},
    {"SetMenu_Cnt", SetMenuCnt},
    {"QuickLoadMenu", QuickLoadMenu},
    {"SetValue", SetValue},
    {"SetLoadMenu", SetLoadMenu},
    {"SetPageButton", SetPageButton},
    {"SetExtraMenu", SetExtraMenu},
    {"SetExtraSPMenu", SetExtraSPMenu},
    {"SetSysMenu", SetSysMenu},
    {"Anime_SetFrame", AnimeSetFrame},
    {"SetFrame", SetFrame},
    {"SetFile", SetFile},
    {"RollAnime", RollAnime},
    {"RollLink", RollLink},
    {"LinkExtraMenu", LinkExtraMenu},
    {"LinkPopUp", LinkPopUp},
    {"SelectAnime", SelectAnime},
    {"SetAnimeParts", SetAnimeParts},
    {"SetRbutton", SetRbutton},
    {"SetSkip", SetSkip},
    {"IfCounter", IfCounter},
    {"IfLCounter", IfLCounter},
    {"SetObject", SetObject},
    {"SetObjectEx", SetObjectEx},
    {"WriteObject", WriteObject},
    {"LineSprite", LineSprite},
    {"LineSpriteEx", LineSpriteEx},
    {"SetAnimeObject", SetAnimeObject},
    {"SetTitleAnime", SetTitleAnime},
    {"ObjectFrame", ObjectFrame},
    {"IfFlag", IfFlag},
    {"IfOmake", IfOmake},
    {"SetMovieModeMenu", SetMovieModeMenu},
    {"SetSymtemMenu", SetSymtemMenu},
    {"SetMovieModeAutoMatic", SetMovieModeAutoMatic},
};

// What a block knows, with the effects of the top level; "IfLCounter" is not among them.
constexpr const char* BLOCK_COMMANDS[] = {
    "SetMenu",      "SetMenu_Flg",    "SetMenu_Cnt", "SetValue",    "SetLoadMenu",
    "SetExtraMenu", "SetSysMenu",     "SetFrame",    "SetFile",     "SetRbutton",
    "SetSkip",      "SetObject",      "SetObjectEx", "WriteObject", "LineSprite",
    "LineSpriteEx", "SetAnimeObject", "IfCounter",   "IfFlag",      "IfOmake",
};

// One visible point of a line: column x, buffer row 479 - y counted from the bottom of the
// buffer (so at 800 x 600 the line lies in the lowest 480 rows of the screen).
void PutLinePoint(int64_t x, int64_t y, const uint8_t bgr[3]) {
    // The y axis is turned over: y 0 lands in buffer row 479 and y 479 in row 0.
    const int64_t row = LINE_ROWS - 1 - y;
    // The row needs no test against 0, since y is below 480. The test against the layer height
    // matters for layers with fewer than 480 rows.
    if (x < 0 || x >= g_LayerWidth || y < 0 || y >= LINE_ROWS || row >= g_LayerHeight) {
        return;
    }
    uint8_t* p = g_BackgroundBuffer + (static_cast<size_t>(row) * g_LayerWidth + x) * 3;
    std::memcpy(p, bgr, 3);
}

// The points of the line at steps 0, every `spacing`-th, and the end when `withEnd`; only the
// steps whose point can lie inside the picture are visited, so a line of any length is quick.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t red, int32_t green,
              int32_t blue, int64_t spacing, bool dotted) {
    // LoadMenuScript already holds this lock when a line command gets here, so the lock must allow
    // the same thread to take it again.
    StateLockGuard lock(g_StateLock);
    if (g_BackgroundBuffer == nullptr || g_LayerWidth <= 0 || g_LayerHeight <= 0) {
        return;
    }
    // Only the low 8 bits of each colour are kept, so 256 turns into 0.
    const uint8_t bgr[3] = {static_cast<uint8_t>(blue), static_cast<uint8_t>(green),
                            static_cast<uint8_t>(red)};
    const int64_t dx = static_cast<int64_t>(x2) - x1;
    const int64_t dy = static_cast<int64_t>(y2) - y1;
    // The line advances one pixel per step along its longer axis, which leaves no gaps; on a tie x
    // is used.
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t major1 = xMajor ? x1 : y1;
    const int64_t minor1 = xMajor ? y1 : x1;
    const int64_t dMajor = xMajor ? dx : dy;
    const int64_t dMinor = xMajor ? dy : dx;
    // A line with equal end points has 0 steps and still draws its single point.
    const int64_t steps = dMajor < 0 ? -dMajor : dMajor;
    const int64_t majorSign = dMajor < 0 ? -1 : 1;
    const int64_t minorSign = dMinor < 0 ? -1 : 1;
    const int64_t absMinor = dMinor < 0 ? -dMinor : dMinor;
    // The steps whose major coordinate lies inside the picture.
    const int64_t limit = xMajor ? g_LayerWidth - 1 : LINE_ROWS - 1;
    // Gives the step at which the line enters the picture. From x 1000 down to 0 with a limit of
    // 799, it is 1000 - 799 = 201 and the last step is 1000. The clamps below keep both within the
    // line.
    int64_t first = majorSign > 0 ? -major1 : major1 - limit;
    int64_t last = majorSign > 0 ? limit - major1 : major1;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps);
    auto point = [&](int64_t k) {
        // Bresenham's minor coordinate: the nearest to the exact line, halves toward the start
        // (the product needs more than 64 bits: |k| and |minor| reach 2^33).
        const __int128 num = static_cast<__int128>(2 * k) * absMinor + steps - 1;
        // For a line from (0,0) to (4,2) the offsets are 0, 0, 1, 1, 2: the exact halves at steps
        // 1 and 3 round down. The test for 0 steps avoids a division by zero.
        const int64_t offset = steps == 0 ? 0 : static_cast<int64_t>(num / (2 * steps));
        const int64_t major = major1 + majorSign * k;
        const int64_t minor = minor1 + minorSign * offset;
        PutLinePoint(xMajor ? major : minor, xMajor ? minor : major, bgr);
    };
    if (first <= last) {
        // Rounds up to a multiple of the spacing, so the dots keep their places however much of
        // the line is cut off: a first step of 201 with spacing 5 starts at 205.
        const int64_t start = (first + spacing - 1) / spacing * spacing;
        for (int64_t k = start; k <= last; k += spacing) {
            point(k);
        }
    }
    // A dotted line at least as wide as tall always ends on its end point.
    if (dotted && xMajor && steps % spacing != 0) {
        // Twelve steps give dots at 0, 5, 10 and 12. An end point outside the picture is dropped
        // by PutLinePoint.
        point(steps);
    }
}

} // namespace

// The lock is held for the whole section, so other holders of it never see half-built tables. The
// tables are not emptied here; that is up to the caller.
bool LoadMenuScript(int32_t section, int32_t slot) {
    StateLockGuard lock(g_StateLock);
    BindMenuTableViews();
    if (g_MenuTraceHook != nullptr) {
        g_MenuTraceHook(section);
    }
    MenuRun run;
    run.slot = slot;
    return RunScreenSection(section, MENU_COMMANDS, std::size(MENU_COMMANDS), SCREEN_ARGS, &run);
}

// Returns false only for "else" and "endif", which end the part being run. A command that blocks
// do not know is passed over and returns true.
bool RunMenuBlockCommand(const char* name, const int32_t* args) {
    if (std::strcmp(name, "else") == 0 || std::strcmp(name, "endif") == 0) {
        return false;
    }
    // Used only when no block is being read, so that handlers still find a valid context and
    // follow the rules for blocks.
    MenuRun standalone;
    standalone.inBlock = true;
    ScreenCursor none;
    none.ended = true; // a nested condition without a block around it reads nothing
    none.context = &standalone;
    ScreenCursor& cursor = s_BlockCursor != nullptr ? *s_BlockCursor : none;
    const bool known = std::any_of(std::begin(BLOCK_COMMANDS), std::end(BLOCK_COMMANDS),
                                   [name](const char* n) { return std::strcmp(name, n) == 0; });
    // Top-level commands such as "SetPageButton" or "RollAnime" end here too, so they have no
    // effect inside a condition.
    if (!known) {
        return true;
    }
    for (const ScreenCommand& c : MENU_COMMANDS) {
        if (std::strcmp(name, c.name) == 0) {
            c.run(cursor, args);
            break;
        }
    }
    return true;
}

bool DrawLineSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t red, int32_t green,
                    int32_t blue) {
    // A spacing of 1 visits each step including the last, so no separate end point is needed.
    DrawLine(x1, y1, x2, y2, red, green, blue, 1, false);
    return true;
}

bool DrawDottedLineSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t red,
                          int32_t green, int32_t blue) {
    DrawLine(x1, y1, x2, y2, red, green, blue, DOT_SPACING, true);
    return true;
}

bool RestoreObjectRect(int32_t index) {
    StateLockGuard lock(g_StateLock);
    const MenuObject* o = ObjectAt(index);
    // A bad index or a missing buffer also returns true, so the result does not tell whether
    // anything was copied.
    if (o == nullptr || g_BackgroundBuffer == nullptr || g_SystemImage == nullptr) {
        return true;
    }
    const int64_t w = g_LayerWidth;
    const int64_t h = g_LayerHeight;
    // Columns and rows that lie inside both the background and the interface picture.
    const int64_t c0 =
        std::max<int64_t>({0, -static_cast<int64_t>(o->x), -static_cast<int64_t>(o->sourceX)});
    // An object at x -10 with width 50 and source x 0 gives columns 10 to 49, so the part left of
    // the screen is cut from the source as well.
    const int64_t c1 = std::min<int64_t>({o->width, w - o->x, w - o->sourceX});
    const int64_t r0 =
        std::max<int64_t>({0, -static_cast<int64_t>(o->y), -static_cast<int64_t>(o->sourceY)});
    const int64_t r1 = std::min<int64_t>({o->height, h - o->y, h - o->sourceY});
    // Also catches a width or height of zero or less, which would otherwise give a wrong copy
    // size.
    if (c0 >= c1 || r0 >= r1) {
        return true;
    }
    for (int64_t r = r0; r < r1; ++r) {
        uint8_t* d = g_BackgroundBuffer +
                     PixelOffset(static_cast<int32_t>(o->x + c0), static_cast<int32_t>(o->y + r));
        const uint8_t* s = g_SystemImage + PixelOffset(static_cast<int32_t>(o->sourceX + c0),
                                                       static_cast<int32_t>(o->sourceY + r));
        std::memcpy(d, s, static_cast<size_t>(c1 - c0) * 3); // at full opacity: a copy
    }
    return true;
}

// The interface layers of the message view. Rectangles come from g_SystemImage and
// g_SystemMask unless another source is named; every level is the second factor of the
// masked blend.
#include "render/interface_layers.h"

#include <algorithm>
#include <climits>

#include "input/keyboard.h"
#include "input/window_buttons.h"
#include "platform/clock.h"
#include "render/blend.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "save/settings.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "text/text_layout.h"

namespace {

constexpr int32_t MENU_OBJECTS = MENU_OBJECT_TABLE_SIZE;
constexpr int32_t TEMP_MOVIE_OBJECTS = 18;
// Words of a menu object.
constexpr int OBJ_X = 0, OBJ_Y = 1, OBJ_W = 2, OBJ_H = 3, OBJ_SX = 4, OBJ_SY = 5, OBJ_KIND = 8,
              OBJ_VALUE = 9, OBJ_STORED = 11;
// The same word index means different things by table: word 9 is a number object's value, a slide
// record's delay or a link's entry count, and word 11 is an object's slide type, a slide record's
// speed or opacity, or a link's unlocked count.
constexpr int OBJ_HX = 6, OBJ_HY = 7, SLIDE_DELAY = 9, SLIDE_SPEED = 11;
constexpr int ITEM_EXTRA_A = 10, ITEM_EXTRA_B = 11;
constexpr int LINK_ENTRIES = 9, LINK_UNLOCKED = 11;
constexpr int32_t OBJECT_PLAIN = 1;
constexpr int32_t OBJECT_NUMBER = 2;
constexpr int32_t OBJECT_SLIDING = 4;
constexpr int32_t UNLOCK_MENU_ITEMS = 31;
constexpr int32_t SEQUENCE_MENU_ITEMS = 10;
constexpr int32_t SEQUENCE_COUNTED_KIND = 0x1000;
constexpr int32_t TEMP_MOVIE_SKIP_ITEM = 19;
constexpr int32_t TEMP_MOVIE_ITEM = 18;
// The separator is the cell right after digit 9 in a link's digit strip, so the digit drawing
// reaches it as digit 10.
constexpr int32_t DIGIT_SEPARATOR = 10;
// Title animation header words and frame words.
constexpr int TA_FRAMES = 0, TA_WAIT = 1, TA_STATE = 2, TA_TICK = 3, TA_FRAME = 4, TA_CELLS = 5,
              TA_CELL_COUNTER = 6, TA_CELL_STEP = 7;
constexpr int TF_TICKS = 0, TF_X = 1, TF_Y = 2, TF_W = 3, TF_H = 4, TF_SX = 5, TF_SY = 6,
              TF_XSTEP = 7, TF_YSTEP = 8;
constexpr int32_t TITLE_PLAYING = 1;
constexpr int32_t TITLE_WAITING = 2;

// Bytes in one mask row at three bytes per pixel; offsets into the text and label masks are rows
// times this value.
constexpr int32_t TEXT_MASK_PITCH = TEXT_LAYER_WIDTH * 3;
constexpr int32_t LAST_COLUMN = CELLS_PER_LINE - 1;
// The shadow's colour strip in the system picture: (W - 64, 31).
constexpr int32_t SHADOW_STRIP_FROM_RIGHT = 64;
constexpr int32_t SHADOW_STRIP_Y = 31;

constexpr int32_t BUTTON_PRESSED_ROWS = 26; // source y of the lit VOICE and ERASE looks
constexpr int32_t TOGGLE_ON_COLUMNS = 68;   // source x of AUTO and SKIP while on
constexpr int32_t WINDOW_STRIP_Y = 575;
constexpr int32_t WINDOW_STRIP_SOURCE_Y = 173;
constexpr int32_t NAME_ATLAS_CELL_W = 256;
constexpr int32_t NAME_ATLAS_CELL_H = 32;
constexpr int32_t NAME_ATLAS_COLUMNS = 3;

// Kinds of the window-fade text variants (record 6 under record 31).
constexpr int32_t FADE_TEXT_REST = 0x20;
constexpr int32_t FADE_TEXT_BY_POSITION = 0x80;
constexpr int32_t FADE_TEXT_NEXT_CELL = 0x100;
constexpr int32_t FADE_TEXT_LAST_CELL = 0x200;

// Kind bits of the menu part animation (record 28).
constexpr int32_t PART_ANIM_LOOP = 0x01;
constexpr int32_t PART_ANIM_ONCE = 0x10;
constexpr int32_t PART_ANIM_RESUME = 0x20;
constexpr int32_t PART_ANIM_HOLD = 0x40;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}
int32_t KindOf(int record) {
    return LoadField(g_EffectSlots[record].kind);
}
int32_t LevelOf(int record) {
    return LoadField(g_EffectSlots[record].level);
}

int32_t* WritableObject(int32_t index) {
    return g_MenuTableViews.objects != nullptr ? g_MenuTableViews.objects[index] : nullptr;
}
const int32_t* ObjectAt(int32_t index) {
    if (g_MenuTableViews.objects != nullptr) {
        return g_MenuTableViews.objects[index];
    }
    return MenuObjectWords(index);
}
// The index is not range-checked, so the caller must keep it inside the table; callers here pass
// fixed numbers or loop counters with constant bounds.
const int32_t* ItemAt(int32_t index) {
    return g_MenuTableViews.items != nullptr ? g_MenuTableViews.items[index] : nullptr;
}

// Guards the entry points, because the pixel offsets below multiply by the layer size and lead
// straight into the frame buffer.
bool Drawable() {
    return g_FrameBuffer != nullptr && g_LayerWidth > 0 && g_LayerHeight > 0;
}

void DrawSystemRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                    int32_t level) {
    // The blend reads colour and mask as a pair, so a draw with either one absent is dropped and
    // the caller goes on with its other elements.
    if (g_SystemImage == nullptr || g_SystemMask == nullptr) {
        return;
    }
    BlendRect(g_FrameBuffer, g_SystemImage, g_SystemMask, x, y, w, h, sx, sy, level);
}

void DrawButton(const WindowButton& b, int32_t sx, int32_t sy, int32_t level) {
    if (b.enabled != 0) {
        DrawSystemRect(b.x, b.y, b.w, b.h, sx, sy, level);
    }
}
void DrawButton(const WindowButton& b, int32_t level) {
    DrawButton(b, b.sourceX, b.sourceY, level);
}

bool CustomWindowActive() {
    return LoadField(g_EffectParams[11].kind) != 0;
}

bool IsChoiceMode(int32_t mode) {
    return (mode >= MODE_CHOICE_2 && mode <= MODE_CHOICE_4) ||
           (mode >= MODE_CHOICE_2B && mode <= MODE_CHOICE_4B);
}

// A negative or too large view falls back to record 0. Reading the view once keeps the tested
// index and the used index the same.
const MessageRecord& ViewedRecord() {
    const int32_t view = LoadField(g_BacklogView);
    return g_MessageHistory[view >= 0 && view < MESSAGE_HISTORY_SIZE ? view : 0];
}

int32_t WindowAlpha() {
    return GetWindowAlpha();
}

// The window level b and the button level c; record 5 keeps b.
void WindowLevels(int32_t* window, int32_t* buttons) {
    EffectSlot& record = Slot(FX_MESSAGE_WINDOW);
    const int32_t alpha = WindowAlpha();
    // Kind 1 is the window at rest: the buttons are fully opaque and the window takes the alpha
    // setting, which is also written into the record.
    if (KindOf(FX_MESSAGE_WINDOW) == 1) {
        StoreField(record.level, alpha);
        *window = alpha;
        *buttons = 255;
        return;
    }
    // In a fade the record's level drives both, but the window is held to the alpha setting: level
    // 200 with alpha 180 gives buttons 200 and window 180, and 180 is written back.
    const int32_t level = LevelOf(FX_MESSAGE_WINDOW);
    *buttons = level;
    *window = std::min(level, alpha);
    if (alpha < level) {
        StoreField(record.level, alpha);
    }
}

// Masked blend of one row run of `width` pixels at (x, buffer row) from colour and mask
// pointers that start at the run's first pixel. The run is clipped to the frame; a clipped
// run keeps whole 8-byte groups.
void BlendRun(int32_t x, int32_t bufferRow, int32_t width, const uint8_t* colour,
              const uint8_t* mask, int32_t level) {
    if (bufferRow < 0 || bufferRow >= g_LayerHeight) {
        return;
    }
    // A run that starts left of the frame drops its first -x pixels. At x = -5 colour and mask
    // both advance 15 bytes, so the remaining pixels keep their own mask values.
    int32_t skip = 0;
    if (x < 0) {
        skip = -x;
    }
    int32_t end = std::min(x + width, g_LayerWidth);
    const int32_t pixels = end - (x + skip);
    if (pixels <= 0) {
        return;
    }
    // Rounds down to whole 8-byte groups: 24 pixels are 72 bytes and stay whole, 21 pixels are 63
    // bytes and draw 56, and 2 pixels or fewer draw nothing.
    const int32_t count = (pixels * 3) & ~7;
    if (count <= 0) {
        return;
    }
    uint8_t* destination =
        g_FrameBuffer + (static_cast<size_t>(bufferRow) * g_LayerWidth + (x + skip)) * 3;
    BlendMasked(destination, colour + skip * 3, mask + skip * 3, count, level);
}

// Text cells that fit in the text mask (whole glyph rows inside its 160 rows).
int32_t MaskCellLimit() {
    // A limit of 0 turns the text loops off while no cell size is set, and keeps the division
    // below from dividing by zero.
    if (g_CellSize <= 0 || g_GlyphRows > TEXT_LAYER_HEIGHT) {
        return 0;
    }
    // The first line needs g_GlyphRows and each further line g_CellSize more: with 160 mask rows,
    // 24 glyph rows and a cell size of 24, 136 / 24 + 1 gives 6 lines.
    const int32_t lines = (TEXT_LAYER_HEIGHT - g_GlyphRows) / g_CellSize + 1;
    return lines * CELLS_PER_LINE;
}

// One text cell of a text mask and colour (text-layer sized), drawn so that its glyph rows sit
// just above the line's base row from the origin (x, base); rows and columns outside the
// frame are clipped.
void DrawTextCellOf(const uint8_t* textMask, const uint8_t* textImage, int32_t originX,
                    int32_t originBase, int32_t cell, int32_t cellAdvance, int32_t linePitch,
                    int32_t level, bool shadow) {
    if (cell < 0 || cell >= MaskCellLimit() || textMask == nullptr || textImage == nullptr) {
        return;
    }
    const int32_t line = cell / CELLS_PER_LINE;
    const int32_t column = cell % CELLS_PER_LINE;
    // The last column takes in two cell widths of the mask, so ink that reaches past the line's
    // final cell is drawn with it.
    const int32_t width = column == LAST_COLUMN ? g_CellSize * 2 : g_CellSize;
    const int32_t maskX = column * g_CellSize;
    const int32_t maskY = line * g_CellSize;
    // Positions are formed in 64 bits and tested against the frame before the casts below, so a
    // far-off origin cannot overflow. The base falls with the line number because buffer rows
    // count from the bottom of the screen.
    const int64_t x = static_cast<int64_t>(originX) + int64_t{column} * cellAdvance - 1;
    const int64_t base = static_cast<int64_t>(originBase) + 1 - int64_t{line} * linePitch;
    if (x < -width || x > g_LayerWidth || base < -g_GlyphRows || base > g_LayerHeight) {
        return;
    }
    const uint8_t* shadowColour = nullptr;
    if (shadow && g_SystemImage != nullptr) {
        shadowColour = g_SystemImage;
    }
    for (int32_t r = 0; r < g_GlyphRows; ++r) {
        const size_t maskOffset = static_cast<size_t>(maskY + r) * TEXT_MASK_PITCH + maskX * 3;
        const uint8_t* mask = textMask + maskOffset;
        // Mask row 0 is the top of the glyph and goes to the highest buffer row: with base 100 and
        // 24 glyph rows, r = 0 lands on row 123 and r = 23 on row 100.
        const int32_t row = static_cast<int32_t>(base) + g_GlyphRows - 1 - r;
        if (shadowColour != nullptr) {
            // Turns screen row 31 + r of the system picture into its bottom-up row. A row past the
            // picture's lower edge has no shadow colour, so just the shadow is skipped.
            const int32_t stripRow = g_LayerHeight - 1 - (SHADOW_STRIP_Y + r);
            if (stripRow >= 0) {
                const uint8_t* strip =
                    shadowColour + (static_cast<size_t>(stripRow) * g_LayerWidth +
                                    (g_LayerWidth - SHADOW_STRIP_FROM_RIGHT)) *
                                       3;
                // The shadow goes one pixel right and one row down, ahead of the glyph. It lands
                // where glyph row r + 1 is drawn in the next pass, so glyph pixels end up over the
                // shadow.
                BlendRun(static_cast<int32_t>(x) + 1, row - 1, width, strip, mask, level);
            }
        }
        BlendRun(static_cast<int32_t>(x), row, width, textImage + maskOffset, mask, level);
    }
}

// One cell of the message on screen, from the text layers at the text record's origin.
void DrawTextCell(int32_t cell, int32_t cellAdvance, int32_t linePitch, int32_t level,
                  bool shadow) {
    const EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    DrawTextCellOf(g_TextMask, g_TextImage, text.p0, text.p1, cell, cellAdvance, linePitch, level,
                   shadow);
}

void DrawHighlightStrip(int32_t level) {
    const EffectSlot& strip = Slot(FX_HIGHLIGHT);
    // The record keeps the source before the size, while DrawSystemRect takes the size first,
    // hence the order p4, p5, p2, p3.
    DrawSystemRect(strip.p0, strip.p1, strip.p4, strip.p5, strip.p2, strip.p3, level);
}

// The menu part animation of record 28: one cell, then its counter moves on.
void DrawMenuPartAnimation() {
    EffectSlot& anim = Slot(28);
    const int32_t kind = KindOf(28);
    if (kind == 0) {
        return;
    }
    // id is the number of cells in a row of the sheet, held to at least 1 because it divides
    // below.
    const int32_t perRow = anim.id > 0 ? anim.id : 1;
    // Each cell stays for two draws: level 11 is cell 5, and with 4 cells a row that is column 1
    // of row 1. The resume and hold states show cell 0.
    const int32_t cell = (kind & (PART_ANIM_RESUME | PART_ANIM_HOLD)) != 0 ? 0 : anim.level / 2;
    DrawSystemRect(anim.p0, anim.p1, anim.p4, anim.p5, anim.p2 + (cell % perRow) * anim.p4,
                   anim.p3 + (cell / perRow) * anim.p5, 255);
    // speed counts the cells, so 6 cells give counter values 0 to 11. A single pass changes to the
    // resume state after its last value; that state shows cell 0, releases the script and settles
    // in hold.
    const int32_t cycle = 2 * anim.speed;
    if ((kind & PART_ANIM_LOOP) != 0) {
        anim.level = cycle > 0 ? (anim.level + 1) % cycle : 0;
    } else if ((kind & PART_ANIM_ONCE) != 0) {
        if (anim.level < cycle - 1) {
            ++anim.level;
        } else {
            StoreField(anim.kind, PART_ANIM_RESUME);
            anim.level = 0;
        }
    } else if ((kind & PART_ANIM_RESUME) != 0) {
        ++anim.level;
        g_ResumeScript = 1;
        StoreField(anim.kind, PART_ANIM_HOLD);
    }
}

// A kind other than plain or number draws nothing, so empty objects can be passed in without a
// test.
void DrawMenuObject(const int32_t* o, int32_t level) {
    if (o[OBJ_KIND] == OBJECT_NUMBER) {
        DrawNumber(o[OBJ_X], o[OBJ_Y], o[OBJ_W], o[OBJ_H], o[OBJ_SX], o[OBJ_SY], o[OBJ_VALUE],
                   level);
    } else if (o[OBJ_KIND] == OBJECT_PLAIN) {
        DrawSystemRect(o[OBJ_X], o[OBJ_Y], o[OBJ_W], o[OBJ_H], o[OBJ_SX], o[OBJ_SY], level);
    }
}

void DrawIconMenu() {
    for (int32_t i = 0; i < MENU_OBJECTS; ++i) {
        const int32_t* o = ObjectAt(i);
        if (o == nullptr) {
            continue;
        }
        // In this menu the number kind marks a picture instead: its rectangle is cut from picture
        // A, or from picture B when word 11 is set, and no digits are drawn.
        if (o[OBJ_KIND] == OBJECT_NUMBER) {
            const bool second = o[OBJ_STORED] != 0;
            const uint8_t* image = second ? g_PictureB : g_PictureA;
            const uint8_t* mask = second ? g_PictureBMask : g_PictureAMask;
            if (image != nullptr && mask != nullptr) {
                BlendRect(g_FrameBuffer, image, mask, o[OBJ_X], o[OBJ_Y], o[OBJ_W], o[OBJ_H],
                          o[OBJ_SX], o[OBJ_SY], 255);
            }
        } else if (o[OBJ_KIND] == OBJECT_PLAIN) {
            DrawSystemRect(o[OBJ_X], o[OBJ_Y], o[OBJ_W], o[OBJ_H], o[OBJ_SX], o[OBJ_SY], 255);
        }
    }
    if (KindOf(FX_HIGHLIGHT) != 0) {
        DrawHighlightStrip(255);
    }
}

bool ClickWaitIconMode(int32_t mode) {
    return mode == MODE_MESSAGE || mode == MODE_REPLAY || mode == MODE_PICTURE_MESSAGE;
}

int32_t IconFrame() {
    // The highlight's id serves as the icon's start time. The unsigned difference survives a clock
    // wrap; 350 ms gives frame 3 and 400 ms starts again at frame 0.
    const uint32_t elapsed =
        TimeGetTime() - static_cast<uint32_t>(LoadField(Slot(FX_HIGHLIGHT).id));
    return static_cast<int32_t>((elapsed / 100) % 4);
}

// The notice fades by counting draws, not time, and ignores the level it is passed. It is fully
// opaque above 128 and then follows level + 30, so 128 draws at 158.
void DrawQuickSaveNotice(int32_t) {
    EffectSlot& notice = Slot(FX_SKIP_INDICATOR);
    if (KindOf(FX_SKIP_INDICATOR) == 0) {
        return;
    }
    const EffectSlot& place = Slot(FX_QUICK_LOAD);
    const int32_t level = notice.level > 128 ? 255 : notice.level + 30;
    DrawSystemRect(place.p0, place.p1, QUICK_SAVE_NOTICE_WIDTH, QUICK_SAVE_NOTICE_ROWS, place.p2,
                   place.p3, level);
    // The level goes down after the draw, so a notice at 4 is drawn once more at 34 and then
    // switched off.
    StoreField(notice.level, notice.level - 4);
    if (notice.level <= 0) {
        StoreField(notice.kind, 0);
    }
}

void DrawWindowButtons(int32_t c) {
    const bool custom = CustomWindowActive();
    const WindowButton* b = g_WindowButtons;
    const WindowButton& voice = b[WB_VOICE];
    int32_t voiceY = voice.sourceY;
    // A viewed message with a voice uses the lit look, which lies one button height lower in a
    // custom window's source and 26 rows lower otherwise.
    if (ViewedRecord().voiceIndex != 0) {
        voiceY += custom ? voice.h : BUTTON_PRESSED_ROWS;
    }
    DrawButton(voice, voice.sourceX, voiceY, c);
    const WindowButton& erase = b[WB_ERASE];
    // The lit looks of ERASE, AUTO and SKIP are reached by fixed offsets, which are applied to the
    // standard window alone; a custom window keeps the plain look.
    const bool erasePressed = !custom && (g_ClickWait != 0 || IsChoiceMode(g_GameMode));
    DrawButton(erase, erase.sourceX, erase.sourceY + (erasePressed ? BUTTON_PRESSED_ROWS : 0), c);
    // The id of record 16 gates these four as a group, on top of each button's own enabled flag
    // tested in DrawButton.
    if (Slot(FX_SECOND_OVERLAY).id != 0) {
        DrawButton(b[WB_QSAVE], c);
        DrawButton(b[WB_QLOAD], c);
        DrawButton(b[WB_SAVE], c);
        DrawButton(b[WB_LOAD], c);
    }
    const WindowButton& autoButton = b[WB_AUTO];
    const bool autoOn = g_AutoMode != 0 && !custom;
    DrawButton(autoButton, autoButton.sourceX + (autoOn ? TOGGLE_ON_COLUMNS : 0),
               autoButton.sourceY, c);
    const WindowButton& skip = b[WB_SKIP];
    const bool skipOn = g_SkipMode != 0 && !custom;
    DrawButton(skip, skip.sourceX + (skipOn ? TOGGLE_ON_COLUMNS : 0), skip.sourceY, c);
    DrawButton(b[WB_OPTION], c);
    DrawButton(b[WB_LOG], c);
    DrawButton(b[WB_EXIT], c);
    if (KindOf(FX_CHART_BUTTON) != 0) {
        const EffectSlot& strip = Slot(FX_CHART_BUTTON);
        // Screen row and source row are fixed here, so changing the record's p1 or p3 does not
        // move this strip.
        DrawSystemRect(strip.p0, WINDOW_STRIP_Y, strip.p4, strip.p5, strip.p2,
                       WINDOW_STRIP_SOURCE_Y, c);
    }
    for (int i = 0; i < WINDOW_PART_COUNT; ++i) {
        DrawButton(b[WB_WINDOW_PART_0 + i], c);
    }
    // Drawn after the buttons so that the hover look covers the button below it.
    if (KindOf(FX_HOVER) != 0) {
        // The hover writes these without the lock.
        const EffectSlot& hover = Slot(FX_HOVER);
        DrawSystemRect(LoadField(hover.p0), LoadField(hover.p1), LoadField(hover.p4),
                       LoadField(hover.p5), LoadField(hover.p2), LoadField(hover.p3), c);
    }
    DrawQuickSaveNotice(c);
}

} // namespace

// Computed wide and held to the int32 range, so every name id gives a defined cell.
void NameAtlasCell(int32_t k, int32_t* sx, int32_t* sy) {
    // Names start one cell row down, leaving row 0 for the plate's backing: name 1 gives (0, 32),
    // name 3 gives (512, 32) and name 4 gives (0, 64).
    const int64_t n = int64_t{k} - 1;
    *sx = static_cast<int32_t>((n % NAME_ATLAS_COLUMNS) * NAME_ATLAS_CELL_W);
    *sy = static_cast<int32_t>(std::clamp<int64_t>((n / NAME_ATLAS_COLUMNS + 1) * NAME_ATLAS_CELL_H,
                                                   INT32_MIN, INT32_MAX));
}

namespace {

void DrawAtlasNamePlate(int32_t b) {
    EffectSlot& plate = Slot(FX_NAME_PLATE);
    // With a layout position enabled, a plate that has a name keeps its own x; without one, x is
    // reset to 0 when a name is chosen.
    const bool positioned = g_WindowButtons[WB_NAME_POSITION].enabled != 0;
    const int32_t viewedName = ViewedRecord().nameId;
    const int32_t previousName = g_MessageHistory[1].nameId;
    int32_t name = viewedName;
    if (name != 0) {
        NameAtlasCell(name, &plate.p2, &plate.p3);
        plate.p4 = NAME_ATLAS_CELL_W;
        if (!positioned) {
            plate.p0 = 0;
        }
    } else if (positioned && previousName != 0) {
        // The viewed message has no name, so the plate falls back to the name in history record 1,
        // whatever the mode is.
        name = previousName;
        NameAtlasCell(name, &plate.p2, &plate.p3);
    } else {
        const int32_t mode = g_GameMode;
        // Without a layout position that fallback needs no click wait pending and a mode up to
        // replay, or the timed wait; otherwise a nameless message shows no plate.
        if (g_ClickWait != 0 || (mode > MODE_REPLAY && mode != MODE_TIMED_WAIT)) {
            return;
        }
        name = previousName;
        NameAtlasCell(name, &plate.p2, &plate.p3);
        plate.p0 = 0;
        plate.p4 = NAME_ATLAS_CELL_W;
    }
    if (name <= 0) {
        return; // no name has a cell in the atlas
    }
    // The backlog judges by the message being viewed, while the live view judges by the plate
    // record's id.
    const bool shown = g_GameMode != MODE_BACKLOG ? plate.id != 0 : viewedName != 0;
    if (!shown || g_NameAtlasImage == nullptr || g_NameAtlasMask == nullptr) {
        return;
    }
    // The backing from the atlas's top left follows the window level b. The name goes over it at
    // the plate's own level, so the two can fade separately.
    BlendRect(g_FrameBuffer, g_NameAtlasImage, g_NameAtlasMask, plate.p0, plate.p1,
              NAME_ATLAS_CELL_W, plate.p5, 0, 0, b);
    BlendRect(g_FrameBuffer, g_NameAtlasImage, g_NameAtlasMask, plate.p0, plate.p1, plate.p4,
              plate.p5, plate.p2, plate.p3, LevelOf(FX_NAME_PLATE));
}

// The level of cell `cell` of the window-fade text, or -1 for a cell not drawn. `shown` is
// the reveal position, `cells` the cells laid out.
int32_t WindowFadeCellLevel(int32_t kind, int32_t cell, int32_t shown, int32_t cells,
                            int32_t textLevel, int32_t cellLevel, int32_t steps) {
    // The kind bits are tested in the order below and the first set one decides. The reveal
    // position splits the text: before covers the cells already passed, rest the laid-out cells
    // from there on.
    const bool before = cell < shown;
    const bool rest = cell >= shown && cell < cells;
    if ((kind & FADE_TEXT_REST) != 0) {
        return rest ? textLevel : -1;
    }
    if ((kind & FADE_TEXT_BY_POSITION) != 0) {
        if (before) {
            // Cells behind the reveal position lose one step per cell of distance: with 5 steps of
            // 51, the cell just before shown gets 204 and the fifth one back gets 0. With no steps
            // they drop to 0 at once.
            const int32_t step = steps > 0 ? 255 / steps : 255;
            return std::max(0, 255 - step * (shown - cell));
        }
        return rest ? textLevel : -1;
    }
    if ((kind & FADE_TEXT_NEXT_CELL) != 0) {
        // Draws from the reveal position on, with the cell at that position at its own level and
        // later ones opaque. The last-cell variant mirrors this for the cells before the position.
        return rest ? (cell == shown ? cellLevel : 255) : -1;
    }
    if ((kind & FADE_TEXT_LAST_CELL) != 0) {
        return before ? (cell == shown - 1 ? cellLevel : 255) : -1;
    }
    return before ? textLevel : -1;
}

// The save and load list of the gallery modes: the strip, the hovered slot's thumbnail and
// text, the entries, their labels from the slices of g_OverlayMask and the slot numbers.
struct GalleryLayout {
    int32_t thumbX, thumbY;           // top-left of the 256 x 192 preview
    int32_t cellWidth, lastCellWidth; // slot text cells
    // These are steps on the screen, apart from the steps in the mask. In the 800 layout cells are
    // 32 wide but advance 19, so neighbours overlap.
    int32_t cellStep, cellX, cellTop, cellRows, linePitch;
    int32_t entries, labelRows, labelPitch; // labels in g_OverlayMask, 880-pixel slices
    int32_t labelCells, labelCellWidth, labelCellStep;
    int32_t labelColourX, labelColourY;
    int32_t tensX, unitsX, singleX, digitTop; // from the entry's x and y
};
// Values fill the fields by position, so a field added or moved must change both tables. This
// layout draws each label as one 288-pixel run; the other splits it into 18 cells of 32 pixels set
// 24 apart.
constexpr GalleryLayout GALLERY_640 = {365, 48, 24,  32,  20,  410, 259, 21, 24, 20, 21,
                                       24,  1,  288, 288, 320, 21,  12,  26, 21, 1};
constexpr GalleryLayout GALLERY_800 = {518, 128, 32, 48, 19,  540, 337, 33, 35, 14, 32,
                                       32,  18,  32, 24, 416, 552, 16,  30, 25, 4};
// The slot-number digits: 16 x 16 cells from (480, 42) in the 640 layout, (640, H - 16) else.
constexpr int32_t DIGITS_640_X = 480;
constexpr int32_t DIGITS_640_Y = 42;
constexpr int32_t DIGITS_800_X = 640;
constexpr int32_t GALLERY_SLOTS = 14;
constexpr int32_t GALLERY_ITEMS = 20;
constexpr int32_t THUMB_WIDTH = 256;
constexpr int32_t THUMB_ROWS = 192;
constexpr int32_t DIGIT_SIZE = 16;

// A run from a text-format mask (880 pixels a row) with its colour, bounded by the mask's size.
void BlendMaskRun(int32_t x, int32_t screenY, int32_t width, const uint8_t* colour,
                  const uint8_t* mask, size_t maskOffset, size_t maskBytes, int32_t level) {
    // Layout numbers and the cell size together may reach past the mask's last byte; such a run is
    // dropped instead of read.
    if (maskOffset + static_cast<size_t>(width) * 3 > maskBytes) {
        return;
    }
    BlendRun(x, g_LayerHeight - 1 - screenY, width, colour, mask + maskOffset, level);
}

void DrawGalleryMenu() {
    const bool small = g_LayerWidth == LAYER_SMALL_WIDTH;
    const GalleryLayout& g = small ? GALLERY_640 : GALLERY_800;
    if (KindOf(FX_HIGHLIGHT) != 0) {
        DrawHighlightStrip(255);
    }
    const EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    // The highlight's speed holds the hovered item number. Numbers below 14 are slots with a
    // preview and text; higher ones draw neither.
    const int32_t hovered = Slot(FX_HIGHLIGHT).speed;
    if (hovered < GALLERY_SLOTS) {
        if (g_ThumbImage != nullptr) {
            for (int32_t r = 0; r < THUMB_ROWS; ++r) {
                // Thumbnail rows are stored bottom row first, so r = 0 goes to screen row thumbY +
                // 191. The test below replaces clipping, since the blend is handed a bare pointer:
                // a row outside the frame is skipped.
                const int32_t row = g_LayerHeight - 1 - (g.thumbY + THUMB_ROWS - 1 - r);
                if (row < 0 || row >= g_LayerHeight || g.thumbX + THUMB_WIDTH > g_LayerWidth) {
                    continue;
                }
                uint8_t* d =
                    g_FrameBuffer + (static_cast<size_t>(row) * g_LayerWidth + g.thumbX) * 3;
                BlendAlpha(d, g_ThumbImage + static_cast<size_t>(r) * THUMB_WIDTH * 3,
                           THUMB_WIDTH * 3, 255);
            }
        }
        if (g_TextMask != nullptr && g_TextImage != nullptr) {
            const int32_t cells = std::clamp(text.p5, 0, MaskCellLimit());
            for (int32_t i = 0; i < cells; ++i) {
                const int32_t line = i / CELLS_PER_LINE;
                const int32_t column = i % CELLS_PER_LINE;
                const int32_t width = column == LAST_COLUMN ? g.lastCellWidth : g.cellWidth;
                for (int32_t r = 0; r < g.cellRows; ++r) {
                    // The mask is read in steps of g_CellSize but drawn in the layout's own steps,
                    // so the text's place on the screen does not depend on the cell size.
                    const size_t offset =
                        static_cast<size_t>(line * g_CellSize + r) * TEXT_MASK_PITCH +
                        static_cast<size_t>(column * g_CellSize) * 3;
                    BlendMaskRun(g.cellX + column * g.cellStep, g.cellTop + line * g.linePitch + r,
                                 width, g_TextImage, g_TextMask, offset, TEXT_LAYER_BYTES, 255);
                }
            }
        }
    }
    if (g_MenuTableViews.items == nullptr) {
        return;
    }
    // One pixel row of the system picture colours the whole label: the same pointer goes with each
    // run while the mask offset moves.
    const uint8_t* labelColour = g_SystemImage != nullptr
                                     ? g_SystemImage + PixelOffset(g.labelColourX, g.labelColourY)
                                     : nullptr;
    for (int32_t k = 0; k < GALLERY_ITEMS; ++k) {
        const int32_t* item = ItemAt(k);
        if ((item[OBJ_KIND] & MENU_ITEM_PAGE) == 0) {
            continue;
        }
        // Word 6 is an offset added to the source x here, whereas DrawUnlockMenu and the sequence
        // menu take words 6 and 7 as a source position.
        DrawSystemRect(item[OBJ_X], item[OBJ_Y], item[OBJ_W], item[OBJ_H],
                       item[OBJ_SX] + item[OBJ_HX], item[OBJ_SY], 255);
        if (k < g.entries && g_OverlayMask != nullptr && labelColour != nullptr) {
            for (int32_t c = 0; c < g.labelCells; ++c) {
                for (int32_t r = 0; r < g.labelRows; ++r) {
                    // Entry k owns the slice of g_OverlayMask that starts at row k x labelPitch;
                    // in the 800 layout entry 3 starts at row 96.
                    const size_t offset =
                        static_cast<size_t>(k * g.labelPitch + r) * TEXT_MASK_PITCH +
                        static_cast<size_t>(c * g.labelCellWidth) * 3;
                    BlendMaskRun(item[OBJ_X] + c * g.labelCellStep, item[OBJ_Y] - 1 + r,
                                 g.labelCellWidth, labelColour, g_OverlayMask, offset,
                                 g_WideLayerBytes, 255);
                }
            }
        }
        if (k < GALLERY_SLOTS) {
            // Slots are shown one higher than their value: 11 is slot 12 and draws 1 at tensX and
            // 2 at unitsX. A single digit has its own x between the two.
            const int32_t slot = item[OBJ_VALUE] + 1;
            const int32_t top = item[OBJ_Y] + g.digitTop;
            const int32_t sourceX = small ? DIGITS_640_X : DIGITS_800_X;
            const int32_t sourceY = small ? DIGITS_640_Y : g_LayerHeight - DIGIT_SIZE;
            auto digit = [&](int32_t d, int32_t x) {
                DrawSystemRect(item[OBJ_X] + x, top, DIGIT_SIZE, DIGIT_SIZE,
                               sourceX + DIGIT_SIZE * d, sourceY, 255);
            };
            if (slot >= 10) {
                digit((slot / 10) % 10, g.tensX);
                digit(slot % 10, g.unitsX);
            } else if (slot >= 0) {
                digit(slot, g.singleX);
            }
        }
    }
    // Object 0 comes last, so it covers the list where they overlap.
    if (const int32_t* o = ObjectAt(0); o != nullptr && o[OBJ_KIND] != 0) {
        DrawMenuObject(o, 255);
    }
}

// Extra entries still locked: their locked looks, then the object of the same index.
void DrawUnlockMenu() {
    if (g_MenuTableViews.items == nullptr) {
        return;
    }
    for (int32_t i = 0; i < UNLOCK_MENU_ITEMS; ++i) {
        // Words 10 and 11 name the item's cell in g_BonusTable. The range tests come first because
        // they guard the lookup; an item outside the table or already unlocked is left as it is.
        const int32_t* item = ItemAt(i);
        const int32_t row = item[ITEM_EXTRA_A];
        const int32_t entry = item[ITEM_EXTRA_B];
        if (row < 0 || row >= BONUS_ROWS || entry < 0 || entry >= BONUS_ENTRIES ||
            g_BonusTable[row][entry] != 0) {
            continue;
        }
        const int32_t kind = item[OBJ_KIND];
        if (kind == MENU_ITEM_PAGE || kind == MENU_ITEM_UNLOCKED_JUMP) {
            // The locked look lies one item width to the right of word 6 for a page item and two
            // widths for the other kind: with width 50 and word 6 at 100, source x is 150 or 200.
            const int32_t shift = (kind == MENU_ITEM_PAGE ? 1 : 2) * item[OBJ_W];
            DrawSystemRect(item[OBJ_X], item[OBJ_Y], item[OBJ_W], item[OBJ_H], item[OBJ_HX] + shift,
                           item[OBJ_HY], 255);
        }
        // Kinds other than number are drawn as a rectangle without a further test, unlike in
        // DrawMenuObject.
        if (const int32_t* o = ObjectAt(i)) {
            if (o[OBJ_KIND] == OBJECT_NUMBER) {
                DrawNumber(o[OBJ_X], o[OBJ_Y], o[OBJ_W], o[OBJ_H], o[OBJ_SX], o[OBJ_SY],
                           o[OBJ_VALUE], 255);
            } else {
                DrawSystemRect(o[OBJ_X], o[OBJ_Y], o[OBJ_W], o[OBJ_H], o[OBJ_SX], o[OBJ_SY], 255);
            }
        }
    }
}

// The hovered entry's link: its entry count, a separator and its unlocked count, right to
// left from its x.
void DrawHoveredLink() {
    const int32_t hovered = Slot(FX_HIGHLIGHT).speed;
    if (g_MenuTableViews.links == nullptr || hovered < 0 || hovered >= MENU_LINK_COUNT) {
        return;
    }
    const int32_t* link = g_MenuTableViews.links[hovered];
    if (link[OBJ_KIND] == 0) {
        return;
    }
    auto digit = [link](int32_t d, int32_t x) {
        DrawSystemRect(x, link[OBJ_Y], link[OBJ_W], link[OBJ_H], link[OBJ_SX] + d * link[OBJ_W],
                       link[OBJ_SY], 255);
    };
    const int32_t entries = std::max(0, link[LINK_ENTRIES]);
    const int32_t unlocked = std::max(0, link[LINK_UNLOCKED]);
    const int32_t x = link[OBJ_X];
    // With x = 200, 12 entries and 5 unlocked, 2 goes to 200, 1 to 191, the separator to 183, 5 to
    // 175 and 0 to 166. The unlocked count keeps its leading zero, and both counts show their last
    // two digits.
    digit(entries % 10, x);
    const bool tens = entries >= 10;
    if (tens) {
        digit((entries / 10) % 10, x - 9);
    }
    const int32_t separator = tens ? x - 17 : x - 10;
    digit(DIGIT_SEPARATOR, separator);
    digit(unlocked % 10, separator - 8);
    digit((unlocked / 10) % 10, separator - 17);
}

} // namespace

// The menu reader's own tables; the object slides and title animations have none yet.
MenuTableViews g_MenuTableViews = {reinterpret_cast<MenuRecordWords*>(g_MenuItems),
                                   reinterpret_cast<MenuRecordWords*>(g_MenuObjects), nullptr,
                                   reinterpret_cast<MenuRecordWords*>(g_MenuLinks), nullptr};

// Digits have three fixed places, so numbers stay right-aligned: with x 100 and width 16 they
// start at 100, 114 and 128. Negative values show 0, 7 fills just the units place, and 1234 shows
// 234.
bool DrawNumber(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                int32_t sourceY, int32_t value, int32_t level) {
    const int32_t v = value < 0 ? 0 : value;
    auto digit = [&](int32_t d, int32_t at) {
        DrawSystemRect(at, y, width, height, sourceX + d * width, sourceY, level);
    };
    const int32_t tensX = x + width / 2 + 6;
    const int32_t unitsX = x + width + 12;
    if (v >= 100) {
        digit((v / 100) % 10, x);
    }
    if (v >= 10) {
        digit((v / 10) % 10, tensX);
    }
    digit(v % 10, unitsX);
    return true;
}

bool DrawWindowLayers() {
    // Leaving before WindowLevels keeps record 5 untouched while the window is off or hidden.
    if (!Drawable() || KindOf(FX_MESSAGE_WINDOW) == 0 || g_GameMode == MODE_WINDOW_HIDDEN) {
        return true;
    }
    int32_t b = 0;
    int32_t c = 0;
    WindowLevels(&b, &c);
    const WindowButton* wb = g_WindowButtons;
    // A layout window has its own picture and uses the button level c, so at rest the alpha
    // setting does not dim it; the standard window uses b.
    if (wb[WB_WINDOW].enabled != 0) {
        if (g_WindowImage != nullptr && g_WindowMask != nullptr) {
            BlendRect(g_FrameBuffer, g_WindowImage, g_WindowMask, wb[WB_WINDOW].x, wb[WB_WINDOW].y,
                      wb[WB_WINDOW].w, wb[WB_WINDOW].h, wb[WB_WINDOW].sourceX,
                      wb[WB_WINDOW].sourceY, c);
        }
    } else if (g_SystemImage != nullptr && g_SystemMask != nullptr) {
        // Rows are stored from the bottom up, so blending p5 rows from the start of both buffers
        // puts the window at the foot of the screen. The clamp keeps the byte count inside the
        // frame.
        const int32_t rows = std::clamp(Slot(FX_MESSAGE_WINDOW).p5, 0, g_LayerHeight);
        const int32_t count = rows * g_LayerWidth * 3;
        if (count > 0) {
            BlendMasked(g_FrameBuffer, g_SystemImage, g_SystemMask, count, b);
        }
    }
    DrawButton(wb[WB_WINDOW_SUB], c);
    // The side menu is gated by two of its extra words, not by enabled as in DrawButton.
    if (wb[WB_SIDE_MENU].extra1 != 0 && wb[WB_SIDE_MENU].extra2 != 0) {
        const WindowButton& side = wb[WB_SIDE_MENU];
        DrawSystemRect(side.x, side.y, side.w, side.h, side.sourceX, side.sourceY, c);
    }
    DrawButton(wb[WB_SIDE_PARTS], c);
    const WindowButton& lock = wb[WB_SIDE_LOCK];
    // The lock's second look lies one button width to the right in the source and is chosen by
    // extra2.
    DrawButton(lock, lock.sourceX + (lock.extra2 != 0 ? lock.w : 0), lock.sourceY, c);
    if (KindOf(FX_SECOND_OVERLAY) != 0 || CustomWindowActive()) {
        DrawWindowButtons(c);
    }
    return true;
}

bool DrawNamePlateLayer() {
    if (!Drawable() || KindOf(FX_NAME_PLATE) == 0 || g_GameMode == MODE_WINDOW_HIDDEN) {
        return true;
    }
    int32_t b = 0;
    int32_t c = 0;
    WindowLevels(&b, &c);
    // Name sources are tried in a fixed order: the name system, the loaded atlas, then a rectangle
    // of the system picture. The first one available is used alone, even if it ends up showing
    // nothing.
    if (g_NameSystemOn != 0) {
        DrawNamePlate(g_FrameBuffer, b);
        return true;
    }
    if (g_NameAtlasLoaded != 0) {
        DrawAtlasNamePlate(b);
        return true;
    }
    const EffectSlot& plate = Slot(FX_NAME_PLATE);
    const bool shown = g_GameMode != MODE_BACKLOG ? plate.id != 0 : ViewedRecord().nameId != 0;
    if (shown) {
        // At rest the plate is fully opaque whatever the window alpha; in a fade it uses record
        // 5's level, which WindowLevels has just held to that alpha.
        const int32_t level = KindOf(FX_MESSAGE_WINDOW) == 1 ? 255 : LevelOf(FX_MESSAGE_WINDOW);
        DrawSystemRect(plate.p0, plate.p1, plate.p4, plate.p5, plate.p2, plate.p3, level);
    }
    return true;
}

bool DrawMenuPageLayers() {
    if (!Drawable()) {
        return true;
    }
    const int32_t mode = g_GameMode;
    const bool menuOn = KindOf(FX_PARTS_FADE) != 0;
    const int32_t menuLevel = LevelOf(FX_PARTS_FADE);
    // The unlock menu is drawn without asking for record 9, while the other branches need its kind
    // set.
    if (mode == MODE_UNLOCK_MENU) {
        DrawUnlockMenu();
    } else if (menuOn && (mode == MODE_GALLERY_MENU || mode == MODE_MENU_FADE)) {
        DrawGalleryMenu();
    } else if (menuOn) {
        if (mode == MODE_MENU || mode == MODE_MENU_ALT || mode == MODE_PARTS_EFFECT) {
            for (int32_t i = 0; i < MENU_OBJECTS; ++i) {
                const int32_t* o = ObjectAt(i);
                if (o == nullptr) {
                    continue;
                }
                // A sliding object draws and moves itself. After its last step it turns plain and
                // takes the other path from the next frame on.
                if (o[OBJ_KIND] == OBJECT_SLIDING) {
                    StepSlidingObject(i);
                } else {
                    DrawMenuObject(o, 255);
                }
            }
        } else if (mode == MODE_TEMP_MOVIE || mode == 42) {
            // Objects, item and strip here share record 9's level, so the page fades as a whole,
            // while the menu pages above draw at 255.
            for (int32_t i = 0; i < TEMP_MOVIE_OBJECTS; ++i) {
                const int32_t* o = ObjectAt(i);
                if (o != nullptr && o[OBJ_KIND] != 0) {
                    DrawMenuObject(o, menuLevel);
                }
            }
            if (const int32_t* item =
                    ItemAt(g_SkipAll != 0 ? TEMP_MOVIE_SKIP_ITEM : TEMP_MOVIE_ITEM)) {
                DrawSystemRect(item[OBJ_X], item[OBJ_Y], item[OBJ_W], item[OBJ_H], item[OBJ_SX],
                               item[OBJ_SY], menuLevel);
            }
            DrawHighlightStrip(menuLevel);
        } else if (KindOf(FX_BACKGROUND) == SEQUENCE_COUNTED_KIND && g_MenuTableViews.items &&
                   mode != MODE_GALLERY_MENU && mode != MODE_MENU_FADE &&
                   !(mode >= MODE_ICON_MENU && mode <= MODE_ICON_MENU_CANCEL)) {
            for (int32_t i = 0; i < SEQUENCE_MENU_ITEMS; ++i) {
                const int32_t* item = ItemAt(i);
                if (item[OBJ_KIND] != 0) {
                    DrawSystemRect(item[OBJ_X], item[OBJ_Y], item[OBJ_W], item[OBJ_H], item[OBJ_HX],
                                   item[OBJ_HY], menuLevel);
                }
            }
        }
    }
    const bool stripModes = mode == MODE_MENU || mode == MODE_MENU_ALT ||
                            (mode >= MODE_FLAG_MENU && mode <= MODE_MENU_CHOSEN);
    // Drawn after the objects so that the highlight lies on top of them. Record 28's counter moves
    // only through this call, so its animation stands still while these conditions fail.
    if (menuOn && stripModes && KindOf(FX_HIGHLIGHT) != 0) {
        DrawHighlightStrip(255);
        DrawHoveredLink();
        DrawMenuPartAnimation();
    }
    return true;
}

// The object's words hold the target rectangle and the slide record the current one. Each call
// draws first and moves afterwards, so a frame shows the position reached by the call before.
bool StepSlidingObject(int32_t index) {
    int32_t* o = WritableObject(index);
    if (o == nullptr || g_MenuTableViews.slides == nullptr || index < 0 || index >= MENU_OBJECTS) {
        return true;
    }
    int32_t* sl = g_MenuTableViews.slides[index];
    const int32_t type = o[OBJ_STORED];
    const int32_t W = g_LayerWidth;
    const int32_t H = g_LayerHeight;
    // An object whose top left lies outside the frame is moved but not drawn, which covers the
    // approach from beyond an edge.
    if (sl[OBJ_X] >= 0 && sl[OBJ_X] <= W - 1 && sl[OBJ_Y] >= 0 && sl[OBJ_Y] <= H - 1) {
        int32_t level = 255;
        // For types 4 and 5 word 11 is an opacity, not a step: it rises by 15 a frame up to 255,
        // while 0 means no fade and full opacity.
        if ((type == 4 || type == 5) && sl[SLIDE_SPEED] != 0) {
            sl[SLIDE_SPEED] = std::min(255, sl[SLIDE_SPEED] + 15);
            level = sl[SLIDE_SPEED];
        }
        DrawSystemRect(sl[OBJ_X], sl[OBJ_Y], sl[OBJ_W], sl[OBJ_H], sl[OBJ_SX], sl[OBJ_SY], level);
    }
    // The step in pixels per frame for types 0 to 3. It must be positive: with 0 an object short
    // of its target would stay there and the slide would not end.
    const int32_t s = sl[SLIDE_SPEED];
    bool ended = false;
    switch (type) {
    case 0: // in from the right
        // x stops at the right edge W before the width starts to grow. Both then change by the
        // same step, so the visible right edge stays at W: 800 with width 0 becomes 750 with 50.
        // At full width the object moves on to its target.
        if (sl[OBJ_X] > W) {
            sl[OBJ_X] = std::max(W, sl[OBJ_X] - s);
        } else if (sl[OBJ_W] < o[OBJ_W]) {
            sl[OBJ_W] = std::min(o[OBJ_W], sl[OBJ_W] + s);
            sl[OBJ_X] = std::max(o[OBJ_X], sl[OBJ_X] - s);
        } else if (sl[OBJ_X] > o[OBJ_X]) {
            sl[OBJ_X] = std::max(o[OBJ_X], sl[OBJ_X] - s);
        } else {
            ended = true;
        }
        break;
    case 1: // in from the left
        // From x = 0 the source x falls as the width grows, so the picture's right part appears
        // first and the rest follows it in; then the whole object moves to its target.
        if (sl[OBJ_X] < 0) {
            sl[OBJ_X] = std::min(0, sl[OBJ_X] + s);
        } else if (sl[OBJ_SX] > o[OBJ_SX]) {
            sl[OBJ_SX] = std::max(o[OBJ_SX], sl[OBJ_SX] - s);
            sl[OBJ_W] = std::min(o[OBJ_W], sl[OBJ_W] + s);
        } else if (sl[OBJ_X] < o[OBJ_X]) {
            sl[OBJ_X] = std::min(o[OBJ_X], sl[OBJ_X] + s);
        } else {
            ended = true;
        }
        break;
    case 2: // in from the top
        // The same three phases on y, source y and height, which brings in the lower part of the
        // picture first.
        if (sl[OBJ_Y] < 0) {
            sl[OBJ_Y] = std::min(0, sl[OBJ_Y] + s);
        } else if (sl[OBJ_SY] > o[OBJ_SY]) {
            sl[OBJ_SY] = std::max(o[OBJ_SY], sl[OBJ_SY] - s);
            sl[OBJ_H] = std::min(o[OBJ_H], sl[OBJ_H] + s);
        } else if (sl[OBJ_Y] < o[OBJ_Y]) {
            sl[OBJ_Y] = std::min(o[OBJ_Y], sl[OBJ_Y] + s);
        } else {
            ended = true;
        }
        break;
    case 3: // in from the bottom
        // The approach ends at the fixed LAYER_MAX_HEIGHT, not at the current height H.
        if (sl[OBJ_Y] >= LAYER_MAX_HEIGHT + 1) {
            sl[OBJ_Y] = std::max(LAYER_MAX_HEIGHT, sl[OBJ_Y] - s);
        } else if (sl[OBJ_H] < o[OBJ_H]) {
            sl[OBJ_Y] -= s;
            sl[OBJ_H] = std::min(o[OBJ_H], sl[OBJ_H] + s);
        } else if (sl[OBJ_Y] > o[OBJ_Y]) {
            sl[OBJ_Y] = std::max(o[OBJ_Y], sl[OBJ_Y] - s);
        } else {
            ended = true;
        }
        break;
    case 4:
    case 5:
        // The delay counts frames before the first move; the object can already be drawn and
        // fading meanwhile. The step is a fixed 2 pixels because word 11 holds the opacity.
        if (sl[SLIDE_DELAY] > 0) {
            --sl[SLIDE_DELAY];
        } else if (type == 4 && sl[OBJ_X] > o[OBJ_X]) {
            sl[OBJ_X] = std::max(o[OBJ_X], sl[OBJ_X] - 2);
        } else if (type == 5 && sl[OBJ_X] < o[OBJ_X]) {
            sl[OBJ_X] = std::min(o[OBJ_X], sl[OBJ_X] + 2);
        } else {
            ended = true;
        }
        break;
    default:
        ended = true;
        break;
    }
    if (ended) {
        // Turning the object plain ends the slide: the next frame draws it from its own words, and
        // the slide record is not read while it stays plain.
        o[OBJ_KIND] = OBJECT_PLAIN;
    }
    return true;
}

bool DrawTitleAnimations() {
    if (!Drawable() || KindOf(29) == 0 || g_MenuTableViews.titleAnimations == nullptr) {
        return true;
    }
    for (int a = 0; a < TITLE_ANIMATION_COUNT; ++a) {
        int32_t* t = g_MenuTableViews.titleAnimations + a * TITLE_ANIMATION_WORDS;
        // Held to the frame capacity of one block, so a larger count cannot lead the frame lookup
        // into the next animation's words.
        const int32_t frames = std::clamp(t[TA_FRAMES], 0, TITLE_ANIMATION_FRAMES);
        if (t[TA_STATE] == TITLE_PLAYING) {
            // This also catches an animation without frames: it goes straight to waiting and draws
            // nothing.
            if (t[TA_FRAME] < 0 || t[TA_FRAME] >= frames) {
                t[TA_STATE] = TITLE_WAITING;
                t[TA_TICK] = 0;
                continue;
            }
            const int32_t* f =
                t + TITLE_ANIMATION_HEADER_WORDS + t[TA_FRAME] * TITLE_ANIMATION_FRAME_WORDS;
            const int32_t tick = t[TA_TICK];
            // Motion is worked out from the start point each time: x 100 with step 3 at tick 4
            // draws at 112. The cell changes on every second draw, and its counter runs on across
            // frames and replays.
            DrawSystemRect(f[TF_X] + f[TF_XSTEP] * tick, f[TF_Y] + f[TF_YSTEP] * tick, f[TF_W],
                           f[TF_H], f[TF_SX] + (t[TA_CELL_COUNTER] / 2) * t[TA_CELL_STEP], f[TF_SY],
                           255);
            ++t[TA_TICK];
            const int32_t cycle = 2 * t[TA_CELLS];
            t[TA_CELL_COUNTER] = cycle > 0 ? (t[TA_CELL_COUNTER] + 1) % cycle : 0;
            // A frame is drawn at ticks 0 to TF_TICKS - 1, and once even when TF_TICKS is 0. The
            // tick is back at 0 before the change to waiting, so the wait counts from its start.
            if (t[TA_TICK] >= f[TF_TICKS]) {
                t[TA_TICK] = 0;
                if (++t[TA_FRAME] >= frames) {
                    t[TA_STATE] = TITLE_WAITING;
                }
            }
        } else if (t[TA_STATE] == TITLE_WAITING) {
            // Nothing is drawn while waiting. A wait of 3 changes the state on the third call, and
            // the first frame appears on the fourth.
            if (++t[TA_TICK] >= t[TA_WAIT]) {
                t[TA_STATE] = TITLE_PLAYING;
                t[TA_FRAME] = 0;
                t[TA_TICK] = 0;
            }
        }
    }
    return true;
}

bool DrawTextCellsOf(const uint8_t* textMask, const uint8_t* textImage, int32_t x, int32_t base,
                     int32_t cells, bool shadow) {
    if (!Drawable()) {
        return true;
    }
    // Caps the count at the cells the mask can hold; a negative count draws nothing.
    const int32_t shown = std::min(cells, MaskCellLimit());
    for (int32_t i = 0; i < shown; ++i) {
        DrawTextCellOf(textMask, textImage, x, base, i, g_CellAdvance, g_CellSize + g_LineGap, 255,
                       shadow);
    }
    return true;
}

bool DrawTextCells() {
    // A running window fade draws the message itself in DrawWindowFadeLayer, so drawing it here as
    // well would blend the cells twice.
    if (!Drawable() || KindOf(FX_MESSAGE_TEXT) == 0 || g_GameMode == MODE_WINDOW_HIDDEN ||
        KindOf(FX_WINDOW_TEXT_FADE) != 0) {
        return true;
    }
    const EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    // The text record's speed counts the cells revealed so far, so the visible text grows with it.
    const int32_t shown = std::min(text.speed, MaskCellLimit());
    const int32_t level = LevelOf(FX_MESSAGE_TEXT);
    const bool shadow = g_FontShadow == 1 && !IsCtrlHeld();
    for (int32_t i = 0; i < shown; ++i) {
        DrawTextCell(i, g_CellAdvance, g_CellSize + g_LineGap, level, shadow);
    }
    return true;
}

bool DrawClickWaitIcon() {
    if (!Drawable()) {
        return true;
    }
    const int32_t W = g_LayerWidth;
    const int32_t H = g_LayerHeight;
    const int32_t mode = g_GameMode;
    if (ClickWaitIconMode(mode) && KindOf(FX_HIGHLIGHT) != 0 && KindOf(FX_MESSAGE_WINDOW) != 0) {
        const int32_t f = IconFrame();
        WindowButton& icon = g_WindowButtons[WB_ICON];
        // The three styles exclude each other. The small screen's icon and the fixed icon need
        // g_ClickWait, while a layout icon shows without it.
        if (W == LAYER_SMALL_WIDTH) {
            if (g_ClickWait != 0) {
                DrawSystemRect(W - 39, H - 33, 24, 32, 24 * f, 344, 255);
            }
        } else if (icon.enabled != 0) {
            // hoverX: ticks per frame; hoverY: tick counter; extra0: frame; extra2: frames.
            if (++icon.hoverY >= icon.hoverX) {
                icon.hoverY = 0;
                icon.extra0 = icon.extra2 > 0 ? (icon.extra0 + 1) % icon.extra2 : 0;
            }
            // Frames lie side by side, one icon width apart. This icon advances by drawn frames,
            // not by the clock that IconFrame reads.
            DrawSystemRect(icon.x, icon.y, icon.w, icon.h, icon.sourceX + icon.w * icon.extra0,
                           icon.sourceY, 255);
        } else if (g_ClickWait != 0) {
            // AUTO uses a second set of four frames, 4 x 32 = 128 pixels further right.
            DrawSystemRect(W - 94, H - 60, 32, 32, 32 * f + (g_AutoMode != 0 ? 128 : 0), 300, 255);
        }
    }
    // The backlog icon asks for neither the highlight nor a click wait, and uses cells 8 to 11 of
    // its source row in steps of g_CellSize.
    if (mode == MODE_BACKLOG) {
        DrawSystemRect(W - 94, H - 60, g_CellSize, 32, g_CellSize * (IconFrame() + 8), 300, 255);
    }
    return true;
}

bool DrawTimedChoiceMarker() {
    if (!Drawable()) {
        return true;
    }
    const uint32_t elapsed = TimeGetTime() - g_ChoiceTimeStart;
    if ((g_ChoiceTimer & 0x1) != 0) {
        const int64_t step = g_ChoiceTimeStep > 0 ? g_ChoiceTimeStep : 0;
        // The marker moves one pixel per g_ChoiceTimeStep milliseconds: a step of 20 gives x = 228
        // after 2000 ms and reaches 616 after 9760 ms. A step of 0 or less keeps it at 128 and
        // avoids the division.
        const int64_t x =
            std::min<int64_t>(step > 0 ? 128 + static_cast<int64_t>(elapsed) / step : 128, 616);
        DrawSystemRect(static_cast<int32_t>(x), 358, 24, 24,
                       96 + 24 * static_cast<int32_t>((elapsed / 100) % 4), 350, 255);
    } else if ((g_ChoiceTimer & 0x2) != 0) {
        // Bit 0x2 counts only while 0x1 is clear. The clamp keeps the source x between 96 and 312,
        // ten cells in all.
        const int32_t index = std::clamp(g_ChoiceBlinkPhase, 0, 9);
        DrawSystemRect(g_LayerWidth - 24, 358, 24, 24, 96 + 24 * index, 350, 255);
    }
    return true;
}

bool DrawIconAndTextLayers() {
    if (!Drawable()) {
        return true;
    }
    const int32_t mode = g_GameMode;
    if (mode >= MODE_ICON_MENU && mode <= MODE_ICON_MENU_CANCEL && KindOf(FX_PARTS_FADE) != 0) {
        DrawIconMenu();
    }
    // The text goes before the icon and the marker, so both lie over it.
    DrawTextCells();
    DrawClickWaitIcon();
    DrawTimedChoiceMarker();
    return true;
}

bool DrawTitleAnimationLayers() {
    return DrawTitleAnimations();
}

bool DrawWindowFadeLayer() {
    if (!Drawable() || KindOf(FX_WINDOW_TEXT_FADE) == 0) {
        return true;
    }
    const EffectSlot& fade = Slot(FX_WINDOW_TEXT_FADE);
    // The overlay covers the frame first so that the text cells lie on top of it. It fades with
    // record 31, the text with its own levels.
    if (g_OverlayImage != nullptr && g_OverlayMask != nullptr) {
        BlendMasked(g_FrameBuffer, g_OverlayImage, g_OverlayMask,
                    static_cast<int32_t>(ScreenBytes()), LevelOf(FX_WINDOW_TEXT_FADE));
    }
    const EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    const int32_t kind = KindOf(FX_MESSAGE_TEXT);
    const int32_t limit = MaskCellLimit();
    const int32_t shown = std::clamp(text.speed, 0, limit);
    const int32_t cells = std::clamp(text.p5, 0, limit);
    // Some variants draw the cells before shown and others those up to cells, so the loop runs to
    // the larger bound and WindowFadeCellLevel answers -1 for a cell to leave out.
    const int32_t last = std::max(shown, cells);
    for (int32_t i = 0; i < last; ++i) {
        const int32_t level = WindowFadeCellLevel(kind, i, shown, cells, LevelOf(FX_MESSAGE_TEXT),
                                                  text.p4, fade.speed);
        if (level >= 0) {
            // Advance and line pitch come from the fade record, so a change of the current spacing
            // does not shift the fading text.
            DrawTextCell(i, fade.p4, fade.p5, level, false);
        }
    }
    return true;
}

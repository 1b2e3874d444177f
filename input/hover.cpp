// Hover dispatch. The pointer is stored for the clicks every frame; then, per game mode, the
// window button, answer or menu entry under it lights, with the hover sound once each time
// the pointed entry changes.
#include "input/hover.h"

#include "input/click_dispatch.h"
#include "input/window_buttons.h"
#include "platform/window.h"
#include "render/choice_layers.h"
#include "render/present3d.h"
#include "save/settings.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "screens/option_screen.h"
#include "screens/save_screens.h"
#include "screens/window_layout.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "text/full_log.h"
#include "text/message_records.h"

int32_t g_PointerX = 0;
int32_t g_PointerY = 0;
int32_t g_LastHoverItem = -1;

namespace {

constexpr SoundKind HOVER_SOUND = SOUND_SYSTEM_1;
constexpr int32_t HOVER_SOUND_ENTRY = 7;
constexpr int32_t LIT = 255;

// The chart button always lights as this strip of the atlas.
constexpr int32_t CHART_LIT_X = 415;
constexpr int32_t CHART_LIT_Y = 574;
constexpr int32_t CHART_LIT_W = 72;
constexpr int32_t CHART_LIT_H = 20;
constexpr int32_t CHART_LIT_SOURCE_X = 469;
constexpr int32_t CHART_LIT_SOURCE_Y = 194;
// The backlog's voice button.
constexpr ClickRect BACKLOG_VOICE = REVEAL_VOICE_RECT;
constexpr int32_t BACKLOG_VOICE_SOURCE_X = 206;
constexpr int32_t BACKLOG_VOICE_SOURCE_Y = 272;
// The picture-message button's look: lit and normal source rows.
constexpr int32_t PICTURE_BUTTON_LIT_Y = 230;
constexpr int32_t PICTURE_BUTTON_Y = 200;

// Menu ranges and kind bits.
constexpr int32_t MENU_ENTRIES = 24;
constexpr int32_t GALLERY_SAVES = 14;
constexpr int32_t GALLERY_PAGE_ENTRY = 14;
constexpr int32_t GALLERY_LAST_ENTRY = 19;
constexpr int32_t GALLERY_NO_LABEL = 20;
constexpr int32_t UNLOCK_ENTRIES = 30;
constexpr int32_t MOVIE_MENU_ENTRIES = 21;
constexpr int32_t ROLL_SEARCH = 16;
constexpr int32_t ROLL_KIND = 1;

// Answer rows of the window: the hit band (x inclusive, y strict) and the strip.
struct AnswerRows {
    int32_t left, right, top, bottom, pitch, stripY, stripH, sourceX, sourceY;
};
constexpr AnswerRows ROWS_640 = {60, 586, 392, 416, 24, 394, 24, 0, 320};
constexpr AnswerRows ROWS_800 = {34, 756, 488, 521, 32, 488, 32, 0, 0};
constexpr int32_t PLATE_STRIP_W = 664;
constexpr int32_t PLATE_STRIP_H = 48;
constexpr int32_t PLATE_SOURCE_X = 76;
constexpr int32_t PLATE_SOURCE_Y = 0;

// The gallery's slot strip in the 640 and 800 layouts.
struct GalleryStrip {
    int32_t dx, dy, w, h, sourceX, sourceY;
};
constexpr GalleryStrip GALLERY_640 = {0, -2, 288, 21, 320, 0};
constexpr GalleryStrip GALLERY_800 = {-4, -4, 440, 32, 240, 520};

// The gallery's slot whose date label is drawn (GALLERY_NO_LABEL: none).
int32_t s_GalleryLabel = GALLERY_NO_LABEL;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}
bool Shown(int record) {
    return LoadField(g_EffectSlots[record].kind) != 0;
}
bool Wide() {
    return g_ScreenWidth == 800;
}

void PlayHoverSound() {
    PlaySoundByKind(HOVER_SOUND, HOVER_SOUND_ENTRY);
}

// The pointed entry or answer is `item`: the sound when it is a new one.
void PointAt(int32_t item) {
    if (item != g_LastHoverItem) {
        PlayHoverSound();
        g_LastHoverItem = item;
    }
}

bool ViewedRecordHasVoice() {
    const int32_t view = g_BacklogView;
    const int32_t record = view >= 0 && view < MESSAGE_HISTORY_SIZE ? view : 0;
    return g_MessageHistory[record].voiceIndex != 0;
}

// ---- The window-button highlight ----

void HighlightOff() {
    StoreField(g_HoverHighlight.kind, 0);
}

void Highlight(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t w, int32_t h) {
    EffectSlot& hl = g_HoverHighlight;
    StoreField(hl.p0, x);
    StoreField(hl.p1, y);
    StoreField(hl.p2, sourceX);
    StoreField(hl.p3, sourceY);
    StoreField(hl.p4, w);
    StoreField(hl.p5, h);
    StoreField(hl.level, LIT);
    StoreField(hl.kind, 1);
}

void HighlightButton(const WindowButton& b, int32_t sourceX) {
    Highlight(b.x, b.y, sourceX, b.hoverY, b.w, b.h);
}

// The columns of the button table.
enum ButtonColumn { COLUMN_MESSAGE, COLUMN_CHOICE, COLUMN_CHOICE_B };

// When a button's condition holds: always, or only while the message waits, or only with a
// typed bar, or both.
struct ButtonRule {
    int32_t record;
    bool waiting[3];
    bool typed[3];
};
// The table's rows after VOICE, in order; the chart and the lock follow them.
constexpr ButtonRule BUTTON_RULES[] = {
    {WB_ERASE, {true, false, false}, {false, false, false}},
    {WB_QSAVE, {true, false, false}, {true, false, true}},
    {WB_QLOAD, {true, false, false}, {true, false, true}},
    {WB_AUTO, {true, false, false}, {false, false, false}},
    {WB_SKIP, {true, false, false}, {false, false, false}},
    {WB_SAVE, {true, false, false}, {true, false, true}},
    {WB_LOAD, {true, false, false}, {true, false, true}},
    {WB_OPTION, {true, false, false}, {false, false, false}},
    {WB_EXIT, {true, false, false}, {false, false, false}},
};

bool ButtonUnder(int32_t record, int32_t x, int32_t y) {
    const WindowButton& b = g_WindowButtons[record];
    return b.enabled != 0 && ButtonHolds(b, x, y);
}

// Lights the first window button under the point whose condition holds in this column.
// VOICE ends the test in the message modes; in the choices it and ERASE light and the test
// goes on, so a later hit overwrites them.
void HoverWindowButtons(ButtonColumn column, int32_t x, int32_t y) {
    HighlightOff();
    StoreField(g_ModeFlagButton.level, 0);
    const bool waiting = g_ClickWait != 0;
    const bool typed = Slot(FX_SECOND_OVERLAY).id != 0;
    const bool choice = column != COLUMN_MESSAGE;
    if (ButtonUnder(WB_VOICE, x, y) && ViewedRecordHasVoice()) {
        const WindowButton& voice = g_WindowButtons[WB_VOICE];
        HighlightButton(voice, voice.hoverX);
        if (!choice) {
            return;
        }
    }
    for (const ButtonRule& rule : BUTTON_RULES) {
        if (!ButtonUnder(rule.record, x, y) || (rule.waiting[column] && !waiting) ||
            (rule.typed[column] && !typed)) {
            continue;
        }
        const WindowButton& b = g_WindowButtons[rule.record];
        HighlightButton(b, b.hoverX);
        if (!(choice && rule.record == WB_ERASE)) {
            return;
        }
    }
    const EffectSlot& chart = Slot(FX_CHART_BUTTON);
    const bool chartAllowed = !choice ? g_WindowButtons[WB_CHART].enabled != 0 && waiting : true;
    if (chartAllowed && Shown(FX_CHART_BUTTON) &&
        RectHolds(chart.p0, chart.p1, chart.p4, chart.p5, x, y)) {
        Highlight(CHART_LIT_X, CHART_LIT_Y, CHART_LIT_SOURCE_X, CHART_LIT_SOURCE_Y, CHART_LIT_W,
                  CHART_LIT_H);
        return;
    }
    if (ButtonUnder(WB_SIDE_LOCK, x, y)) {
        const WindowButton& lock = g_WindowButtons[WB_SIDE_LOCK];
        HighlightButton(lock, lock.hoverX + lock.w * (lock.extra2 != 0 ? 1 : 0));
    }
}

// ---- Strip of answers and entries ----

void StripOff() {
    StoreField(Slot(FX_HIGHLIGHT).kind, 0);
}

// The strip's rectangle is read whole by the compositor: it changes under the lock.
void LightStrip(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t w, int32_t h) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& strip = Slot(FX_HIGHLIGHT);
    SetSlotRect(strip, x, y, sourceX, sourceY, w, h);
    StoreField(strip.level, LIT);
    StoreField(strip.kind, 1);
}

void LightEntryStrip(const MenuItem& item) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& strip = Slot(FX_HIGHLIGHT);
    SetSlotRect(strip, item.x, item.y, item.highlightX, item.highlightY, item.width, item.height);
    StoreField(strip.kind, 1);
}

bool InPlate(int32_t answer, int32_t x, int32_t y) {
    const MenuObject& p = g_MenuObjects[answer];
    return x > p.x && x < p.x + p.width && y > p.y && y < p.y + p.height;
}

bool InRow(const AnswerRows& r, int32_t answer, int32_t x, int32_t y) {
    const int32_t offset = r.pitch * answer;
    return x >= r.left && x <= r.right && y > r.top + offset && y < r.bottom + offset;
}

// The answer under the point, -1 none; the strip lights on it.
int32_t AnswerUnder(int32_t mode, int32_t x, int32_t y) {
    const int32_t answers = ChoiceAnswerCount(mode);
    const bool single = answers == 1;
    const bool plates = Shown(FX_CHOICE_PANEL) && (Wide() || single);
    const AnswerRows& rows = Wide() || single ? ROWS_800 : ROWS_640;
    for (int32_t a = 0; a < answers; ++a) {
        if (plates) {
            if (InPlate(a, x, y)) {
                const MenuObject& p = g_MenuObjects[a];
                LightStrip(p.x, p.y, PLATE_SOURCE_X, PLATE_SOURCE_Y, PLATE_STRIP_W, PLATE_STRIP_H);
                return a;
            }
        } else if (InRow(rows, a, x, y)) {
            LightStrip(0, rows.stripY + rows.pitch * a, rows.sourceX, rows.sourceY, g_ScreenWidth,
                       rows.stripH);
            return a;
        }
    }
    return -1;
}

void HoverAnswers(int32_t mode, int32_t x, int32_t y) {
    StateLockGuard lock(g_StateLock);
    const int32_t answer = AnswerUnder(mode, x, y);
    if (answer < 0) {
        StripOff();
        g_LastHoverItem = -1;
        return;
    }
    PointAt(answer);
}

// ---- Menus ----

// The entry's roll animation (the first roll record of the entry) plays in record 28.
void StartRollAnimation(int32_t index) {
    for (int32_t r = 0; r < ROLL_SEARCH; ++r) {
        const RollAnimation& a = g_RollAnimations[r];
        if (a.item != index || a.kind != ROLL_KIND) {
            continue;
        }
        EffectSlot& slot = Slot(FX_MENU_ANIMATION);
        SetSlotRect(slot, a.x, a.y, a.sourceX, a.sourceY, a.width, a.height);
        StoreField(slot.level, 0);
        slot.id = a.framesPerRow;
        slot.speed = a.frames;
        StoreField(slot.kind, ROLL_KIND);
        return;
    }
}

void HoverScriptMenu(int32_t x, int32_t y) {
    StateLockGuard lock(g_StateLock);
    for (int32_t i = 0; i < MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (item.kind <= 0 || !MenuItemHolds(item, x, y)) {
            continue;
        }
        LightStrip(item.x, item.y, item.highlightX, item.highlightY, item.width, item.height);
        if (i != g_LastHoverItem) {
            PointAt(i);
            StartRollAnimation(i);
        }
        return;
    }
    StoreField(Slot(FX_MENU_ANIMATION).kind, 0);
    StripOff();
    StoreField(Slot(FX_HIGHLIGHT).level, 0);
    g_LastHoverItem = -1;
}

void HoverGalleryMenu(int32_t x, int32_t y) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& strip = Slot(FX_HIGHLIGHT);
    StripOff();
    strip.speed = 0;
    for (int32_t i = 0; i < GALLERY_SAVES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (!MenuItemHolds(item, x, y) || item.extraB == 0) {
            continue;
        }
        const GalleryStrip& g = Wide() ? GALLERY_800 : GALLERY_640;
        SetSlotRect(strip, item.x + g.dx, item.y + g.dy, g.sourceX, g.sourceY, g.w, g.h);
        StoreField(strip.kind, 1);
        strip.speed = i;
        // The slot's date label is drawn by the save screens once they exist; the slot it
        // belongs to is remembered here.
        s_GalleryLabel = i;
        PointAt(i);
        return;
    }
    s_GalleryLabel = GALLERY_NO_LABEL;
    const MenuItem& page = g_MenuItems[GALLERY_PAGE_ENTRY];
    if (MenuItemHolds(page, x, y)) {
        LightEntryStrip(page);
        strip.speed = GALLERY_PAGE_ENTRY + 1;
        PointAt(GALLERY_PAGE_ENTRY);
        return;
    }
    for (int32_t i = GALLERY_PAGE_ENTRY + 1; i <= GALLERY_LAST_ENTRY; ++i) {
        MenuItem& item = g_MenuItems[i];
        if ((item.kind & MENU_ITEM_PAGE) == 0) {
            continue;
        }
        if (MenuItemHolds(item, x, y)) {
            item.highlightX = item.width; // the hovered look
            PointAt(i);
        } else {
            item.highlightX = 0;
            g_LastHoverItem = -1;
        }
        return;
    }
}

// The flag and counter menus light an entry only when its flag is set or its counter is past
// the entry's limit; an index outside the tables lights nothing.
bool EntryOpen(int32_t mode, const MenuItem& item) {
    if (mode == MODE_COUNTER_MENU) {
        return item.extraA >= 0 && item.extraA < COUNTER_COUNT &&
               g_Counters[item.extraA] > item.extraB;
    }
    return item.extraA >= 0 && item.extraA < GAME_FLAG_COUNT && g_GameFlags[item.extraA] != 0;
}

void HoverConditionMenu(int32_t mode, int32_t x, int32_t y) {
    StateLockGuard lock(g_StateLock);
    for (int32_t i = 0; i < MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (item.kind <= 0 || !MenuItemHolds(item, x, y)) {
            continue;
        }
        if (EntryOpen(mode, item)) {
            LightStrip(item.x, item.y, item.highlightX, item.highlightY, item.width, item.height);
            return;
        }
        break;
    }
    StripOff();
}

void HoverUnlockMenu(int32_t x, int32_t y) {
    if (g_ClickWait == 0) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& strip = Slot(FX_HIGHLIGHT);
    StripOff();
    for (int32_t i = 0; i < UNLOCK_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        const bool extra =
            (item.kind & (MENU_ITEM_PAGE | MENU_ITEM_UNLOCKED_JUMP)) != 0 && MenuItemUnlocked(item);
        if (!(extra || (item.kind & MENU_ITEM_JUMP) != 0) || !MenuItemHolds(item, x, y)) {
            continue;
        }
        LightEntryStrip(item);
        strip.speed = i;
        PointAt(i);
        return;
    }
    const MenuItem& area = g_MenuItems[RIGHT_CLICK_ITEM];
    // A cleared area is no area: its zero rectangle would hold the origin.
    if (g_RightClickLabelSet != 0 && MenuItemHolds(area, x, y)) {
        LightEntryStrip(area);
        strip.speed = RIGHT_CLICK_ITEM;
        PointAt(RIGHT_CLICK_ITEM);
        return;
    }
    g_LastHoverItem = -1;
}

void HoverMovieMenu(int32_t x, int32_t y) {
    StateLockGuard lock(g_StateLock);
    const MenuObject& area = g_MenuObjects[0];
    const bool show =
        g_MovieMenuOption != 0 || RectHolds(area.x, area.y, area.width, area.height, x, y);
    StoreField(Slot(FX_PARTS_FADE).level, show ? LIT : 0);
    g_MenuObjectsVisible = show ? 1 : 0;
    StripOff();
    for (int32_t i = 0; i < MOVIE_MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (!MenuItemHolds(item, x, y) || (item.value == 0 && item.kind <= 1)) {
            continue;
        }
        // The skip switch already in force stays dark.
        if ((item.kind == MOVIE_ENTRY_SKIP_ON && g_SkipAll == 1) ||
            (item.kind == MOVIE_ENTRY_SKIP_OFF && g_SkipAll == 0)) {
            return;
        }
        LightEntryStrip(item);
        return;
    }
}

void HoverPictureButton(int32_t x, int32_t y) {
    EffectSlot& button = Slot(FX_PICTURE_MESSAGE);
    const bool inside = RectHolds(button.p0, button.p1, button.p4, button.p5, x, y);
    StoreField(button.p3, inside ? PICTURE_BUTTON_LIT_Y : PICTURE_BUTTON_Y);
}

void HoverBacklog(int32_t x, int32_t y) {
    HighlightOff();
    const ClickRect& r = BACKLOG_VOICE;
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom && ViewedRecordHasVoice()) {
        Highlight(r.left, r.top, BACKLOG_VOICE_SOURCE_X, BACKLOG_VOICE_SOURCE_Y, r.right - r.left,
                  r.bottom - r.top);
    }
}

// ---- The modes with the window's buttons ----

bool ButtonColumnOf(int32_t mode, ButtonColumn* column) {
    if (mode == MODE_MESSAGE || mode == MODE_REPLAY) {
        *column = COLUMN_MESSAGE;
    } else if ((mode >= MODE_CHOICE_2 && mode <= MODE_CHOICE_4) || mode == MODE_CHOICE_1 ||
               mode == MODE_CHOICE_1B) {
        *column = COLUMN_CHOICE;
    } else if (mode >= MODE_CHOICE_2B && mode <= MODE_CHOICE_4B) {
        *column = COLUMN_CHOICE_B;
    } else {
        return false;
    }
    return true;
}

void HoverWindowModes(int32_t mode, ButtonColumn column, int32_t x, int32_t y) {
    UpdateSideMenu(x, y);
    const bool messageHeld = column == COLUMN_MESSAGE && (g_SystemLock != 0 || g_SkipMode != 0);
    if (Shown(FX_SECOND_OVERLAY) && !messageHeld) {
        HoverWindowButtons(column, x, y);
    }
    if (column != COLUMN_MESSAGE) {
        HoverAnswers(mode, x, y);
    }
}

} // namespace

// The screens' hover routines; the screens not built yet have none.
ScreenClickEntry g_ScreenHoverTable[SCREEN_HOVER_COUNT] = {
    {MODE_OPTIONS, HoverOptionScreen, false},
    {MODE_SAVE, HoverSaveScreen, true},
    {MODE_LOAD, HoverSaveScreen, true},
    {MODE_CHART, nullptr, true},
    {MODE_CHART_ALT, nullptr, true},
    {MODE_CHART_VIEW, nullptr, true},
    {MODE_FULL_LOG, HoverFullLog, true},
    {MODE_AREA_SCREEN, nullptr, true},
    {MODE_SELECT_WINDOW, nullptr, true},
    {MODE_CUSTOM_MENU, nullptr, true},
    {MODE_RCHART, nullptr, true},
    {MODE_CONFIRM, HoverConfirmBox, false},
};

bool UpdateHover() {
    int wx = 0;
    int wy = 0;
    WindowPointer(&wx, &wy);
    g_PointerX = wx;
    g_PointerY = wy;
    int32_t x = wx;
    int32_t y = wy;
    if (!MapWindowToGame(&x, &y)) {
        return true; // on a side bar of the wide screen: nothing lights or goes dark
    }
    const int32_t mode = g_GameMode;
    ButtonColumn column = COLUMN_MESSAGE;
    if (ButtonColumnOf(mode, &column)) {
        HoverWindowModes(mode, column, x, y);
        return true;
    }
    switch (mode) {
    case MODE_MENU:
    case MODE_MENU_ALT:
        HoverScriptMenu(x, y);
        break;
    case MODE_GALLERY_MENU:
        HoverGalleryMenu(x, y);
        break;
    case MODE_FLAG_MENU:
    case MODE_FLAG_MENU_ALT:
    case MODE_COUNTER_MENU:
        HoverConditionMenu(mode, x, y);
        break;
    case MODE_UNLOCK_MENU:
        HoverUnlockMenu(x, y);
        break;
    case MODE_TEMP_MOVIE:
    case MODE_TEMP_MOVIE_ALT:
        HoverMovieMenu(x, y);
        break;
    case MODE_PICTURE_MESSAGE:
        HoverPictureButton(x, y);
        break;
    case MODE_BACKLOG:
        HoverBacklog(x, y);
        break;
    default:
        RunScreenRoutine(g_ScreenHoverTable, SCREEN_HOVER_COUNT, mode, x, y);
        break;
    }
    return true;
}

// Left clicks of the choice modes: the message window's buttons and the answers, in the
// window's rows or on the answer plates. The script's menu modes take their picks here too.
#include "input/choice_click.h"

#include "input/click_dispatch.h"
#include "input/window_buttons.h"
#include "render/choice_layers.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "text/backlog.h"
#include "text/message_records.h"

namespace {

constexpr SoundKind CLICK_SOUND = SOUND_SYSTEM_2;
constexpr int32_t CLICK_SOUND_ENTRY = 9;
constexpr int32_t SLIDING_PANEL = 2;
constexpr int32_t SLIDE_OUT_LEVEL = 5;
constexpr int32_t SINGLE_OUT_LEVEL = 33;
constexpr int32_t SLIDING_OBJECT = 4;
constexpr int32_t BAR_SOURCE_TYPED = 28;

struct AnswerRows {
    int32_t left, right, top, bottom, pitch;
};
constexpr AnswerRows ROWS_800 = {34, 756, 489, 520, 32};
constexpr AnswerRows ROWS_640 = {60, 586, 393, 414, 24};

EffectSlot& Panel() {
    return g_EffectSlots[FX_CHOICE_PANEL];
}

bool Wide() {
    return g_ScreenWidth == 800;
}

bool InRow(const AnswerRows& r, int32_t answer, int32_t x, int32_t y) {
    const int32_t top = r.top + r.pitch * answer;
    return x >= r.left && x <= r.right && y >= top && y <= r.bottom + r.pitch * answer;
}

// Strictly inside the answer's plate.
bool InPlate(int32_t answer, int32_t x, int32_t y) {
    const MenuObject& p = g_MenuObjects[answer];
    return x > p.x && x < p.x + p.width && y > p.y && y < p.y + p.height;
}

void ClickSound() {
    PlaySoundByKind(CLICK_SOUND, CLICK_SOUND_ENTRY);
}

// The window bar's source after an answer.
void FixBarSource(bool sideMenuCounts) {
    EffectSlot& bar = g_EffectSlots[FX_SECOND_OVERLAY];
    if (LoadField(bar.kind) == 0) {
        return;
    }
    const bool typed = bar.id == 1 || (sideMenuCounts && LoadField(g_SideMenuOn) != 0);
    bar.p2 = typed ? BAR_SOURCE_TYPED : 0;
}

// While skipping, the skip indicator lights on the window bar.
void ShowSkipIndicator() {
    if (g_SkipMode == 0) {
        return;
    }
    EffectSlot& hover = g_EffectSlots[FX_HOVER];
    const WindowButton& skip = g_WindowButtons[WB_SKIP];
    hover.p0 = skip.x;
    hover.p1 = skip.y;
    hover.p2 = 136;
    hover.p3 = g_EffectSlots[FX_SECOND_OVERLAY].p3;
    hover.p4 = 24;
    hover.p5 = 24;
    StoreField(hover.level, 255);
    StoreField(hover.kind, 1);
}

// The answer is taken: its branch, and the mode the choice came from.
void TakeAnswer(int32_t answer, int32_t mode) {
    StateLockGuard lock(g_StateLock);
    if (answer > 0) {
        SkipPastCharacter('#', answer);
    }
    g_GameMode = mode;
    g_ResumeScript = 1;
    g_ChoiceTimer = 0;
}

// A plate answer: the voice stops, the live message comes back, a pending name lands.
void PlateAnswered() {
    StopSounds(STOP_VOICE);
    SetBacklogView(0);
    ClickSound();
    ApplyPendingName();
}

// The plates slide out after the pick; the branch is taken now.
void SlideOut(int32_t answer, int32_t id, int32_t level, int32_t mode) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& panel = Panel();
    panel.level = level;
    panel.id = id;
    panel.speed = 0;
    StoreField(panel.kind, EFFECT_CHOICE_PANEL);
    g_ActiveEffect = FX_CHOICE_PANEL;
    StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    if (answer > 0) {
        SkipPastCharacter('#', answer);
    }
    g_MenuObjects[0].kind = SLIDING_OBJECT;
    g_ReturnMode = mode;
    g_GameMode = MODE_CHOICE_SLIDE;
    g_MenuObjects[CHOICE_TIME_BAR].counter = 0;
}

// The answers of a choice; true when one was taken. `shownMode` is the mode on screen (the
// second single-answer mode is answered as the first, and its slide-out returns to it).
bool ClickAnswers(int32_t mode, int32_t shownMode, int32_t x, int32_t y) {
    const int32_t answers = ChoiceAnswerCount(mode);
    const bool second = mode >= MODE_CHOICE_2B;
    const bool single = answers == 1;
    const bool panelShown = LoadField(Panel().kind) != 0;
    const int32_t after = second ? MODE_REPLAY : MODE_MESSAGE;
    for (int32_t i = 0; i < answers; ++i) {
        const int32_t branch = single ? 0 : i + 1;
        // The plates hold the answers in the 800 layout while they are shown; otherwise the
        // window's rows do (in the second kind of choice too).
        if (Wide() && panelShown) {
            if (!InPlate(i, x, y)) {
                continue;
            }
            PlateAnswered();
            if (second) {
                ForgetCachedVoice();
            }
            if (Panel().level == SLIDING_PANEL || single) {
                if (!second && !single) {
                    ForgetCachedVoice();
                }
                SlideOut(branch, single ? 0 : answers - 2,
                         single ? SINGLE_OUT_LEVEL : SLIDE_OUT_LEVEL, shownMode);
                FixBarSource(true);
                return true;
            }
            TakeAnswer(branch, after);
            StoreField(Panel().kind, 0);
            FixBarSource(true);
            ShowSkipIndicator();
            return true;
        }
        const AnswerRows& rows = Wide() || single ? ROWS_800 : ROWS_640;
        if (!InRow(rows, i, x, y)) {
            continue;
        }
        ClickSound();
        TakeAnswer(branch, after);
        StoreField(Panel().kind, 0);
        FixBarSource(Wide());
        ShowSkipIndicator();
        return true;
    }
    return false;
}

void ClickChoice(int32_t mode, int32_t x, int32_t y) {
    const int32_t shown = g_GameMode;
    if (mode >= MODE_CHOICE_2B) {
        if (!ClickAnswers(mode, shown, x, y)) {
            ClickWindowButtons(x, y, true);
        }
        return;
    }
    if (ClickWindowButtons(x, y, true) || g_GameMode != shown) {
        return;
    }
    ClickAnswers(mode, shown, x, y);
}

constexpr int32_t SCRIPT_MENU_ENTRIES = 28;
constexpr int32_t SELECT_ANIMATION_SEARCH = 18;
constexpr int32_t SELECT_ANIMATION_KIND = 16;
constexpr int32_t MENU_ANIMATION_RECORD = 28;
constexpr int32_t RUN_AT_ONCE_SCRIPT = 2;

bool ItemHolds(const MenuItem& item, int32_t x, int32_t y) {
    return RectHolds(item.x, item.y, item.width, item.height, x, y);
}

// The picked entry lights, its script starts, and its select animation (when it has one)
// plays before the script goes on.
void PickMenuEntry(int32_t index) {
    const MenuItem& item = g_MenuItems[index];
    {
        StateLockGuard lock(g_StateLock);
        EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
        SetSlotRect(strip, item.x, item.y, item.highlightX, item.highlightY, item.width,
                    item.height);
        StoreField(strip.level, 255);
        StoreField(strip.kind, 1);
        GoToScript(item.value);
        g_MenuObjectsVisible = 0;
        g_ActiveEffect = 0;
        g_ScriptNumber = item.value;
        g_CommandCounter = 0;
        g_ResumeScript = 1;
    }
    ClickSound();
    if (item.value == RUN_AT_ONCE_SCRIPT && g_CurrentImage == SCRIPT_IMAGE_SYSTEM) {
        RunScriptCommand();
    }
    for (int32_t r = 0; r < SELECT_ANIMATION_SEARCH; ++r) {
        const RollAnimation& a = g_RollAnimations[r];
        if (a.item != index || a.kind != SELECT_ANIMATION_KIND) {
            continue;
        }
        StateLockGuard lock(g_StateLock);
        EffectSlot& slot = g_EffectSlots[MENU_ANIMATION_RECORD];
        SetSlotRect(slot, a.x, a.y, a.sourceX, a.sourceY, a.width, a.height);
        StoreField(slot.level, 0);
        slot.id = a.framesPerRow;
        slot.speed = a.frames;
        StoreField(slot.kind, SELECT_ANIMATION_KIND);
        g_ResumeScript = 0;
        break;
    }
}

// The script menus: the first jump or page entry under the point is picked.
void ClickScriptMenu(int32_t x, int32_t y) {
    for (int32_t i = 0; i < SCRIPT_MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if ((item.kind & 0x3) == 0 || !ItemHolds(item, x, y)) {
            continue;
        }
        {
            StateLockGuard lock(g_StateLock);
            g_GameMode = MODE_MENU_CHOSEN;
        }
        PickMenuEntry(i);
        return;
    }
}

} // namespace

bool ClickChoiceOrMenu(int32_t x, int32_t y) {
    int32_t mode = g_GameMode;
    // The second single-answer mode is answered as the first.
    if (mode == MODE_CHOICE_1B) {
        mode = MODE_CHOICE_1;
    }
    if (ChoiceAnswerCount(mode) != 0) {
        ClickChoice(mode, x, y);
        return true;
    }
    if (mode == MODE_MENU || mode == MODE_MENU_ALT) {
        ClickScriptMenu(x, y);
        return true;
    }
    return false;
}

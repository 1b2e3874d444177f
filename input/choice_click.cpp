// Left clicks of the choice modes: the message window's buttons and the answers, in the
// window's rows or on the answer plates. The script's menu modes take their picks here too.
#include "input/choice_click.h"

#include "input/click_dispatch.h"
#include "input/menu_click.h"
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
    // The compositor reads the whole rectangle: it changes under the lock.
    StateLockGuard lock(g_StateLock);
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
    PlayClickSound();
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
        PlayClickSound();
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

} // namespace

void PlayClickSound() {
    PlaySoundByKind(CLICK_SOUND, CLICK_SOUND_ENTRY);
}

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
    return ClickMenuMode(mode, x, y);
}

// The click entry points. The left click goes to the dispatch per game mode; the right click
// cancels per mode; the wheel towards the player steps the bonus view.
#include "input/click.h"

#include <algorithm>
#include <cstring>

#include "archive/pictures.h"
#include "input/choice_click.h"
#include "input/click_dispatch.h"
#include "input/hover.h"
#include "platform/clock.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/bonus_view.h"
#include "screens/chart.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "screens/option_screen.h"
#include "screens/save_screens.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/window_focus.h"
#include "text/full_log.h"

namespace {
constexpr uint32_t CLICK_LOCK_MS = 50;
constexpr int32_t GALLERY_FADE_PICTURE = 8;
constexpr int32_t RIGHT_CLICK_FADE_SPEED = 4500;
constexpr int32_t ICON_MENU_CANCEL_SCRIPT = 11;
// A right click on the box answers No wherever the pointer is: a click on No.
} // namespace

ClickObserver g_LeftClickObserver = nullptr;
uint32_t g_ClickUnlockTime = 0;

bool HandleLeftClick(int32_t x, int32_t y) {
    if (g_LeftClickObserver) {
        g_LeftClickObserver(x, y);
    }
    return DispatchLeftClick(x, y);
}
void LockClicks() {
    g_ClickUnlockTime = TimeGetTime() + CLICK_LOCK_MS;
}
bool ClicksUnlocked() {
    if (g_ClickUnlockTime != 0 && g_ClickUnlockTime >= TimeGetTime()) {
        return false;
    }
    g_ClickUnlockTime = 0;
    return true;
}

namespace {

EffectSlot& Fade() {
    return g_EffectSlots[FX_FADE_PICTURE];
}

void FillOverlayBlack() {
    if (g_OverlayImage != nullptr) {
        std::memset(g_OverlayImage, 0, g_LayerBytes);
    }
}

void HideWindow(int32_t mode) {
    StateLockGuard lock(g_StateLock);
    g_ReturnMode = mode;
    g_GameMode = MODE_WINDOW_HIDDEN;
}

// The message modes: the first right click ends skip or auto mode; a message that waits for
// its click hides the window.
bool RightClickMessage(int32_t mode) {
    if (g_SkipMode != 0 || g_AutoMode != 0) {
        g_SkipMode = 0;
        g_AutoMode = 0;
        return false;
    }
    if (g_ClickWait != 0 && LoadField(g_EffectSlots[FX_MESSAGE_WINDOW].kind) != 0) {
        HideWindow(mode);
    }
    return true;
}

void RightClickChoice(int32_t mode) {
    if (g_SkipMode == 1) {
        g_SkipMode = 0;
        StoreField(g_HoverHighlight.kind, 0); // the skip indicator
        FocusMainWindow();
        return;
    }
    HideWindow(mode);
}

void RightClickScriptMenu() {
    if (g_RightClickLabelSet == 0) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    const int32_t label = g_RightClickLabel;
    g_ScriptNumber = label;
    g_CommandCounter = 0;
    g_GameMode = MODE_BUSY;
    g_ActiveEffect = ACTIVE_EFFECT_NONE;
    g_ResumeScript = 1;
    GoToScript(label);
}

void RightClickGallery() {
    if (g_RightClickLabelSet == 0) {
        return;
    }
    PlayClickSound();
    StateLockGuard lock(g_StateLock);
    const int32_t label = g_RightClickLabel;
    LoadBackgroundPicture(g_OverlayImage, 0, GALLERY_FADE_PICTURE);
    GoToScript(label);
    g_CommandCounter = 0;
    Fade().id = 0;
    g_EffectStartTime = 0; // the fade starts at its end
    g_GameMode = MODE_MENU_FADE;
    g_ActiveEffect = FX_FADE_PICTURE;
    g_ScriptNumber = label;
    StoreField(Fade().kind, EFFECT_BLACKOUT_LOAD);
    Fade().speed = RIGHT_CLICK_FADE_SPEED;
}

// A jump behind a fade from black that starts now (the unlock menu and the bonus view).
void StartFadeFromBlack(int32_t kind) {
    FillOverlayBlack();
    StoreField(Fade().kind, kind);
    g_ActiveEffect = FX_FADE_PICTURE;
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    Fade().speed = RIGHT_CLICK_FADE_SPEED;
}

void JumpTo(int32_t script) {
    GoToScript(script);
    g_ScriptNumber = script;
    g_CommandCounter = 0;
    g_ClickWait = 0;
}

void RightClickUnlockMenu() {
    if (g_RightClickLabelSet == 0 || g_ClickWait < 1) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    JumpTo(g_RightClickLabel);
    g_ResumeScript = 0;
    StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    StartFadeFromBlack(EFFECT_BLACKOUT_LOAD_END);
}

void RightClickView() {
    if (g_ClickWait < 1) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    JumpTo(g_PendingLoadSlot != 0 ? g_PendingLoadSlot : 1);
    g_GameMode = MODE_LOADING;
    StartFadeFromBlack(EFFECT_FADE_IN);
}

void RightClickIconCancel() {
    StateLockGuard lock(g_StateLock);
    JumpTo(ICON_MENU_CANCEL_SCRIPT);
    g_GameMode = MODE_ICON_MENU_CHOSEN;
    g_ActiveEffect = FX_FADE_PICTURE;
    g_ResumeScript = 1;
}

bool OptionRightClick(int32_t, int32_t) {
    return RightClickOptionScreen();
}

// Leaving the backlog by right click also puts back the window art saved when it opened.
void RightClickBacklog() {
    StateLockGuard lock(g_StateLock);
    if (g_SystemImage != nullptr && g_OverlayImage != nullptr) {
        std::memcpy(g_SystemImage, g_OverlayImage, std::min(ScreenBytes(), g_LayerBytes));
    }
    LeaveBacklog();
}

bool ChartRightClick(int32_t x, int32_t y) {
    return ClickChartScreen(x, y, 1);
}
bool ChartExitRightClick(int32_t x, int32_t y) {
    return ClickChartExit(x, y, 1);
}
bool FullLogRightClick(int32_t, int32_t) {
    return CloseFullLog();
}
// The save and load screens close as their close button would.
bool SaveScreenRightClick(int32_t, int32_t) {
    return CancelSaveScreen();
}
// The right click answers No wherever the box stands (the 640 x 480 box is moved).
bool ConfirmRightClick(int32_t, int32_t) {
    return AnswerConfirmBoxNo();
}

} // namespace

// The screens' right clicks; the screens not built yet take none. The chart screen takes the
// lock itself.
ScreenClickEntry g_ScreenRightClickTable[SCREEN_RIGHT_CLICK_COUNT] = {
    {MODE_OPTIONS, OptionRightClick, false},  {MODE_SAVE, SaveScreenRightClick, true},
    {MODE_LOAD, SaveScreenRightClick, true},  {MODE_CHART, ChartRightClick, false},
    {MODE_CHART_ALT, ChartRightClick, false}, {MODE_CHART_VIEW, ChartExitRightClick, true},
    {MODE_FULL_LOG, FullLogRightClick, true}, {MODE_RCHART, nullptr, true},
    {MODE_CONFIRM, ConfirmRightClick, false},
};

bool HandleRightClick(int32_t x, int32_t y) {
    const int32_t mode = g_GameMode;
    switch (mode) {
    case MODE_MESSAGE:
    case MODE_REPLAY:
    case MODE_PICTURE_MESSAGE:
    case MODE_PICTURE_MESSAGE_ALT:
        return RightClickMessage(mode);
    case MODE_MENU:
    case MODE_MENU_ALT:
        RightClickScriptMenu();
        return true;
    case MODE_GALLERY_MENU:
        RightClickGallery();
        return true;
    case MODE_WINDOW_HIDDEN: {
        StateLockGuard lock(g_StateLock);
        g_GameMode = g_ReturnMode;
        return true;
    }
    case MODE_BACKLOG:
        RightClickBacklog();
        return true;
    case MODE_CHOICE_2:
    case MODE_CHOICE_3:
    case MODE_CHOICE_4:
    case MODE_CHOICE_1:
    case MODE_CHOICE_2B:
    case MODE_CHOICE_3B:
    case MODE_CHOICE_4B:
        RightClickChoice(mode);
        return true;
    case MODE_UNLOCK_MENU:
        RightClickUnlockMenu();
        return true;
    case MODE_VIEW:
        RightClickView();
        return true;
    case MODE_CLICK_WAIT:
        if (CountClickWaitDown()) {
            g_ActiveEffect = ACTIVE_EFFECT_NONE;
            g_ResumeScript = 1;
        }
        return true;
    case MODE_MOVIE:
        if (CountClickWaitDown()) {
            g_ResumeScript = 1;
            g_RenderEnabled = 1;
        }
        return true;
    case MODE_ICON_MENU_CANCEL:
        RightClickIconCancel();
        return true;
    default:
        RunScreenRoutine(g_ScreenRightClickTable, SCREEN_RIGHT_CLICK_COUNT, mode, x, y);
        return true;
    }
}

bool HandleWheelDown() {
    if (g_GameMode != MODE_VIEW || !CountClickWaitDown()) {
        return true;
    }
    if (AdvanceView()) {
        g_ResumeScript = 1;
    } else {
        g_ClickWait = 1; // the last view: the next turn asks again
    }
    return true;
}

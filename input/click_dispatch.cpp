// Left-click dispatch. The handler switches on the game mode: the message modes try the
// window buttons and otherwise advance the message, the waits count their clicks down, and
// the screens get the click through their own routines.
#include "input/click_dispatch.h"

#include <cstring>

#include "archive/pictures.h"
#include "input/choice_click.h"
#include "input/click.h"
#include "input/window_buttons.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "render/compose.h"
#include "render/effect_engine.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/present3d.h"
#include "save/save_files.h"
#include "save/settings.h"
#include "screens/area_screen.h"
#include "screens/bonus_view.h"
#include "screens/chart.h"
#include "screens/confirm_box.h"
#include "screens/custom_menu.h"
#include "screens/option_screen.h"
#include "screens/rchart.h"
#include "screens/save_screens.h"
#include "screens/select_window.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/window_commands.h"
#include "shell/window_focus.h"
#include "sound/sound.h"
#include "text/backlog.h"
#include "text/full_log.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "text/text_layout.h"

// Turns a left click into a change of shared game state, chosen by g_GameMode. DispatchLeftClick
// drops the click while the click lock holds, maps it to game coordinates and hands it to the
// mode's handler; a mode without a case of its own is looked up in g_ScreenClickTable. Several
// handlers share g_ClickWait, the number of clicks still owed, and at the last one set
// g_ResumeScript so that the script goes on. SynthesizeClick feeds a click back in at the top, so
// a button handler can re-enter the dispatch before it returns.
int32_t g_MoveAllFlags = 0;
int32_t g_PendingCommandCounter = 0;

namespace {

constexpr int32_t QUICK_LOAD_CONFIRM = 24;
constexpr int32_t CHART_FADE_SPEED = 9500;
constexpr int32_t CHOICE_CHART_FADE_SPEED = 6200;
constexpr int32_t PICTURE_MESSAGE_FADE_SPEED = 4500;
constexpr int32_t PICTURE_MESSAGE_FADE_KIND = 0x800000;
constexpr int32_t CHART_FADE_KIND = 0x2;
constexpr int32_t TEXT_CELL_LIMIT_BACKLOG = 78;
// Scripts whose picture messages carry read marks.
constexpr int32_t PICTURE_MESSAGE_FIRST_SCRIPT = 100;
constexpr int32_t PICTURE_MESSAGE_LAST_SCRIPT = 163;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}
bool SlotOn(int record) {
    return LoadField(g_EffectSlots[record].kind) != 0;
}
// Both edges count: REVEAL_SKIP_RECT, from 735 to 799 and from 551 to 571, covers 65 x 21 points.
bool InRect(const ClickRect& r, int32_t x, int32_t y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
bool ButtonHit(int record, int32_t x, int32_t y) {
    const WindowButton& b = g_WindowButtons[record];
    return b.enabled != 0 && ButtonHolds(b, x, y);
}

void StopVoice() {
    StopSounds(STOP_VOICE);
}
void HideHighlightStrip() {
    StoreField(Slot(FX_HIGHLIGHT).kind, 0);
}

void ReplayVoice() {
    ReplayBacklogVoice();
}

// A view outside the history counts as having no voice, which keeps the array index in range. The
// hover's function of the same name falls back to record 0 instead.
bool ViewedRecordHasVoice() {
    const int32_t view = g_BacklogView;
    return view >= 0 && view < MESSAGE_HISTORY_SIZE && g_MessageHistory[view].voiceIndex != 0;
}

// DispatchLeftClick tests this first, so a mode added here no longer reaches the choice test or
// the switch.
bool IsMessageMode(int32_t mode) {
    return mode == MODE_MESSAGE || mode == MODE_REPLAY || mode == MODE_MESSAGE_PLAIN;
}

// Wider than IsChoiceReturnMode: MODE_CHOICE_1B, the menus and the two MODE_TEMP_MOVIE modes count
// too, because ClickChoiceOrMenu takes the click for them all.
bool IsChoiceOrMenuMode(int32_t mode) {
    switch (mode) {
    case MODE_CHOICE_2:
    case MODE_CHOICE_3:
    case MODE_CHOICE_4:
    case MODE_CHOICE_1:
    case MODE_CHOICE_1B:
    case MODE_CHOICE_2B:
    case MODE_CHOICE_3B:
    case MODE_CHOICE_4B:
    case MODE_MENU:
    case MODE_MENU_ALT:
    case MODE_GALLERY_MENU:
    case MODE_FLAG_MENU:
    case MODE_FLAG_MENU_ALT:
    case MODE_COUNTER_MENU:
    case MODE_UNLOCK_MENU:
    case MODE_ICON_MENU:
    case MODE_ICON_MENU_CANCEL:
    case MODE_TEMP_MOVIE:
    case MODE_TEMP_MOVIE_ALT:
        return true;
    default:
        return false;
    }
}

// ---- Message modes ----

// While the text is still being revealed only two fixed rectangles count.
void ClickDuringReveal(int32_t x, int32_t y) {
    // Both rectangles belong to the bar; while it is not shown, a click anywhere completes the
    // reveal.
    const bool bar = SlotOn(FX_SECOND_OVERLAY);
    if (bar && InRect(REVEAL_SKIP_RECT, x, y)) {
        // The click completes the running effect as a plain click would, then toggles skip. Auto
        // is cleared along with it, so that the two modes are not on together.
        CompleteEffectOnClick();
        g_SkipMode = g_SkipMode != 0 ? 0 : 1;
        g_AutoMode = 0;
        FocusMainWindow();
        return;
    }
    // Record 0 is the current message. Without a voice the click goes on to complete the reveal;
    // with one it ends here, even when the system lock refuses the replay.
    if (bar && InRect(REVEAL_VOICE_RECT, x, y) && g_MessageHistory[0].voiceIndex != 0) {
        if (g_SystemLock == 0) {
            ReplayVoice();
        }
        return;
    }
    CompleteEffectOnClick();
}

void StartChartFade(int32_t speed) {
    StateLockGuard lock(g_StateLock);
    ComposeIntoBackground();
    // Must come before the next line: once the mode is overwritten, the mode to return to would be
    // MODE_CHART_FADE itself.
    g_DialogReturnMode = g_GameMode;
    g_GameMode = MODE_CHART_FADE;
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    StoreField(fade.level, 0);
    StoreField(fade.kind, CHART_FADE_KIND);
    fade.speed = speed;
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    // Without a mask the fade still starts; only the clearing is left out.
    if (g_ThumbMask != nullptr) {
        std::memset(g_ThumbMask, 0, ScreenBytes());
    }
}

} // namespace

// The buttons of a message that waits for clicks, in their order. True when a button took
// the click (the message then does not advance). During a choice no button but the chart's
// heeds the system lock, SKIP only toggles, the quick save and a quick load without a save
// leave the click to the answers, and the chart fades in faster.
bool ClickWindowButtons(int32_t x, int32_t y, bool duringChoice) {
    const int32_t mode = g_GameMode;
    const bool bar = SlotOn(FX_SECOND_OVERLAY);
    const bool typed = Slot(FX_SECOND_OVERLAY).id != 0;
    const bool window = SlotOn(FX_MESSAGE_WINDOW);
    const bool sideMenu = LoadField(g_SideMenuOn) != 0;
    const bool locked = !duringChoice && g_SystemLock != 0;

    if (bar && ButtonHit(WB_SKIP, x, y)) {
        // A locked button still takes the click. Returning false here would let the same click
        // advance the message.
        if (locked) {
            return true;
        }
        // MODE_REPLAY is not tested, so skip toggles there whatever the read marks say.
        if ((mode == MODE_MESSAGE || mode == MODE_MESSAGE_PLAIN) && g_SkipReadOnly == 1 &&
            !IsMessageRead(g_ScriptNumber, g_MessageIndex)) {
            return true; // skipping unread text is refused
        }
        g_AutoMode = 0;
        g_SkipMode = g_SkipMode != 0 ? 0 : 1;
        if (!duringChoice) {
            // Runs a whole nested dispatch before it returns, so both flags must already be set. A
            // message that owes one more click advances at once.
            SynthesizeClick();
        }
        return true;
    }
    if (bar && ButtonHit(WB_AUTO, x, y)) {
        if (!locked) {
            g_SkipMode = 0;
            g_AutoMode = g_AutoMode != 0 ? 0 : 1;
            if (!duringChoice) {
                SynthesizeClick();
            }
        }
        return true;
    }
    if (bar && ButtonHit(WB_VOICE, x, y)) {
        if (!locked && g_MessageHistory[0].voiceIndex != 0) {
            ReplayVoice();
        }
        return true;
    }
    if (bar && ButtonHit(WB_ERASE, x, y)) {
        if (!locked) {
            // The render thread draws by the mode.
            StateLockGuard lock(g_StateLock);
            // The click or right click that ends MODE_WINDOW_HIDDEN restores this mode, so it has
            // to be stored before the mode changes.
            g_ReturnMode = mode;
            g_GameMode = MODE_WINDOW_HIDDEN;
        }
        return true;
    }
    if (sideMenu && typed && ButtonHit(WB_QSAVE, x, y)) {
        if (!locked && window) {
            // The marker and the notice follow only a save that went through.
            if (SaveToPath(QUICK_SAVE_FILE)) {
                g_QuickSaveExists = 1;
                // SlotOn goes by kind, so kind is written last: the notice comes on with its level
                // already set.
                StoreField(Slot(FX_SKIP_INDICATOR).level, 255);
                StoreField(Slot(FX_SKIP_INDICATOR).kind, 1);
            }
        }
        return !duringChoice;
    }
    if (sideMenu && typed && ButtonHit(WB_QLOAD, x, y)) {
        if (!locked && window && g_QuickSaveExists != 0) {
            OpenConfirmBox(QUICK_LOAD_CONFIRM, 0);
            return true;
        }
        return !duringChoice;
    }
    if (window && ButtonHit(WB_OPTION, x, y)) {
        if (!locked) {
            HandleCommand(ID_OPTIONS);
        }
        return true;
    }
    if (typed && window && ButtonHit(WB_SAVE, x, y)) {
        if (!locked) {
            StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
            HandleCommand(ID_SAVE_SCREEN);
        }
        return true;
    }
    if (typed && window && ButtonHit(WB_LOAD, x, y)) {
        if (!locked) {
            StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
            HandleCommand(ID_LOAD_SCREEN);
        }
        return true;
    }
    if (window && ButtonHit(WB_EXIT, x, y)) {
        if (!locked) {
            HandleCommand(ID_RETURN_TO_TITLE);
        }
        return true;
    }
    // The chart button is hit by its effect record, not by its row in the button table: p0 and p1
    // are the corner, p4 and p5 the width and height. The table gives only the enabled flag.
    const EffectSlot& chart = Slot(FX_CHART_BUTTON);
    if (g_WindowButtons[WB_CHART].enabled != 0 && SlotOn(FX_CHART_BUTTON) &&
        RectHolds(chart.p0, chart.p1, chart.p4, chart.p5, x, y)) {
        // Tested directly because `locked` is false during a choice, and the chart must stay shut
        // there as well.
        if (g_SystemLock == 0) {
            StartChartFade(duringChoice ? CHOICE_CHART_FADE_SPEED : CHART_FADE_SPEED);
        }
        return true;
    }
    // Neither the system lock nor a choice holds this switch back. The hover reads extra2 to pick
    // the lit picture: one button width further right when it is set.
    if (ButtonHit(WB_SIDE_LOCK, x, y)) {
        WindowButton& lockButton = g_WindowButtons[WB_SIDE_LOCK];
        lockButton.extra2 = lockButton.extra2 != 0 ? 0 : 1;
        return true;
    }
    // The mode-flag button of bar types 4 and 8 (not among a choice's buttons).
    const EffectSlot& flag = g_ModeFlagButton;
    if (!duringChoice && LoadField(flag.kind) != 0 &&
        RectHolds(flag.p0, flag.p1, flag.p4, flag.p5, x, y)) {
        if (g_SystemLock == 0) {
            g_ModeFlag = g_ModeFlag != 0 ? 0 : 1;
            // The speed field of this record carries the source shift that goes with the flag, so
            // the two must change together.
            g_ModeFlagButton.speed = g_ModeFlag != 0 ? MODE_FLAG_SOURCE_SHIFT : 0;
        }
        return true;
    }
    return false;
}

namespace {

void ClickMessageMode(int32_t x, int32_t y) {
    // No click is owed yet, so the text is still being revealed and the window's buttons are not
    // tested.
    if (g_ClickWait < 1) {
        ClickDuringReveal(x, y);
        return;
    }
    if (ClickWindowButtons(x, y, false)) {
        return;
    }
    AdvanceMessageOnClick();
}

// ---- Picture messages ----

// The next picture of the "SetButton" list fades in; past the list's last entry, or at an
// entry without a label, the background picture comes back and the cycle starts again.
void CyclePictureMessage() {
    // With labels in entries 0 and 1 and none in entry 2, successive clicks show entry 0, entry 1,
    // the background, then entry 0 again.
    int32_t index = g_ButtonLabelIndex;
    if (index >= 0 && index < BUTTON_LABEL_COUNT && g_ButtonLabels[index].label != 0) {
        LoadBackgroundPicture(g_OverlayImage, 0, g_ButtonLabels[index].label);
        g_ButtonLabelIndex = index + 1;
    } else {
        LoadBackgroundPicture(g_OverlayImage, 0, Slot(FX_BACKGROUND).id);
        g_ButtonLabelIndex = 0;
    }
    g_ActiveEffect = FX_INCOMING_BACKGROUND;
    EffectSlot& incoming = Slot(FX_INCOMING_BACKGROUND);
    StoreField(incoming.level, 0);
    StoreField(incoming.kind, PICTURE_MESSAGE_FADE_KIND);
    // With the count at 0, a click during the fade goes to CompleteEffectOnClick in
    // ClickPictureMessage and cannot step the cycle again.
    g_ClickWait = 0;
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    incoming.speed = PICTURE_MESSAGE_FADE_SPEED;
}

void ClickPictureMessage(int32_t x, int32_t y) {
    if (g_ClickWait < 1) {
        CompleteEffectOnClick();
        return;
    }
    const EffectSlot& button = Slot(FX_PICTURE_MESSAGE);
    if (RectHolds(button.p0, button.p1, button.p4, button.p5, x, y)) {
        CyclePictureMessage();
        return;
    }
    AdvancePictureMessageOnClick();
}

// ---- Waits ----

void ClickTextWaitMark() {
    // This wait does not resume the script: its last click starts the text reveal and returns to
    // the mode in g_ReturnMode.
    if (CountClickWaitDown()) {
        // The mode and the text record are read by the render thread.
        StateLockGuard lock(g_StateLock);
        HideHighlightStrip();
        StoreField(Slot(FX_MESSAGE_TEXT).kind, EFFECT_TEXT_REVEAL);
        g_ActiveEffect = FX_MESSAGE_TEXT;
        g_GameMode = g_ReturnMode;
    }
}

void ClickChoiceSlide() {
    EffectSlot& windowFade = Slot(FX_WINDOW_TEXT_FADE);
    // One click ends this wait whatever the count: 3 is cleared just as 1 is. With no wait, the
    // click completes the text only while p2 is 0; otherwise it does nothing.
    if (g_ClickWait != 0) {
        g_ClickWait = 0;
        windowFade.p2 = 0;
        StopVoice();
        HideHighlightStrip();
        g_ResumeScript = 1;
    } else if (windowFade.p2 == 0) {
        CompleteTextReveal();
    }
}

void ClickView() {
    if (CountClickWaitDown()) {
        // The script resumes whatever AdvanceView returns. HandleWheelDown differs: at the last
        // view it puts the count back to 1 and does not resume.
        g_ResumeScript = 1;
        AdvanceView();
    }
}

void ClickClickWait() {
    // With no click owed, the click completes the running effect. The right click has no such
    // branch and does nothing then.
    if (g_ClickWait < 1) {
        CompleteEffectOnClick();
        return;
    }
    if (CountClickWaitDown()) {
        g_ActiveEffect = ACTIVE_EFFECT_NONE;
        g_ResumeScript = 1;
    }
}

void ClickMovie() {
    // HandleRightClick ends a movie with the same three steps; a change here usually belongs there
    // too.
    if (CountClickWaitDown()) {
        g_ResumeScript = 1;
        g_RenderEnabled = 1;
    }
}

void ClickTimedWait() {
    if (!CountClickWaitDown()) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    // g_ActiveEffect may name no record (the free sprite's 100, the slides' 200).
    const int32_t active = g_ActiveEffect;
    // Indexing with 100 or 200 would run past the records, so only a real record is switched off;
    // 0 is left alone as well. This must come before g_ActiveEffect is reset below.
    if (active > 0 && active < EFFECT_SLOT_COUNT) {
        StoreField(Slot(active).level, 0);
        StoreField(Slot(active).kind, 0);
    }
    g_ActiveEffect = ACTIVE_EFFECT_NONE;
    g_GameMode = g_ReturnMode;
    g_ResumeScript = 1;
}

// ---- Screens ----

bool ChartScreenFull(int32_t x, int32_t y) {
    // The table's routines take only a point, so these wrappers fix the third argument: 1 for
    // MODE_CHART, 0 for MODE_CHART_ALT. The right click passes 1 for both.
    return ClickChartScreen(x, y, 1);
}
bool ChartScreenAlt(int32_t x, int32_t y) {
    return ClickChartScreen(x, y, 0);
}
bool ChartExit(int32_t x, int32_t y) {
    return ClickChartExit(x, y, 0);
}

} // namespace

// Keep SCREEN_CLICK_COUNT equal to the number of rows: a larger count adds zeroed entries, which
// would match mode 0 and do nothing. The last field says whether RunScreenRoutine holds
// g_StateLock around the call.
ScreenClickEntry g_ScreenClickTable[SCREEN_CLICK_COUNT] = {
    {MODE_OPTIONS, ClickOptionScreen, false},
    {MODE_SAVE, ClickSaveScreen, true},
    {MODE_LOAD, ClickSaveScreen, true},
    {MODE_CHART, ChartScreenFull, true},
    {MODE_CHART_ALT, ChartScreenAlt, true},
    {MODE_CHART_VIEW, ChartExit, true},
    {MODE_FULL_LOG, ClickFullLog, true},
    {MODE_AREA_SCREEN, ClickModeEx, true},
    {MODE_SELECT_WINDOW, ClickSelectWindow, true},
    {MODE_CUSTOM_MENU, ClickCustomMenu, true},
    {MODE_RCHART, ClickRChart, true},
    {MODE_CONFIRM, ClickConfirmBox, false},
};

// From 2, the first call leaves 1 and returns false, the second leaves 0 and returns true, and a
// third returns false with the count still 0. A wait therefore ends just once.
bool CountClickWaitDown() {
    const int32_t before = g_ClickWait;
    if (before <= 0) {
        return false;
    }
    g_ClickWait = before - 1;
    return before == 1;
}

bool RunScreenRoutine(const ScreenClickEntry* table, int count, int32_t mode, int32_t x,
                      int32_t y) {
    for (int i = 0; i < count; ++i) {
        const ScreenClickEntry& entry = table[i];
        if (entry.mode != mode) {
            continue;
        }
        if (entry.routine == nullptr) {
            return true;
        }
        // The lock is held until the routine returns. A routine listed with false has to take it
        // itself wherever it needs it.
        if (entry.underLock) {
            StateLockGuard lock(g_StateLock);
            entry.routine(x, y);
        } else {
            entry.routine(x, y);
        }
        // The routine's own result is dropped: true means only that the mode has an entry.
        return true;
    }
    return false;
}

// The same seven modes in which HandleRightClick treats the click as one on a choice.
bool IsChoiceReturnMode(int32_t mode) {
    return mode == MODE_CHOICE_2 || mode == MODE_CHOICE_3 || mode == MODE_CHOICE_4 ||
           mode == MODE_CHOICE_1 || mode == MODE_CHOICE_2B || mode == MODE_CHOICE_3B ||
           mode == MODE_CHOICE_4B;
}

bool AdvanceMessageOnClick() {
    const int32_t before = g_ClickWait;
    // Counts down without a check, so callers must come with at least 1; from 0 the count would
    // become -1. From 2 it becomes 1 and nothing else happens.
    g_ClickWait = before - 1;
    if (before != 1) {
        return false;
    }
    {
        StateLockGuard lock(g_StateLock);
        // Messages of the system script image get no read mark and do not move the index. The mark
        // has to come before the increment, or it would land on the next message.
        if (GetScriptImage() != SCRIPT_IMAGE_SYSTEM) {
            MarkMessageRead(g_ScriptNumber, g_MessageIndex);
            ++g_MessageIndex;
        }
        RetireCurrentMessage(LoadField(Slot(FX_MESSAGE_TEXT).kind));
        StoreField(g_BacklogView, 0);
    }
    // Read before the flags are cleared below, so letting the voice go on holds for one advance
    // only.
    if ((g_MoveAllFlags & MOVE_ALL_VOICE_GOES_ON) == 0) {
        StopVoice();
    }
    g_MoveAllFlags = 0;
    HideHighlightStrip();
    if (g_MovieLoopState.active != 0) {
        Slot(FX_BACKGROUND).speed = GetSequenceFrameCount(); // g_SequenceFrame: the last frame
    }
    g_ResumeScript = 1;
    g_SoundSettings.autoAdvanceTime = 0;
    g_SoundSettings.autoAdvanceDelay = 0;
    // 0 stands for nothing pending, so the counter is replaced only by another value, and the
    // request is used up here.
    if (g_PendingCommandCounter != 0) {
        g_CommandCounter = g_PendingCommandCounter;
        g_PendingCommandCounter = 0;
    }
    return true;
}

bool AdvancePictureMessageOnClick() {
    const int32_t before = g_ClickWait;
    // Counts down without a check, as in AdvanceMessageOnClick; ClickPictureMessage calls this
    // only with at least 1 owed.
    g_ClickWait = before - 1;
    if (before != 1) {
        return false;
    }
    {
        StateLockGuard lock(g_StateLock);
        // Both ends count: scripts 100 and 163 still get read marks, 99 and 164 do not.
        if (g_ScriptNumber >= PICTURE_MESSAGE_FIRST_SCRIPT &&
            g_ScriptNumber <= PICTURE_MESSAGE_LAST_SCRIPT) {
            MarkMessageRead(g_ScriptNumber, g_MessageIndex);
            ++g_MessageIndex;
        }
        PushMessageHistoryShort();
        ++g_MessageIndex;
    }
    StopVoice();
    HideHighlightStrip();
    g_ResumeScript = 1;
    return true;
}

bool LeaveBacklog() {
    // RightClickBacklog already holds this lock when it calls here, so the lock must allow the
    // same thread to take it again.
    StateLockGuard lock(g_StateLock);
    const int32_t returnMode = g_ReturnMode;
    const bool choiceReturn = IsChoiceReturnMode(returnMode);
    MessageRecord& current = g_MessageHistory[0];
    // On return to a choice, the colour comes from record 1 and the text from
    // HISTORY_CHOICE_MESSAGE; otherwise both come from the current record.
    const uint8_t* colour = choiceReturn ? g_MessageHistory[1].colour : current.colour;
    FillTextImage(colour[0], colour[1], colour[2]);
    int32_t cells = 0;
    // Without a mask nothing is laid out and the count stays 0, which then goes into both p5 and
    // speed.
    if (g_TextMask != nullptr) {
        if (choiceReturn) {
            cells =
                RenderMessageText(g_MessageHistory[HISTORY_CHOICE_MESSAGE].text, g_TextMask, true);
        } else {
            cells = current.proportional != 0
                        ? RenderMessageTextProportional(current.text, g_TextMask, true, true)
                        : RenderMessageText(current.text, g_TextMask, true);
            // A message that fills 90 cells is recorded as 78. The choice branch above is not
            // capped.
            if (cells > TEXT_CELL_LIMIT_BACKLOG) {
                cells = TEXT_CELL_LIMIT_BACKLOG;
            }
        }
    }
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    text.p5 = cells;
    EffectSlot& plate = Slot(FX_NAME_PLATE);
    // With the name system on, the plate is loaded by name id. Otherwise p2 and p3, the source
    // position, are zeroed for every choice but MODE_CHOICE_1, and looked up from the name id in
    // the remaining cases.
    if (g_NameSystemOn != 0) {
        LoadNamePlateName(current.nameId, false);
    } else if (choiceReturn && returnMode != MODE_CHOICE_1) {
        plate.p2 = 0;
        plate.p3 = 0;
    } else {
        NamePlateSource(current.nameId, plate.p4, plate.p5, &plate.p2, &plate.p3);
    }
    text.id = 0;
    StoreField(text.level, 255);
    text.speed = cells;
    // The mode comes back only after text and plate are rebuilt, all under the lock, so the render
    // thread does not draw the old mode with half-restored records.
    g_GameMode = returnMode;
    if (choiceReturn) {
        SetBacklogView(1);
    } else {
        ResetBacklogView();
    }
    return true;
}

bool SynthesizeClick() {
    // On a wide full screen, window x 0 lies on the side bar, where MapWindowToGame refuses the
    // point. With a border of 160 the click goes to (160, 0), the left edge of the game picture.
    const int32_t x = (g_FullScreen && g_WideScreen) ? static_cast<int32_t>(g_WideBorder) : 0;
    return HandleLeftClick(x, 0);
}

bool DispatchLeftClick(int32_t windowX, int32_t windowY) {
    if (!ClicksUnlocked()) {
        return false;
    }
    int32_t x = windowX;
    int32_t y = windowY;
    // A click on a side bar is used up without reaching any mode. On success x and y are replaced
    // by game coordinates.
    if (!MapWindowToGame(&x, &y)) {
        return true;
    }
    const int32_t mode = g_GameMode;
    if (IsMessageMode(mode)) {
        ClickMessageMode(x, y);
        return true;
    }
    if (IsChoiceOrMenuMode(mode)) {
        ClickChoiceOrMenu(x, y);
        return true;
    }
    switch (mode) {
    case MODE_WINDOW_HIDDEN: {
        StateLockGuard lock(g_StateLock);
        g_GameMode = g_ReturnMode;
        return true;
    }
    case MODE_BACKLOG:
        // The voice button's rectangle takes the click even when the viewed record has no voice,
        // so the backlog stays open; a click anywhere else leaves it.
        if (InRect(REVEAL_VOICE_RECT, x, y)) {
            if (ViewedRecordHasVoice()) {
                ReplayVoice();
            }
            return false;
        }
        LeaveBacklog();
        return true;
    case MODE_LOADING:
        ClickTextWaitMark();
        return true;
    case MODE_PICTURE_MESSAGE:
    case MODE_PICTURE_MESSAGE_ALT:
        ClickPictureMessage(x, y);
        return true;
    case MODE_CHOICE_SLIDE:
        ClickChoiceSlide();
        return true;
    case MODE_VIEW:
        ClickView();
        return true;
    case MODE_CLICK_WAIT:
        ClickClickWait();
        return true;
    case MODE_MOVIE:
        ClickMovie();
        return true;
    case MODE_TIMED_WAIT:
        ClickTimedWait();
        return false;
    default:
        // The result is not needed: a mode without an entry ignores the click, and the click
        // counts as handled either way.
        RunScreenRoutine(g_ScreenClickTable, SCREEN_CLICK_COUNT, mode, x, y);
        return true;
    }
}

// Window commands: the backlog steps, the option, save and load screens, the title and quit
// questions, the play switches, the sound dialog, the help file and the slot boxes.
#include "shell/window_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/click.h"
#include "input/click_dispatch.h"
#include "input/keyboard.h"
#include "movie/texture_movie.h"
#include "movie/windowed_movie.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "render/compose.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/confirm_box.h"
#include "screens/option_screen.h"
#include "screens/save_screens.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/system_ini.h"
#include "shell/window_focus.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sound/sound_dialogs.h"
#include "text/backlog.h"
#include "text/full_log.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "text/text_layout.h"

int32_t g_OptionsSavedMode = 0;
int32_t g_OptionsSavedResume = 0;
int32_t g_OptionsSavedEffect = 0;
int32_t g_OptionsSavedBacklogView = 0;
SlotSaveRoutine g_SlotSaveRoutine = SaveSlot;

namespace {

// The backlog's text colour (B, G, R).
constexpr uint8_t BACKLOG_BLUE = 115;
constexpr uint8_t BACKLOG_GREEN = 232;
constexpr uint8_t BACKLOG_RED = 253;
// The sounds a screen over the scene stops.
constexpr SoundStopMask STOP_FOR_SCREEN = 0x7D;
// The older-records arrow of the full log.
constexpr int32_t FULL_LOG_OLDER_X = 740;
constexpr int32_t FULL_LOG_OLDER_Y = 30;
// The skip indicator next to the window bar.
constexpr int32_t SKIP_MARK_X = 552;
constexpr int32_t SKIP_MARK_X_800 = 114;
constexpr int32_t SKIP_MARK_X_800_SIDE = 136;
constexpr int32_t SKIP_MARK_Y = 353;
constexpr int32_t SKIP_MARK_Y_800 = 455;
constexpr int32_t SKIP_MARK_SOURCE_X = 136;
constexpr int32_t SKIP_MARK_SIZE = 24;
constexpr int32_t LOAD_FADE_SPEED = 4500;
constexpr int32_t LOAD_FADE_KIND = 0x40000000; // the load fade of the effect kinds
constexpr const char* SAVE_QUESTION = "セーブしますか？";
constexpr const char* LOAD_QUESTION = "ロードしますか？";
constexpr const char* QUESTION_CAPTION = "確認";

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}
void SkipMarkOff() {
    StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
}
void StopSoundsForScreen() {
    StopSounds(STOP_FOR_SCREEN);
    for (int32_t channel = 0; channel < AMBIENT_CHANNEL_COUNT; ++channel) {
        StopAmbientChannel(channel);
    }
}

bool IsChoiceMode(int32_t mode) {
    return mode == MODE_CHOICE_2 || mode == MODE_CHOICE_3 || mode == MODE_CHOICE_4 ||
           mode == MODE_CHOICE_1;
}
// The modes whose PgUp opens the backlog at the live message.
bool BacklogFromLive(int32_t mode) {
    return mode == MODE_MESSAGE || mode == MODE_REPLAY || mode == MODE_BACKLOG ||
           IsChoiceMode(mode) || mode == MODE_SELECT_WINDOW;
}
// The modes whose live message is history record 1 (a choice shows record 66).
bool BacklogFromChoice(int32_t mode) {
    return mode == MODE_BACKLOG || IsChoiceMode(mode) || mode == MODE_CHOICE_2B ||
           mode == MODE_CHOICE_3B || mode == MODE_CHOICE_4B || mode == MODE_SELECT_WINDOW;
}
bool FullLogOpensFrom(int32_t mode) {
    return BacklogFromLive(mode) || mode == MODE_PICTURE_MESSAGE ||
           mode == MODE_PICTURE_MESSAGE_ALT;
}

bool RecordHasText(int32_t index) {
    return index >= 0 && index < MESSAGE_HISTORY_SIZE && g_MessageHistory[index].text[0] != 0;
}

// Lays history record `index` into the text mask and returns its cell count.
int32_t LayRecordText(int32_t index, bool rebuildLive) {
    MessageRecord& record = g_MessageHistory[index];
    if (g_TextMask == nullptr) {
        return 0;
    }
    if (record.proportional != 0) {
        if (rebuildLive && index == 0) {
            std::memset(record.cellOffsets, 0, sizeof record.cellOffsets);
            std::memset(record.cellLines, 0, sizeof record.cellLines);
        }
        const int32_t cells = RenderMessageTextProportional(record.text, g_TextMask, true, true);
        if (rebuildLive && index == 0) {
            BuildProportionalOffsets(cells);
        }
        return rebuildLive ? cells : std::min(cells, REVEAL_CELL_LIMIT);
    }
    return std::min(RenderMessageText(record.text, g_TextMask, true), REVEAL_CELL_LIMIT);
}

void ShowSpeaker(int32_t nameId) {
    EffectSlot& plate = Slot(FX_NAME_PLATE);
    if (g_NameSystemOn != 0) {
        LoadNamePlateName(nameId, false);
    } else {
        NamePlateSource(nameId, plate.p4, plate.p5, &plate.p2, &plate.p3);
    }
}

// The text-reveal record shows `cells` cells at once.
void ShowTextCells(int32_t cells) {
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    text.id = 0;
    StoreField(text.level, 255);
    text.p5 = cells;
    StoreField(text.speed, cells);
}

// The caller holds the lock.
void EnterBacklog(int32_t mode) {
    Slot(FX_HIGHLIGHT).id = static_cast<int32_t>(TimeGetTime());
    FillTextImage(BACKLOG_BLUE, BACKLOG_GREEN, BACKLOG_RED);
    if (g_OverlayImage != nullptr && g_SystemImage != nullptr) {
        std::memcpy(g_OverlayImage, g_SystemImage, ScreenBytes());
    }
    g_ReturnMode = mode;
    g_GameMode = MODE_BACKLOG;
    g_SkipMode = 0;
}

// Shows the viewed record; the caller holds the lock.
void ShowViewedRecord() {
    const int32_t view = g_BacklogView;
    const int32_t cells = LayRecordText(view, false);
    ShowSpeaker(g_MessageHistory[view].nameId);
    ShowTextCells(cells);
    g_AutoMode = 0;
    g_SkipMode = 0;
}

bool BacklogBack() {
    const int32_t mode = g_GameMode;
    if (IsCtrlHeld() || mode == MODE_VIEW || LoadField(Slot(FX_MESSAGE_TEXT).kind) == 0) {
        return true;
    }
    if (IsFullLogOn()) {
        if (mode == MODE_FULL_LOG) {
            ClickFullLog(FULL_LOG_OLDER_X, FULL_LOG_OLDER_Y);
        } else if (FullLogOpensFrom(mode)) {
            OpenFullLog();
        }
        return true;
    }
    const int32_t view = g_BacklogView;
    if (view < 0 || view >= BACKLOG_OLDEST_VIEW) {
        return true;
    }
    const bool next = RecordHasText(view + 1);
    if (next && g_ClickWait > 0) {
        if (!BacklogFromLive(mode)) {
            return false;
        }
        StateLockGuard lock(g_StateLock);
        StoreField(g_BacklogView, view + 1);
        if (g_BacklogView == 1 && mode != MODE_BACKLOG) {
            EnterBacklog(mode);
        }
        ShowViewedRecord();
        return true;
    }
    if (!next || !BacklogFromChoice(mode)) {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    StoreField(g_BacklogView, view + 1);
    if (g_BacklogView == 2 && mode != MODE_BACKLOG) {
        EnterBacklog(mode);
    }
    ShowViewedRecord();
    return true;
}

bool BacklogForward() {
    if (g_GameMode != MODE_BACKLOG) {
        return true;
    }
    const bool choiceReturn = IsChoiceReturnMode(g_ReturnMode);
    const int32_t live = choiceReturn ? 1 : 0;
    if (g_BacklogView <= live || g_BacklogView >= MESSAGE_HISTORY_SIZE) {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    const int32_t view = --g_BacklogView;
    int32_t cells = LayRecordText(view, true);
    ShowSpeaker(g_MessageHistory[view].nameId);
    ShowTextCells(cells);
    if (view != live) {
        return true;
    }
    if (choiceReturn) {
        ShowSpeaker(g_NameSystemOn != 0 ? g_MessageHistory[0].nameId
                                        : g_MessageHistory[view].nameId);
        cells =
            g_TextMask != nullptr
                ? RenderMessageText(g_MessageHistory[HISTORY_CHOICE_MESSAGE].text, g_TextMask, true)
                : 0;
        ShowTextCells(cells);
    }
    const uint8_t* colour = g_MessageHistory[live].colour;
    FillTextImage(colour[0], colour[1], colour[2]);
    if (g_OverlayImage != nullptr && g_SystemImage != nullptr) {
        std::memcpy(g_SystemImage, g_OverlayImage, ScreenBytes());
    }
    g_GameMode = g_ReturnMode;
    if (live == 0) {
        ResetBacklogView();
    }
    return true;
}

bool OpenOptions() {
    const int32_t mode = g_GameMode;
    if (mode == MODE_CLICK_WAIT || mode == MODE_OPTIONS || mode == MODE_SAVE || mode == MODE_LOAD ||
        (mode == MODE_MOVIE && g_MovieFlags == 0)) {
        return true;
    }
    if (mode == MODE_MOVIE) {
        ReleaseWindowedMovie();
    }
    {
        StateLockGuard lock(g_StateLock);
        StopSoundsForScreen();
        ComposeFrame();
        const uint8_t resume = g_ResumeScript;
        g_ResumeScript = 0;
        if (!OpenOptionScreen()) {
            g_ResumeScript = resume;
            return false;
        }
        g_OptionsSavedMode = mode;
        g_OptionsSavedResume = resume;
        g_OptionsSavedEffect = g_ActiveEffect;
        g_OptionsSavedBacklogView = g_BacklogView;
        g_ActiveEffect = 0;
        g_GameMode = MODE_OPTIONS;
    }
    FocusMainWindow();
    return true;
}

bool OpenSlotScreen(bool save) {
    g_SkipMode = 0;
    if (g_SaveMenuClosed != 0) {
        return true;
    }
    const int32_t mode = g_GameMode;
    bool stopSounds = true;
    bool ambientAfter = false;
    if ((mode == MODE_MESSAGE && g_ClickWait != 0) || IsChoiceMode(mode) ||
        mode == MODE_SELECT_WINDOW) {
        g_AutoMode = 0;
        SkipMarkOff();
    } else if (mode == MODE_CUSTOM_MENU) {
        SkipMarkOff();
    } else if (mode == MODE_RCHART) {
    } else if (mode == MODE_TEMP_MOVIE) {
        if (LoadField(Slot(FX_BACKGROUND).kind) == 1) {
            return false;
        }
        g_AutoMode = 0;
        SkipMarkOff();
        stopSounds = false;
        ambientAfter = save;
    } else {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    if (stopSounds) {
        StopSoundsForScreen();
    }
    const int32_t section = save ? GetSaveScreenSection() : GetLoadScreenSection();
    if (!LoadSaveScreen(section, mode)) {
        return false; // not built: the screen is not entered
    }
    g_GameMode = save ? MODE_SAVE : MODE_LOAD;
    StoreField(Slot(FX_HIGHLIGHT).kind, 0);
    if (ambientAfter) {
        for (int32_t channel = 0; channel < AMBIENT_CHANNEL_COUNT; ++channel) {
            StopAmbientChannel(channel);
        }
    }
    return true;
}

bool ReturnToTitle() {
    const int32_t mode = g_GameMode;
    if (mode == MODE_TEMP_MOVIE) {
        return true;
    }
    if (mode != MODE_SAVE && mode != MODE_LOAD && g_ActiveEffect != 0) {
        return false;
    }
    OpenConfirmBox(g_SaveMenuClosed != 0 ? CONFIRM_TITLE_PLAY : CONFIRM_TITLE, 0);
    return true;
}

bool HideWindow() {
    const int32_t mode = g_GameMode;
    if (g_ClickWait != 0) {
        StateLockGuard lock(g_StateLock);
        if (mode == MODE_WINDOW_HIDDEN) {
            g_GameMode = g_ReturnMode;
        } else if (mode == MODE_MESSAGE || mode == MODE_REPLAY) {
            g_SkipMode = 0;
            g_ReturnMode = mode;
            g_GameMode = MODE_WINDOW_HIDDEN;
        }
    }
    FocusMainWindow();
    return true;
}

bool ToggleAuto() {
    if (g_GameMode > MODE_REPLAY) {
        return false;
    }
    g_AutoMode = g_AutoMode != 0 ? 0 : 1;
    g_SkipMode = 0;
    FocusMainWindow();
    if (g_GameMode == MODE_MESSAGE) {
        SkipMarkOff();
    }
    return true;
}

bool ToggleSkip() {
    if (g_GameMode > MODE_REPLAY) {
        return false;
    }
    if (g_SkipReadOnly == 1 && !IsCurrentMessageRead()) {
        return true;
    }
    g_SkipMode = g_SkipMode != 0 ? 0 : 1;
    g_AutoMode = 0;
    FocusMainWindow();
    if (g_ClickWait != 0) {
        HandleLeftClick(-1, -1);
    }
    const EffectSlot& bar = Slot(FX_SECOND_OVERLAY);
    if (LoadField(bar.kind) != 0) {
        const bool large = g_LayerWidth == LAYER_MAX_WIDTH;
        const int32_t x =
            SKIP_MARK_X +
            (large ? (LoadField(g_SideMenuOn) != 0 ? SKIP_MARK_X_800_SIDE : SKIP_MARK_X_800) : 0);
        StateLockGuard lock(g_StateLock);
        EffectSlot& mark = Slot(FX_SKIP_INDICATOR);
        SetSlotRect(mark, x, large ? SKIP_MARK_Y_800 : SKIP_MARK_Y, SKIP_MARK_SOURCE_X, bar.p3,
                    SKIP_MARK_SIZE, SKIP_MARK_SIZE);
        StoreField(mark.level, 255);
        StoreField(mark.kind, 1);
    }
    if (g_SkipMode == 0) {
        SkipMarkOff();
    }
    return true;
}

bool OpenSoundSettings() {
    g_SkipMode = 0;
    SkipMarkOff();
    g_SoundDialogClosed = 0;
    RunSoundDialog(g_VoiceGroupNames[2][0] != 0 ? SOUND_DIALOG_THREE_GROUPS
                                                : SOUND_DIALOG_TWO_GROUPS);
    g_SoundDialogClosed = 1;
    FocusMainWindow();
    return true;
}

bool OpenHelp() {
    const int32_t mode = g_GameMode;
    if (mode == MODE_LOADING || mode == MODE_MOVIE ||
        (mode == MODE_OPTIONS && g_OptionsSavedMode == MODE_MOVIE)) {
        return true;
    }
    g_SkipMode = 0;
    g_AutoMode = 0;
    LeaveFullScreenForShell();
    const std::string path = ResolveDataPath("readme.txt");
    if (!path.empty()) {
        ShellOpenPath(path);
    }
    return true;
}

// Asks `question` with OK and Cancel while rendering stops; only OK is consent (a box that
// failed or was closed answers Cancel).
bool AskOkCancel(const char* question) {
    g_RenderEnabled = 0;
    const int answer = ShowMessageBox(question, QUESTION_CAPTION, MSGBOX_OKCANCEL);
    g_RenderEnabled = 1;
    return answer == MSGBOX_ANSWER_OK;
}

bool SaveSlotCommand(int32_t slot) {
    if (AskOkCancel(SAVE_QUESTION) && g_SlotSaveRoutine != nullptr) {
        g_SlotSaveRoutine(slot);
    }
    FocusMainWindow();
    return true;
}

bool LoadSlotCommand(int32_t slot) {
    char name[32];
    std::snprintf(name, sizeof name, "data\\save%.2d.odn", static_cast<int>(slot));
    FILE* file = OpenDataFile(name, "rb");
    if (file == nullptr) {
        return true;
    }
    std::fclose(file);
    if (!AskOkCancel(LOAD_QUESTION)) {
        FocusMainWindow();
        return true;
    }
    StateLockGuard lock(g_StateLock);
    if (g_GameMode == MODE_PICTURE_MESSAGE) {
        if (g_BackgroundBuffer != nullptr) {
            std::memset(g_BackgroundBuffer, 0, ScreenBytes());
            ForgetBackgroundPicture();
        }
        StoreField(Slot(FX_BACKGROUND).kind, 1);
    }
    g_GameMode = MODE_LOADING;
    g_ActiveEffect = FX_FADE_PICTURE;
    g_PendingLoadSlot = slot;
    g_ClickWait = 0;
    StoreField(Slot(FX_INCOMING_BACKGROUND).kind, 0);
    g_ButtonLabelIndex = 0;
    if (g_OverlayImage != nullptr && g_OverlayMask != nullptr) {
        std::memset(g_OverlayImage, 0, ScreenBytes());
        std::memset(g_OverlayMask, 0, ScreenBytes());
    }
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    StoreField(fade.level, 0);
    StoreField(fade.kind, LOAD_FADE_KIND);
    g_SoundSettings.fadeMode = BGM_STOP_PENDING;
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    fade.speed = LOAD_FADE_SPEED;
    FocusMainWindow();
    return true;
}

} // namespace

bool HandleCommand(uint32_t id) {
    if (id >= ID_SAVE_SLOT_0 && id < ID_SAVE_SLOT_0 + COMMAND_SLOT_COUNT) {
        return SaveSlotCommand(static_cast<int32_t>(id - ID_SAVE_SLOT_0));
    }
    if (id >= ID_LOAD_SLOT_0 && id < ID_LOAD_SLOT_0 + COMMAND_SLOT_COUNT) {
        return LoadSlotCommand(static_cast<int32_t>(id - ID_LOAD_SLOT_0));
    }
    switch (id) {
    case ID_BACKLOG_BACK:
        return BacklogBack();
    case ID_BACKLOG_FORWARD:
        return BacklogForward();
    case ID_SOUND_SETTINGS:
        return OpenSoundSettings();
    case ID_HIDE_WINDOW:
        return HideWindow();
    case ID_AUTO_MODE:
        return ToggleAuto();
    case ID_RETURN_TO_TITLE:
        return ReturnToTitle();
    case ID_EXIT_GAME:
        OpenConfirmBox(CONFIRM_QUIT, 0);
        return true;
    case ID_HELP:
        return OpenHelp();
    case ID_OPTIONS:
        return OpenOptions();
    case ID_SAVE_SCREEN:
        return OpenSlotScreen(true);
    case ID_LOAD_SCREEN:
        return OpenSlotScreen(false);
    case ID_SKIP_MODE:
        return ToggleSkip();
    case ID_CANCEL_SKIP:
        g_SkipMode = 0;
        SkipMarkOff();
        g_SoundDialogClosed = 1;
        return true;
    default:
        return true;
    }
}

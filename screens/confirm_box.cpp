// The confirmation box: opening over a frozen frame, its draw, hover, keys and answers.
#include "screens/confirm_box.h"

#include "input/keyboard.h"

#include <cstring>
#include <vector>

#include "archive/pictures.h"
#include "input/hover.h"
#include "movie/movie_script.h"
#include "movie/texture_movie.h"
#include "movie/windowed_movie.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "render/background_commands.h"
#include "render/blend.h"
#include "render/compose.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/present3d.h"
#include "screens/chart.h"
#include "screens/menu_records.h"
#include "screens/save_screens.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/keyboard_hook.h"
#include "shell/strings.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "text/backlog.h"
#include "text/message_records.h"

// Asks a yes/no question over a frozen picture of the game and carries out the answer.
// OpenConfirmBox renders the current mode once into g_ConfirmCompose, lays the panel over it and
// moves g_GameMode to MODE_CONFIRM, keeping the former mode in g_DialogReturnMode. Drawing then
// copies that picture and adds the lit button, for which hovering borrows the FX_HIGHLIGHT slot.
// No puts the mode and the slot back through CloseBox, while Yes picks a handler by g_ConfirmKind.
// AllocConfirmBox has to run first, as opening fails without the compose buffer.
int32_t g_ConfirmKind = CONFIRM_NONE;
int32_t g_ConfirmArgument = 0;
int32_t g_ConfirmHover = -1;
// Set when opening the box ended a movie; CloseBox reads it to decide on the key lock.
uint8_t g_ConfirmStoppedMovie = 0;
uint8_t g_ConfirmSpecial = 0;
// The first ten words of the highlight slot as they were before the box borrowed it; ReturnToTitle
// also reads words 0 to 5 as the rectangle of the lit menu item.
int32_t g_SavedHighlightStrip[10] = {};
char g_BonusFolderPath[260] = {};
// Points into s_ComposeStore, which owns the memory; null before AllocConfirmBox and after
// FreeConfirmBox, and both opening and drawing test for that.
uint8_t* g_ConfirmCompose = nullptr;

namespace {

std::vector<uint8_t> s_ComposeStore;
// g_DialogReturnMode as it was before the box took it (the chart keeps its return mode there).
int32_t s_HeldDialogReturnMode = 0;

// The box sound, the hover sound and the click sound (system effects 3, 1 and 2).
constexpr int32_t BOX_SOUND_ENTRY = 4;
constexpr int32_t HOVER_SOUND_ENTRY = 7;
constexpr int32_t CLICK_SOUND_ENTRY = 9;
// Sounds a return to the title or a load stops, and those a quick load stops.
constexpr SoundStopMask STOP_FOR_TITLE = 110;
constexpr SoundStopMask STOP_FOR_QUICK_LOAD = 0x7D;
// The title fades and the picture the background sequence shows meanwhile.
constexpr int32_t TITLE_FADE_SPEED = 4500;
constexpr int32_t TITLE_BACKGROUND_PICTURE = 8;
constexpr int32_t LOADING_ACTIVE_EFFECT = FX_FADE_PICTURE;
constexpr int32_t TITLE_PARAM_RECORD = 20;
// The title animations' record (on while its kind is set).
constexpr int TITLE_ANIMATIONS_RECORD = 29;
// What a return to the title hides: the parts animations, the window, the name-plate overlay,
// the character layers and faces, the plate and the text.
constexpr int SCENE_RECORDS[] = {FX_PICTURE_A,        FX_PICTURE_B,    FX_MESSAGE_WINDOW,
                                 FX_OBJ_PARTS,        FX_CHARA_BODY_0, FX_CHARA_BODY_0 + 1,
                                 FX_CHARA_BODY_0 + 2, FX_CHARA_FACE_0, FX_CHARA_FACE_0 + 1,
                                 FX_CHARA_FACE_0 + 2, FX_NAME_PLATE,   FX_MESSAGE_TEXT};
// The return from play clears the kinds of these, and the kinds and pictures of the next.
constexpr int PLAY_KIND_RECORDS[] = {FX_NAME_PLATE,      FX_MESSAGE_TEXT, FX_HIGHLIGHT,
                                     FX_OBJ_PARTS,       FX_CHARA_FACE_0, FX_CHARA_FACE_0 + 1,
                                     FX_CHARA_FACE_0 + 2};
constexpr int PLAY_PICTURE_RECORDS[] = {FX_PICTURE_A, FX_PICTURE_B, FX_CHARA_BODY_0,
                                        FX_CHARA_BODY_0 + 1, FX_CHARA_BODY_0 + 2};

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}
EffectSlot& Strip() {
    return g_EffectSlots[FX_HIGHLIGHT];
}

// Offset of every point but the panel's width in the current frame.
int32_t Dx() {
    return g_LayerWidth == LAYER_SMALL_WIDTH ? CONFIRM_SMALL_DX : 0;
}
int32_t Dy() {
    return g_LayerWidth == LAYER_SMALL_WIDTH ? CONFIRM_SMALL_DY : 0;
}

// Gate for OpenConfirmBox. A new kind needs a case here and one in AnswerYes: without the first
// the box does not open, without the second Yes does nothing.
bool KnownKind(int32_t kind) {
    switch (kind) {
    case CONFIRM_TITLE:
    case CONFIRM_QUIT:
    case CONFIRM_GALLERY_SAVE:
    case CONFIRM_TITLE_PLAY:
    case CONFIRM_BONUS_FOLDER:
    case CONFIRM_TITLE_SPECIAL:
    case CONFIRM_SAVE_SLOT:
    case CONFIRM_LOAD_SLOT:
    case CONFIRM_QUICK_LOAD:
        return true;
    default:
        return false;
    }
}

// Both edges count, so a button is hit on one column and one row more than its size: with l = 100
// and a width of 50, x from 100 to 150 is inside.
bool OnButton(int32_t left, int32_t x, int32_t y) {
    const int32_t l = left + Dx();
    const int32_t t = CONFIRM_BUTTON_Y + Dy();
    return x >= l && x <= l + CONFIRM_BUTTON_WIDTH && y >= t && y <= t + CONFIRM_BUTTON_HEIGHT;
}

// Copies `width` pixels of `rows` rows from (sourceX, sourceY) of the art to (x, y) of a
// frame-sized picture (both top-down coordinates of W x H buffers, rows bottom-up in memory);
// the part outside the frame is dropped. Plain copy, or BlendAlpha at `level` when >= 0.
void CopyArtRect(uint8_t* destination, int32_t x, int32_t y, int32_t width, int32_t rows,
                 int32_t sourceX, int32_t sourceY, int32_t level) {
    const int32_t w = g_LayerWidth;
    const int32_t h = g_LayerHeight;
    if (destination == nullptr || g_DialogImage == nullptr || width <= 0 || rows <= 0) {
        return;
    }
    if (x < 0 || sourceX < 0 || x + width > w || sourceX + width > w) {
        return; // the box's rectangles are fixed; one that does not fit is not drawn
    }
    // Rows are clipped one at a time, unlike columns, so a rectangle that runs over the top or
    // bottom still draws the rows that fit.
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t to = y + r;
        const int32_t from = sourceY + r;
        if (to < 0 || to >= h || from < 0 || from >= h) {
            continue;
        }
        // Flips the top-down row into bottom-up memory: with h = 600, row 0 is memory row 599. A
        // pixel takes three bytes.
        uint8_t* d = destination + (static_cast<size_t>(h - 1 - to) * w + x) * 3;
        const uint8_t* s = g_DialogImage + (static_cast<size_t>(h - 1 - from) * w + sourceX) * 3;
        if (level < 0) {
            std::memcpy(d, s, static_cast<size_t>(width) * 3);
        } else {
            BlendAlpha(d, s, width * 3, level);
        }
    }
}

// Copies raw words from the head of EffectSlot, so reordering its fields changes what is kept, and
// anything past the first ten words is not restored.
void SaveStrip() {
    std::memcpy(g_SavedHighlightStrip, &Strip(), sizeof g_SavedHighlightStrip);
}
void RestoreStrip() {
    std::memcpy(&Strip(), g_SavedHighlightStrip, sizeof g_SavedHighlightStrip);
}
void ClearSavedStrip() {
    std::memset(g_SavedHighlightStrip, 0, sizeof g_SavedHighlightStrip);
}
void HideStrip() {
    StoreField(Strip().kind, 0);
}

void StopAmbientChannels() {
    for (int32_t channel = 0; channel < AMBIENT_CHANNEL_COUNT; ++channel) {
        StopAmbientChannel(channel);
    }
}

void ClearOverlay(uint8_t imageByte, uint8_t maskByte) {
    const size_t bytes = ScreenBytes();
    if (g_OverlayImage != nullptr) {
        std::memset(g_OverlayImage, imageByte, bytes);
    }
    if (g_OverlayMask != nullptr) {
        std::memset(g_OverlayMask, maskByte, bytes);
    }
}

// The level is zeroed before the kind is set, so the new fade does not begin with the last one's
// level. With g_InstantEffects at 1 the level goes straight to 255 and the start time to 0.
void StartFade(EffectSlot& fade, int32_t kind, int32_t speed) {
    StoreField(fade.level, 0);
    StoreField(fade.kind, kind);
    fade.speed = speed;
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    if (g_InstantEffects == 1) {
        StoreField(fade.level, 255);
        g_EffectStartTime = 0;
    }
}

// The box closes: the mode it was opened from comes back.
void CloseBox() {
    g_ConfirmKind = CONFIRM_NONE;
    // The order matters: g_GameMode must take the box's return mode before the held value
    // overwrites it. For a box opened from the chart, the mode becomes MODE_CHART again and the
    // chart's own return mode then goes back into g_DialogReturnMode.
    g_GameMode = g_DialogReturnMode;
    g_DialogReturnMode = s_HeldDialogReturnMode;
    g_ConfirmHover = -1;
    // The movie itself is not restarted here; only the key lock is set, and only under Direct3D.
    if (g_ConfirmStoppedMovie != 0 && g_UseDirect3D != 0) {
        SetKeyLock(1);
    }
    RestoreStrip();
    ClearSavedStrip();
}

// Uses the mode the box covered to choose which records go dark, then resets to MODE_LOADING with
// the title fade running. The state lock covers the scene changes; the ambient channels, remaining
// sounds and movie loop state are dealt with after it is released.
void ReturnToTitle() {
    {
        StateLockGuard lock(g_StateLock);
        const int32_t r = g_DialogReturnMode;
        bool hideScene = true;
        if (r == MODE_CHART) {
            RedrawChartScreen();
        } else if (r == MODE_CUSTOM_MENU) {
            // The item that was lit when the box opened is blended into the background at full
            // level. The buffer then no longer matches the picture loaded into it, so that picture
            // is forgotten.
            const int32_t* s = g_SavedHighlightStrip;
            BlendRect(g_BackgroundBuffer, g_SystemImage, g_SystemMask, s[0], s[1], s[4], s[5], s[2],
                      s[3], 255);
            ForgetBackgroundPicture();
        } else if (r <= MODE_OPTIONS) {
            // The range test above relies on the numeric order of the modes: the number given to a
            // new mode decides whether its scene records are hidden.
            if (r == MODE_MESSAGE) {
                StoreField(Slot(FX_NAME_PLATE).kind, 0);
                StoreField(Slot(FX_MESSAGE_TEXT).kind, 0);
            }
            hideScene = false;
        } else if (r != MODE_RCHART && g_OverlayImage != nullptr && g_BackgroundBuffer != nullptr) {
            std::memcpy(g_OverlayImage, g_BackgroundBuffer, ScreenBytes());
        }
        if (hideScene) {
            for (int record : SCENE_RECORDS) {
                StoreField(Slot(record).kind, 0);
            }
            StoreField(Slot(FX_MESSAGE_WINDOW).level, 0);
        }
        StopSounds(STOP_VOICE);
        ClearMessageHistory();
        g_GameMode = MODE_LOADING;
        g_ActiveEffect = LOADING_ACTIVE_EFFECT;
        g_CommandCounter = 0;
        g_ConfirmKind = CONFIRM_NONE;
        g_DialogReturnMode = 0;
        g_ClickWait = 0;
        ClearOverlay(0, 255);
        g_ResumeScript = 0;
        StoreField(Slot(FX_BACKGROUND).kind, 1);
        Slot(FX_BACKGROUND).id = TITLE_BACKGROUND_PICTURE;
        Slot(FX_PARTS_WAIT) = EffectSlot{};
        // A running kind drops to 1 and a 0 stays 0, so records hidden above are not brought back.
        for (int record : {FX_PICTURE_A, FX_PICTURE_B}) {
            if (LoadField(Slot(record).kind) != 0) {
                StoreField(Slot(record).kind, 1);
            }
        }
        StoreField(g_BacklogView, 0);
        StartFade(Slot(FX_FADE_PICTURE), EFFECT_TITLE_FADE, TITLE_FADE_SPEED);
    }
    StopAmbientChannels();
    StopSounds(STOP_FOR_TITLE);
    g_MovieLoopState = MovieLoopState{};
}

// Takes no account of the mode the box covered: the play records are cleared whatever it was, all
// under one lock.
void ReturnToTitleFromPlay() {
    StateLockGuard lock(g_StateLock);
    g_GameMode = MODE_LOADING;
    g_ActiveEffect = LOADING_ACTIVE_EFFECT;
    g_CommandCounter = 0;
    g_ClickWait = 0;
    ClearOverlay(0, 255);
    StoreField(Slot(FX_BACKGROUND).kind, 1);
    Slot(FX_BACKGROUND).id = TITLE_BACKGROUND_PICTURE;
    StoreField(Slot(FX_MESSAGE_WINDOW).kind, 0);
    StoreField(Slot(FX_MESSAGE_WINDOW).level, 0);
    for (int record : PLAY_KIND_RECORDS) {
        StoreField(Slot(record).kind, 0);
    }
    // These lose their picture ids as well as their kinds, while the background record has just
    // been given the title picture.
    for (int record : PLAY_PICTURE_RECORDS) {
        StoreField(Slot(record).kind, 0);
        Slot(record).id = 0;
    }
    g_MenuObjectsVisible = 0;
    g_EffectParams[TITLE_PARAM_RECORD] = EffectSlot{};
    StoreField(g_BacklogView, 0);
    StartFade(Slot(FX_FADE_PICTURE), EFFECT_TITLE_JUMP, TITLE_FADE_SPEED);
    g_ResumeScript = 0;
    g_CallFrame.inCall = 0;
    StopAmbientChannels();
    StopSounds(STOP_VOICE);
    StopSounds(STOP_FOR_TITLE);
    ClearMessageHistory();
    g_MovieLoopState = MovieLoopState{};
}

void LoadGallerySave() {
    StateLockGuard lock(g_StateLock);
    g_RenderEnabled = 1;
    // The opener's mode and highlight go back before ComposeIntoBackground, so it works from the
    // menu's state and not the box's. The mode changes again to MODE_LOADING further down.
    g_GameMode = g_DialogReturnMode;
    RestoreStrip();
    ComposeIntoBackground();
    ClearSavedStrip();
    // Opening already refused an argument without a menu item; the check is repeated before
    // g_MenuItems is indexed, and a null gives slot 0.
    const int32_t* item = MenuItemWords(g_ConfirmArgument);
    g_PendingLoadSlot = item != nullptr ? g_MenuItems[g_ConfirmArgument].value : 0;
    g_MenuObjectsVisible = 0;
    StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
    g_GameMode = MODE_LOADING;
    g_ActiveEffect = LOADING_ACTIVE_EFFECT;
    g_ClickWait = 0;
    ClearOverlay(0, 0);
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    // Set directly and not through StartFade, so the level starts at 0 even when g_InstantEffects
    // is 1.
    StoreField(fade.level, 0);
    StoreField(fade.kind, EFFECT_LOAD);
    fade.speed = TITLE_FADE_SPEED;
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    g_ConfirmKind = CONFIRM_NONE;
    g_DialogReturnMode = 0;
    ClearMessageHistory();
}

// Tries the path kept by RememberBonusFolder again. The folder is opened before the lock is taken,
// and success closes the box just as No does.
void RetryBonusFolder() {
    if (!OpenExplore(g_BonusFolderPath)) {
        return; // the box stays open and can be answered again
    }
    StateLockGuard lock(g_StateLock);
    CloseBox();
}

void SaveSlotOfScreen() {
    StateLockGuard lock(g_StateLock);
    // The save screen is drawn again under the answer; the save keeps its mode.
    g_GameMode = g_DialogReturnMode;
    // Unlike CloseBox, what follows sets the return mode to 0 instead of the held value and hides
    // the highlight instead of restoring it.
    SaveIntoSlot(g_ConfirmArgument);
    g_ConfirmKind = CONFIRM_NONE;
    g_DialogReturnMode = 0;
    HideStrip();
}

void LoadSlotOfScreen() {
    StateLockGuard lock(g_StateLock);
    StopSounds(STOP_VOICE);
    StopSounds(STOP_FOR_TITLE);
    ResetBacklogView();
    StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
    RestoreStrip();
    g_GameMode = g_DialogReturnMode; // the load starts from the load screen's mode
    LoadFromSlot(g_ConfirmArgument);
    ClearSavedStrip();
    g_ConfirmKind = CONFIRM_NONE;
    g_DialogReturnMode = 0;
    // RestoreStrip may have brought back a lit highlight for the load, so it is hidden once the
    // load call is done.
    HideStrip();
    // Covers every record number from the first body to the last face, so any record numbered
    // between them is hidden too.
    for (int record = FX_CHARA_BODY_0; record <= FX_CHARA_FACE_0 + 2; ++record) {
        StoreField(Slot(record).kind, 0);
    }
}

// The load itself (mode, fade, pending file check) belongs to the save files; the box
// clears the scene state a quick load leaves behind, and closes as No would when there is no
// quick save to load.
void QuickLoad() {
    {
        StateLockGuard lock(g_StateLock);
        // Asked before anything is cleared: on false the scene is still whole, and CloseBox can
        // return to it.
        if (!StartQuickLoad()) {
            CloseBox();
            return;
        }
        StopSounds(STOP_VOICE);
        StopSounds(STOP_FOR_QUICK_LOAD);
        StopAmbientChannels();
        ResetBacklogView();
        g_MenuObjectsVisible = 0;
        HideStrip();
        StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
        ClearSavedStrip();
    }
    g_ResumeScript = 0;
    g_SlideshowRunning = 0;
    StoreField(Slot(FX_SLIDESHOW).kind, 0);
    StoreField(Slot(TITLE_ANIMATIONS_RECORD).kind, 0);
    std::memset(g_RollAnimations, 0, sizeof g_RollAnimations);
    g_ConfirmKind = CONFIRM_NONE;
    g_DialogReturnMode = 0;
}

void AnswerYes() {
    const int32_t kind = g_ConfirmKind;
    // Quitting is the one answer without a click sound.
    if (kind != CONFIRM_QUIT) {
        PlaySoundByKind(SOUND_SYSTEM_2, CLICK_SOUND_ENTRY);
    }
    switch (kind) {
    case CONFIRM_TITLE:
        ReturnToTitle();
        return;
    case CONFIRM_QUIT:
        // Only raises the request and waits 100 ms; the mode stays MODE_CONFIRM.
        g_QuitRequest = 1;
        SleepMs(100);
        return;
    case CONFIRM_GALLERY_SAVE:
        LoadGallerySave();
        return;
    case CONFIRM_TITLE_PLAY:
    case CONFIRM_TITLE_SPECIAL:
        ReturnToTitleFromPlay();
        return;
    case CONFIRM_BONUS_FOLDER:
        RetryBonusFolder();
        return;
    case CONFIRM_SAVE_SLOT:
        SaveSlotOfScreen();
        return;
    case CONFIRM_LOAD_SLOT:
        LoadSlotOfScreen();
        return;
    case CONFIRM_QUICK_LOAD:
        QuickLoad();
        return;
    default:
        return;
    }
}

} // namespace

// CopyArtRect addresses this buffer by g_LayerWidth and g_LayerHeight, so a larger layer needs a
// new call. The art is optional: the result is true without the archive, and with a null
// g_DialogImage the box is just the frozen frame.
bool AllocConfirmBox() {
    StateLockGuard lock(g_StateLock);
    s_ComposeStore.assign(LayerBytes(g_LayerWidth, g_LayerHeight), 0);
    g_ConfirmCompose = s_ComposeStore.data();
    if (g_DialogImage != nullptr && !ResolveDataPath(BACKGROUND_ARCHIVE).empty()) {
        LoadBackgroundPicture(g_DialogImage, 0, CONFIRM_ART_PICTURE);
    }
    return true;
}

// The pointer is cleared along with the store, which makes later opens and draws return false
// instead of using freed memory.
void FreeConfirmBox() {
    StateLockGuard lock(g_StateLock);
    s_ComposeStore.clear();
    s_ComposeStore.shrink_to_fit();
    g_ConfirmCompose = nullptr;
}

// All refusals come before the first change, so false leaves the game as it was: a full-screen
// movie, a box already open, an unknown kind, a gallery save without its menu item, or a missing
// buffer.
bool OpenConfirmBox(int32_t kind, int32_t argument) {
    // A return to the title from play leaves its kind behind: only the mode tells an open box.
    if (g_GameMode == MODE_MOVIE_FULL || g_GameMode == MODE_CONFIRM || !KnownKind(kind)) {
        return false;
    }
    if (kind == CONFIRM_GALLERY_SAVE && MenuItemWords(argument) == nullptr) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    if (g_ConfirmCompose == nullptr || g_FrameBuffer == nullptr) {
        return false;
    }
    // Saved before anything below touches the slot; otherwise CloseBox would restore the box's
    // highlight instead of the opener's.
    SaveStrip();
    StoreField(Strip().level, 0);
    g_ConfirmStoppedMovie = 0;
    if (g_GameMode == MODE_MOVIE && g_MovieFlags != 0) {
        if (g_UseDirect3D != 0) {
            StopTextureMovie();
        } else {
            ReleaseWindowedMovie();
        }
        g_ConfirmStoppedMovie = 1;
        g_MovieFlags = 0;
    }
    if (kind == CONFIRM_BONUS_FOLDER) {
        HideStrip();
    }
    // Swapped after the kind check and before the strip is chosen. AnswerYes treats both kinds
    // alike, so the flag affects only the stored kind and the strip row.
    if (kind == CONFIRM_TITLE_PLAY && g_ConfirmSpecial != 0) {
        kind = CONFIRM_TITLE_SPECIAL;
    }
    // Hover and draw must run while g_GameMode is still the opener's, because the frame copied
    // next is the picture behind the box.
    UpdateHover();
    DrawCurrentMode();
    std::memcpy(g_ConfirmCompose, g_FrameBuffer, ScreenBytes());
    // The panel keeps the frame's full width; the strip sits in the panel.
    CopyArtRect(g_ConfirmCompose, 0, CONFIRM_PANEL_TOP + Dy(), g_LayerWidth, CONFIRM_PANEL_ROWS, 0,
                0, -1);
    // The last digit of the kind picks the strip in the art: a kind of 12 would take strip 2,
    // starting two strip heights below CONFIRM_STRIP_SOURCE_Y. Kinds with the same last digit
    // share a strip.
    const int32_t strip = kind % 10;
    CopyArtRect(g_ConfirmCompose, CONFIRM_STRIP_X + Dx(), CONFIRM_STRIP_Y + Dy(),
                CONFIRM_STRIP_WIDTH, CONFIRM_STRIP_ROWS, 0,
                CONFIRM_STRIP_SOURCE_Y + CONFIRM_STRIP_ROWS * strip, -1);
    g_ConfirmKind = kind;
    // Three steps in a fixed order: hold the old return mode, store the current mode as the return
    // mode, then enter MODE_CONFIRM below. CloseBox undoes them.
    s_HeldDialogReturnMode = g_DialogReturnMode;
    g_DialogReturnMode = g_GameMode;
    g_ConfirmArgument = argument;
    g_GameMode = MODE_CONFIRM;
    StoreField(Strip().level, 0);
    g_ConfirmHover = -1;
    PlaySoundByKind(SOUND_SYSTEM_3, BOX_SOUND_ENTRY);
    // Runs again now that the mode is MODE_CONFIRM, which HoverConfirmBox requires, so a pointer
    // already resting on a button can light it.
    UpdateHover();
    return true;
}

// Starts from the clean composition on each call, so a button lit in the previous frame leaves no
// trace when the highlight moves or goes out.
bool DrawConfirmBox() {
    if (g_ConfirmCompose == nullptr || g_FrameBuffer == nullptr) {
        return false;
    }
    std::memcpy(g_FrameBuffer, g_ConfirmCompose, ScreenBytes());
    const EffectSlot& strip = Strip();
    if (LoadField(strip.kind) != 0) {
        // One row more than p5, in line with OnButton, which counts the bottom edge.
        CopyArtRect(g_FrameBuffer, strip.p0, strip.p1, strip.p4, strip.p5 + 1, strip.p2, strip.p3,
                    255);
    }
    return true;
}

// True means the box was open, even with the pointer beside both buttons; false means another mode
// is active.
bool HoverConfirmBox(int32_t x, int32_t y) {
    if (g_GameMode != MODE_CONFIRM) {
        return false;
    }
    int32_t lit = -1;
    if (OnButton(CONFIRM_YES_X, x, y)) {
        lit = 0;
    } else if (OnButton(CONFIRM_NO_X, x, y)) {
        lit = 1;
    }
    if (lit < 0) {
        // Forgetting the button makes the hover sound play again when the pointer comes back to
        // it.
        g_ConfirmHover = -1;
        HideStrip();
        return true;
    }
    {
        StateLockGuard lock(g_StateLock);
        EffectSlot& strip = Strip();
        SetSlotRect(strip, (lit == 0 ? CONFIRM_YES_X : CONFIRM_NO_X) + Dx(),
                    CONFIRM_BUTTON_Y + Dy(), lit == 0 ? 0 : CONFIRM_NO_SOURCE_X,
                    CONFIRM_LIT_SOURCE_Y, CONFIRM_BUTTON_WIDTH, CONFIRM_BUTTON_HEIGHT);
        // Set after the rectangle, so a strip that was hidden does not appear at its old place.
        StoreField(strip.kind, 1);
    }
    // Repeated moves over one button stay silent; only a change of button plays the sound.
    if (g_ConfirmHover != lit) {
        PlaySoundByKind(SOUND_SYSTEM_1, HOVER_SOUND_ENTRY);
        g_ConfirmHover = lit;
    }
    return true;
}

bool AnswerConfirmBoxNo() {
    if (g_GameMode != MODE_CONFIRM) {
        return false;
    }
    // CloseBox takes no lock itself, so its callers hold it, as here.
    StateLockGuard lock(g_StateLock);
    PlaySoundByKind(SOUND_SYSTEM_2, CLICK_SOUND_ENTRY);
    CloseBox();
    return true;
}

// A click beside the buttons returns false and leaves the box open. Yes returns true even if its
// action did not succeed, such as a bonus folder that still fails to open.
bool ClickConfirmBox(int32_t x, int32_t y) {
    if (g_GameMode != MODE_CONFIRM) {
        return false;
    }
    if (OnButton(CONFIRM_NO_X, x, y)) {
        return AnswerConfirmBoxNo();
    }
    if (OnButton(CONFIRM_YES_X, x, y)) {
        AnswerYes();
        return true;
    }
    return false;
}

// 0 is Yes, as in g_ConfirmHover; any other value goes to No.
void MoveCursorToConfirmButton(int32_t which) {
    // The pointer warps onto the button (through the wide screen's mapping when it is on).
    WarpPointerToGame((which == 0 ? CONFIRM_YES_POINT_X : CONFIRM_NO_POINT_X) + Dx(),
                      CONFIRM_POINT_Y + Dy());
}

// Read only while a box opens with CONFIRM_TITLE_PLAY, so a change does not alter a box already on
// screen.
void SetConfirmSpecialFlag(int32_t flag) {
    g_ConfirmSpecial = flag != 0 ? 1 : 0;
}

// Call this before opening a CONFIRM_BONUS_FOLDER box: Yes opens whatever path is held here, which
// is an empty string until the first call.
void RememberBonusFolder(const char* path) {
    CopyStringBounded(g_BonusFolderPath, sizeof g_BonusFolderPath, path);
}

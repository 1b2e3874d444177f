/*
 * Brings the game up, turns its message loop and takes everything down again; the two resets that
 * scripts also call live here too. HanamiMain settles the folder, loads the script data, takes the
 * instance lock, makes the window and the engine, then loops until g_QuitRequest is no longer 0.
 * The loading and window stages answer GO_ON or the exit code that ends the run. State shared with
 * the rest of the engine is changed under g_StateLock in the resets and in most of the shut-down.
 */
#include "shell/startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "input/hover.h"
#include "input/keyboard.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "movie/texture_movie.h"
#include "movie/windowed_movie.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/present.h"
#include "platform/random.h"
#include "platform/window.h"
#include "render/animation.h"
#include "render/chara_layers.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/present3d.h"
#include "resources/engine_pictures.h"
#include "save/settings.h"
#include "screens/menu_records.h"
#include "screens/option_screen.h"
#include "screens/save_screens.h"
#include "script/script.h"
#include "shell/display.h"
#include "shell/explore.h"
#include "shell/frame_loop.h"
#include "shell/game_state.h"
#include "shell/keyboard_hook.h"
#include "shell/system_ini.h"
#include "shell/window_commands.h"
#include "shell/window_proc.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sound/sound_dialogs.h"
#include "text/full_log.h"
#include "text/glyph_font.h"
#include "text/message_records.h"
#include "text/name_plate.h"

namespace {

constexpr int EXIT_DATA_MISSING = 1;
constexpr int EXIT_ALREADY_RUNNING = -1;
// Lies outside the real exit codes (-1, 0 and 1), so StartUpWindow can answer 0 for a failed
// InitEngine and still stop the start-up.
constexpr int GO_ON = START_UP_CONTINUE;

// True only after InstanceAcquire has succeeded, so a refused second start never releases a lock
// it does not hold.
bool s_InstanceHeld = false;

// Fits a start that stopped halfway as well as a normal end: the window and the lock are each
// tested before they are given up. Presentation ends before the window it draws into is destroyed.
void CloseWindowAndLock() {
    if (WindowExists()) {
        PresentShutdown();
        WindowDestroy();
    }
    g_MainWindow = 0;
    if (s_InstanceHeld) {
        InstanceRelease();
        s_InstanceHeld = false;
    }
}

// Effect records that the resets clear besides the full tables.
constexpr int FX_PARTS_WAIT_RECORD = FX_PARTS_WAIT;
constexpr int FX_RESET_KINDS[] = {FX_SKIP_INDICATOR, 28, 29};

void ClearEffectRecord(int record) {
    g_EffectSlots[record] = EffectSlot{};
}

// Steps shared by both resets: the hover highlight, the voice of the current message, the
// play-state block, the menu and animation tables and the movie-scene state.
void ResetPlayState(bool keepSelectPlay) {
    StoreField(g_EffectSlots[FX_HOVER].kind, 0);
    // The partial reset does not call ClearMessageHistory, so there these two fields are all that
    // is cleared here of the current message's record.
    g_MessageHistory[0].voiceIndex = 0;
    g_MessageHistory[0].voiceCharacter = 0;

    g_ReturnMode = 0;
    g_MessageIndex = 0;
    g_Speaker = 0;
    g_ButtonLabelIndex = 0;
    g_OptionsSavedMode = 0;
    g_OptionsSavedResume = 0;
    g_OptionsSavedEffect = 0;
    g_OptionsSavedBacklogView = 0;
    g_ChoiceCursor = 0;
    std::memset(g_MoviePath, 0, sizeof g_MoviePath);

    ClearMenuTables();
    ClearAnimationSlots();
    g_ModeFlagButton = EffectSlot{};
    std::memset(RandomSequence, 0, sizeof RandomSequence);
    g_MovieLoopState = MovieLoopState{};
    // The full reset passes false and loses this state; the partial one passes true and keeps it.
    if (!keepSelectPlay) {
        g_SelectPlay = SelectPlayState{};
    }
    g_FakeSavePoint = FakeSavePoint{};
}

void ResetModeState() {
    g_ClickWait = 0;
    g_SaveMenuClosed = 0;
    g_GameMode = MODE_BUSY;
    g_ActiveEffect = 0;
}

} // namespace

bool CheckStartLocation() {
    return true;
}

// The lock is taken here because ResetPlayState and ResetModeState change shared state without
// taking it themselves. g_ResumeScript becomes 1, so a script that called for the reset goes on
// afterwards.
bool ResetGameState() {
    StateLockGuard lock(g_StateLock);
    std::memset(g_GameFlags, 0, sizeof g_GameFlags);
    std::memset(g_Counters, 0, sizeof g_Counters);
    g_AutoMode = 0;
    g_SkipMode = 0;
    g_ResumeScript = 1;
    ResetPlayState(false);
    CloseSequence();
    ClearEffectRecord(FX_PARTS_WAIT_RECORD);
    ClearMessageHistory();
    ResetModeState();
    for (int record : FX_RESET_KINDS) {
        StoreField(g_EffectSlots[record].kind, 0);
    }
    ForgetBackgroundPicture();
    return true;
}

// Unlike the full reset, leaves the game flags, the counters, and the auto and skip modes as they
// are, and neither closes the sequence nor forgets the background.
bool ResetGameStatePartial() {
    StateLockGuard lock(g_StateLock);
    g_ResumeScript = 1;
    ResetPlayState(true);
    ClearEffectRecord(FX_PARTS_WAIT_RECORD);
    ResetModeState();
    return true;
}

bool InitEngine() {
    if (!CheckStartLocation()) {
        return false;
    }
    ReadDesktopSize();
    // g_StateLock exists for the whole process; nothing holds it yet.
    for (EffectSlot& slot : g_EffectSlots) {
        slot = EffectSlot{};
    }
    for (ButtonLabel& label : g_ButtonLabels) {
        label = ButtonLabel{};
    }
    if (!IsDataDirectory("data")) {
        CreateDataDirectory("data");
    }
    if (!InitSound()) {
        return false;
    }
    // Whatever the files cannot give takes its default.
    ReadSettingsFiles();
    CreateLayerBuffers();
    CreateGlyphFont();
    ResetGameState();
    RecordOtherWindows();
    CreateDirect3D(g_ScreenWidth, g_ScreenHeight, true);
    if (g_FullScreen) {
        WindowShow(false);
        EnterFullScreen();
    }
    g_UseDirect3D = 1;
    WriteSettingsFiles();
    SetEngineCursor();
    WindowShow(false);
    g_RenderEnabled = 1;
    g_SoundDialogClosed = 1;
    g_NameAtlasLoaded = 0;
    g_SkipForbidden = 0;
    g_SystemLock = 0;
    std::memset(RandomSequence, 0, sizeof RandomSequence);
    g_WindowOption = 0;
    return true;
}

// The inner block limits the lock: the full log and Direct3D are released only after it has been
// given up. Ambient channels are stopped while the sound system still exists.
bool ShutdownEngine() {
    {
        StateLockGuard lock(g_StateLock);
        CloseSequence();
        FreeSaveSystem();
        if (SequenceMode & SEQUENCE_LOOPED) {
            SequenceMode &= ~SEQUENCE_LOOPED;
        }
        for (int channel = 0; channel < AMBIENT_CHANNEL_COUNT; ++channel) {
            StopAmbientChannel(channel);
        }
        ShutdownSound();
        WriteSettingsFiles();
        DestroyLayerBuffers();
        FreeNamePlate();
        DestroyCharaLayers();
        DestroyGlyphFont();
    }
    FreeFullLog();
    ReleaseDirect3D();
    return true;
}

void ApplyWorkingFolderRule(const char* argv0) {
    // Keeps the pointer, not a copy, so the string must outlive every use of GetInstance; main's
    // argv does. A null argv0 becomes an empty string.
    g_Instance = argv0 ? argv0 : "";
    // Started from elsewhere (a shortcut, another folder): the data lies beside the program.
    if (ResolveDataPath("System.ini").empty()) {
        const std::string folder = ProgramFolder();
        // The path code learns of the new folder only when the change succeeded, so the two cannot
        // disagree.
        if (!folder.empty() && ChangeCurrentFolder(folder)) {
            PathsSetGameFolder(folder);
        }
    }
}

// Runs before the lock and the window are taken, so a failure here has neither to give back.
int LoadStartUpData() {
    if (!LoadScriptImages()) {
        return EXIT_DATA_MISSING;
    }
    if (!ReadSystemIni()) {
        return EXIT_DATA_MISSING;
    }
    // A request left standing would end the loop before its first turn.
    g_QuitRequest = 0;
    return GO_ON;
}

int StartUpWindow() {
    // The window's icon (put on the window as it is created) and the pointer's picture.
    SetEngineIcon();
    SetEngineCursor();
    // The class name serves as the instance's name too, and, converted to UTF-8, as the name given
    // to the window.
    if (!InstanceAcquire(g_WindowClassName)) {
        ShowMessageBox("既に起動しています。", "警告", MSGBOX_OK);
        return EXIT_ALREADY_RUNNING;
    }
    // Noted before the window is made, so that AbandonStartUp can give the lock back even if
    // WindowCreate fails.
    s_InstanceHeld = true;
    if (!WindowCreate(Cp932ToUtf8(g_WindowClassName), g_ScreenWidth, g_ScreenHeight)) {
        std::fprintf(stderr, "hanami: the game window could not be created\n");
        return EXIT_DATA_MISSING;
    }
    g_MainWindow = 1;
    // Centred on the desktop; the window system adds its own frame.
    int desktopW = 0;
    int desktopH = 0;
    WindowDesktopSize(&desktopW, &desktopH);
    // On a 1920 x 1080 desktop an 800 x 600 window gets left 960 - 400 = 560 and top 540 - 300 =
    // 240.
    g_WindowRect = {desktopW / 2 - g_ScreenWidth / 2, desktopH / 2 - g_ScreenHeight / 2,
                    g_ScreenWidth, g_ScreenHeight};
    g_EnterArmed = 1;
    UpdateHover();
    if (!InitEngine()) {
        return 0;
    }
    return GO_ON;
}

void StartUpAfterInit() {
    SRand(CalendarTime());
    ProbeCpu();
    g_RenderEnabled = 1;
    InstallKeyboardHook();
}

LoopTurn RunMessageLoopTurn() {
    LoopTurn turn = LOOP_IDLE;
    WindowEvent ev;
    // One event is taken per turn, and a frame runs only when none is waiting.
    if (WindowPollEvent(&ev)) {
        MainWindowProc(ev);
        turn = LOOP_EVENT;
    } else if (g_FrameEnabled == 1) {
        RunFrame();
        turn = LOOP_FRAME;
    } else {
        // Without this pause the loop would spin at full processor load while frames are off.
        SleepMs(1);
    }
    PresentFrameDirect3D();
    return turn;
}

// The order matters: the keyboard filter goes first, while the window still exists, and the window
// goes last, after the engine has released Direct3D.
int ShutDownAfterLoop() {
    RemoveKeyboardHook();
    FreeScriptImages();
    ShutdownEngine();
    FreeOptionExImage();
    ReleaseWindowedMovie();
    CloseWindowAndLock();
    return 0;
}

void AbandonStartUp() {
    CloseWindowAndLock();
}

int HanamiMain(const char* argv0) {
    if (!WindowDisplayAvailable()) {
        std::fprintf(stderr, "hanami: no display available (set DISPLAY or run under Xvfb)\n");
        return 1;
    }
    ApplyWorkingFolderRule(argv0);
    int code = LoadStartUpData();
    if (code != GO_ON) {
        return code;
    }
    code = StartUpWindow();
    if (code != GO_ON) {
        return code;
    }
    StartUpAfterInit();
    // The request is tested between turns only, so the turn that raises it still finishes and
    // presents its picture.
    while (g_QuitRequest == 0) {
        RunMessageLoopTurn();
    }
    return ShutDownAfterLoop();
}

uint8_t GetMainWindow() {
    return g_MainWindow;
}
const char* GetInstance() {
    return g_Instance;
}
int32_t GetScreenWidth() {
    return g_ScreenWidth;
}
int32_t GetScreenHeight() {
    return g_ScreenHeight;
}

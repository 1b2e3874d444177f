#pragma once
// Game modes, the state globals that every subsystem shares, and the one engine lock.
#include <atomic>
#include <cstdint>
#include <mutex>

enum GameMode : int32_t {
    MODE_MESSAGE = 0,
    MODE_REPLAY = 1,
    MODE_MENU = 2,
    MODE_MENU_ALT = 3,
    MODE_GALLERY_MENU = 4,
    MODE_WINDOW_HIDDEN = 5,
    MODE_BACKLOG = 6,
    MODE_BUSY = 7,
    MODE_LOADING = 8,
    MODE_CHOICE_2 = 9,
    MODE_CHOICE_3 = 10,
    MODE_CHOICE_4 = 11,
    MODE_PICTURE_MESSAGE = 12,
    MODE_PICTURE_MESSAGE_ALT = 13,
    MODE_FLAG_MENU = 14,
    MODE_COUNTER_MENU = 15,
    MODE_FLAG_MENU_ALT = 16,
    MODE_UNLOCK_MENU = 17,
    MODE_MENU_CHOSEN = 19,
    MODE_MENU_FADE = 20,
    MODE_CHOICE_SLIDE = 21,
    MODE_MESSAGE_PLAIN = 22,
    MODE_VIEW = 23,
    MODE_CLICK_WAIT = 24,
    MODE_MOVIE = 25,
    MODE_TIMED_WAIT = 27,
    MODE_CHOICE_1 = 28,
    MODE_CHOICE_1B = 29,
    MODE_ICON_MENU = 30,
    MODE_ICON_MENU_CHOSEN = 31,
    MODE_ICON_MENU_CANCEL = 32,
    MODE_CHOICE_2B = 33,
    MODE_CHOICE_3B = 34,
    MODE_CHOICE_4B = 35,
    MODE_TEMP_MOVIE = 40,
    MODE_TEMP_MOVIE_ALT = 41,
    MODE_PARTS_EFFECT = 43,
    MODE_OPTIONS = 50,
    MODE_SAVE = 51,
    MODE_LOAD = 52,
    MODE_MOVIE_FULL = 53,
    MODE_CHART_OPENING = 54,
    MODE_CHART = 55,
    MODE_CHART_ALT = 56,
    MODE_CHART_FADE = 58,
    MODE_CHART_VIEW = 59,
    MODE_FULL_LOG = 60,
    MODE_AREA_SCREEN = 61,
    MODE_AREA_SCREEN_ALT = 62,
    MODE_SELECT_WINDOW = 63,
    MODE_CUSTOM_MENU = 64,
    MODE_RCHART_OPENING = 65,
    MODE_RCHART_ANIMATING = 66,
    MODE_RCHART = 67,
    MODE_RCHART_CLOSING = 68,
    MODE_CONFIRM = 70,
};

// The engine lock: recursive; the render thread holds it for a whole compose.
extern std::recursive_mutex g_StateLock;
using StateLockGuard = std::lock_guard<std::recursive_mutex>;

// Mode and flow (written on the main thread; the flags below are read by other threads too).
extern int32_t g_GameMode;
extern int32_t g_ReturnMode;
extern int32_t g_DialogReturnMode;
extern std::atomic<uint8_t> g_ResumeScript;
extern std::atomic<int32_t> g_ClickWait;
extern int32_t g_ActiveEffect;
extern std::atomic<uint8_t> g_AutoMode;
extern uint8_t g_SkipMode;
extern uint8_t g_SkipReadOnly;
extern int32_t g_InstantEffects;
extern uint8_t g_SystemLock;
extern std::atomic<int32_t> g_QuitRequest;
extern std::atomic<int32_t> g_FrameEnabled;
extern std::atomic<uint8_t> g_RenderEnabled;
extern uint8_t g_UseDirect3D;

constexpr int READ_FLAG_SCRIPTS = 512;
constexpr int READ_FLAG_MESSAGES = 1024;
extern uint8_t g_ReadFlags[READ_FLAG_SCRIPTS][READ_FLAG_MESSAGES];

// Display.
extern int32_t g_ScreenWidth;
extern int32_t g_ScreenHeight;
extern uint8_t g_FullScreen;
extern uint8_t g_WideScreen;

// ---- Process and window (set at start-up) ----

// The game window: 1 once it has been created (there is only ever one).
extern uint8_t g_MainWindow;
// The program file the process was started from.
extern const char* g_Instance;
// Centred placement of the windowed-mode window (outer size), kept for leaving full screen.
struct WindowRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
extern WindowRect g_WindowRect;

// ---- Play state shared by the script, the screens and the frame tick ----

// Script options and switches of the system commands.
extern uint8_t g_SkipForbidden;
extern int32_t g_SaveMenuClosed;
extern uint8_t g_WindowOption;

// Labels of the picture-message buttons: {label, state}, saved with a game.
struct ButtonLabel {
    int32_t label;
    uint8_t state;
};
constexpr int BUTTON_LABEL_COUNT = 8;
extern ButtonLabel g_ButtonLabels[BUTTON_LABEL_COUNT];

// Answer timer of a timed choice: bit 0 running, 2 expired; the start, the limit and the
// marker speed in milliseconds; the blink phase of the expired marker.
extern int32_t g_ChoiceTimer;
extern uint32_t g_ChoiceTimeStart;
extern int32_t g_ChoiceTimeLimit;
extern int32_t g_ChoiceTimeStep;
extern int32_t g_ChoiceBlinkPhase;
// The answer under the pointer, -1 none.
extern int32_t g_ChoiceCursor;

// Whether the current message (g_ScriptNumber, g_MessageIndex) has been read.
bool IsCurrentMessageRead();

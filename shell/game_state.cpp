/*
 * Holds the start-up values of the state that the frame loop, display switching and keyboard
 * filter share, and looks up whether the current message is read.
 */
#include "shell/game_state.h"

#include "script/script.h"
#include "text/message_records.h"

std::recursive_mutex g_StateLock;

int32_t g_GameMode = MODE_BUSY;
int32_t g_ReturnMode = 0;
int32_t g_DialogReturnMode = 0;
// Starts at 1 because StepScript returns without running a command while this is 0.
std::atomic<uint8_t> g_ResumeScript{1};
std::atomic<int32_t> g_ClickWait{0};
int32_t g_ActiveEffect = 0;
std::atomic<uint8_t> g_AutoMode{0};
uint8_t g_SkipMode = 0;
uint8_t g_SkipReadOnly = 0;
int32_t g_InstantEffects = 0;
uint8_t g_SystemLock = 0;
std::atomic<int32_t> g_QuitRequest{0};
std::atomic<int32_t> g_FrameEnabled{1};
std::atomic<uint8_t> g_RenderEnabled{0};
uint8_t g_UseDirect3D = 0;

uint8_t g_ReadFlags[READ_FLAG_SCRIPTS][READ_FLAG_MESSAGES];

int32_t g_ScreenWidth = 800;
int32_t g_ScreenHeight = 600;
uint8_t g_FullScreen = 0;
uint8_t g_WideScreen = 0;

uint8_t g_MainWindow = 0;
const char* g_Instance = "";
WindowRect g_WindowRect{};

uint8_t g_SkipForbidden = 0;
int32_t g_SaveMenuClosed = 0;
uint8_t g_WindowOption = 0;
ButtonLabel g_ButtonLabels[BUTTON_LABEL_COUNT];

int32_t g_ChoiceTimer = 0;
uint32_t g_ChoiceTimeStart = 0;
// With a negative limit TickChoiceTimer never times the choice out; otherwise the elapsed
// milliseconds must exceed it.
int32_t g_ChoiceTimeLimit = 0;
int32_t g_ChoiceTimeStep = 0;
int32_t g_ChoiceBlinkPhase = 0;
int32_t g_ChoiceCursor = 0;

bool IsCurrentMessageRead() {
    return IsMessageRead(g_ScriptNumber, g_MessageIndex);
}

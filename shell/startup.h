#pragma once
// Process start-up and shut-down, and the two game-state resets.
#include <cstdint>

// The whole run of the game program: start-up, the message loop, shut-down. Returns the
// process exit code: 1 when the script files or "System.ini" cannot be read, -1 when another
// instance runs, 0 otherwise. argv0 is the program file as it was started.
int HanamiMain(const char* argv0);

// The pieces HanamiMain runs, for the headless player and tests. Each returns
// START_UP_CONTINUE to go on, else the exit code.
constexpr int START_UP_CONTINUE = 1000;
// "System.ini" not in the game folder: the program's folder becomes the current one.
void ApplyWorkingFolderRule(const char* argv0);
// The script images and "System.ini".
int LoadStartUpData();
// The single-instance refusal, the window and InitEngine.
int StartUpWindow();
// After InitEngine: the random seed, the processor probe, rendering on, the keyboard hook.
void StartUpAfterInit();
// One turn of the message loop: a waiting event is handled, else a frame runs (or the
// thread sleeps 1 ms while frames are off). The newest rendered frame is shown either way.
enum LoopTurn { LOOP_EVENT, LOOP_FRAME, LOOP_IDLE };
LoopTurn RunMessageLoopTurn();
// Everything after the loop; returns the exit code (0).
int ShutDownAfterLoop();
// After a failed start-up: closes the window and gives up the instance lock if held.
void AbandonStartUp();

bool InitEngine();
bool ShutdownEngine();
bool ResetGameState();
bool ResetGameStatePartial();
// The program must not run from the installation disc.
bool CheckStartLocation();

uint8_t GetMainWindow();
const char* GetInstance();
int32_t GetScreenWidth();
int32_t GetScreenHeight();

#pragma once
// One frame of the main thread: the game tick, the script step (or the Ctrl fast skip) and
// the sleep that keeps frames on a 33 ms grid.
#include <cstdint>

constexpr uint32_t FRAME_INTERVAL_MS = 33;

bool RunFrame();
// False when the tick ended early (a screen that freezes the rest of the frame).
bool TickGame();
bool StepScript();

// The interpreter steps the frame driver calls; tests substitute scripted results.
using ScriptStepFn = int32_t (*)(int32_t);
using SkipStepFn = int32_t (*)();
extern ScriptStepFn g_ScriptStep;
extern SkipStepFn g_SkipStep;

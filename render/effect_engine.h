#pragma once
// The effect engine: advances the active effect record by elapsed time.
#include <cstdint>

// Steps the active effect. 2 when the frame tick must stop after it.
int32_t UpdateEffect();
// Brings every running effect to its end state at once (skip, instant effects, clicks).
bool CompleteEffectOnSkip();
// The free-sprite fade (g_ActiveEffect 100).
bool UpdateFreeSpriteFade();

#pragma once
// The clock of timed effects: levels raised by elapsed time at a speed, and time stamps
// compared so that the 32-bit millisecond clock may wrap in between.
#include <cstdint>

// Elapsed time that g_EffectStartTime 0 stands for: large enough that any positive speed
// ends a timed level on the next step.
constexpr int64_t EFFECT_ELAPSED_AT_ONCE = INT32_MAX;

// Milliseconds from a 32-bit time stamp to now, counted modulo 2^32 so a wrap of the clock
// between the two does not make the time run backwards.
int64_t ElapsedSince(uint32_t now, uint32_t start);
// Milliseconds since g_EffectStartTime; its 0 means "finish at once".
int64_t EffectElapsed(uint32_t now);
// True once now has reached the deadline (both 32-bit time stamps, wrap-safe).
bool DeadlineReached(uint32_t now, uint32_t deadline);

// elapsed x speed / 10000 in single precision, truncated toward zero; a product beyond the
// int32 range is held at its end instead of overflowing.
int32_t TimedLevel(int64_t elapsed, int32_t speed);
// The level of the active effect at this moment for a speed: TimedLevel of EffectElapsed.
int32_t EffectLevelUp(int32_t speed);

/*
 * Turns elapsed clock time into effect levels: EffectLevelUp reads the clock, EffectElapsed
 * measures from the shared start time, and TimedLevel scales the result by a speed.
 */
#include "render/effect_timing.h"

#include "platform/clock.h"
#include "render/effects.h"

int64_t ElapsedSince(uint32_t now, uint32_t start) {
    return static_cast<int64_t>(static_cast<uint32_t>(now - start));
}

int64_t EffectElapsed(uint32_t now) {
    if (g_EffectStartTime == 0) {
        return EFFECT_ELAPSED_AT_ONCE;
    }
    return ElapsedSince(now, static_cast<uint32_t>(g_EffectStartTime));
}

bool DeadlineReached(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(deadline - now) <= 0;
}

int32_t TimedLevel(int64_t elapsed, int32_t speed) {
    // The product is formed at extended precision and rounded once to single precision.
    const float f = static_cast<float>(static_cast<double>(speed) / 10000.0);
    // 1000 ms at speed 2800 give 280.
    const float p = static_cast<float>(static_cast<long double>(elapsed) * f);
    // INT32_MAX has no exact float, so the test uses 2^31; casting a larger product would be
    // undefined.
    if (p >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (p < -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(p);
}

int32_t EffectLevelUp(int32_t speed) {
    return TimedLevel(EffectElapsed(TimeGetTime()), speed);
}

/*
 * Holds the effect records and their timing state, zero at start.
 */
#include "render/effects.h"

EffectSlot g_EffectSlots[EFFECT_SLOT_COUNT];
EffectSlot g_ModeFlagButton;
EffectSlot g_EffectParams[EFFECT_PARAM_COUNT];
int64_t g_EffectStartTime = 0;
int32_t g_WipeDirection = 0;

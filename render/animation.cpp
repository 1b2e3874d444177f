// Stand-in: the five animation slots and the parts animations will step their frames here.
#include "render/animation.h"

#include <cstring>

AnimationSlot g_AnimationSlots[ANIMATION_SLOT_COUNT] = {};
PartsAnimationCounters g_PartsAnimationCounters[PARTS_ANIMATION_COUNT] = {};

bool StepAnimationSlots() {
    return true;
}
void ClearAnimationSlots() {
    std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
}
bool StepPartsAnimation(EffectSlot&, int32_t, uint8_t*, uint8_t*) {
    return true;
}
bool SetPartsAnimationFrame(int32_t, const int32_t*) {
    return true;
}

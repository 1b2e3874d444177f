// Stand-in: the five animation slots and the parts animations will step their frames here.
#include "render/animation.h"

bool StepAnimationSlots() {
    return true;
}
void ClearAnimationSlots() {}
bool StepPartsAnimation(EffectSlot&, int32_t, uint8_t*, uint8_t*) {
    return true;
}

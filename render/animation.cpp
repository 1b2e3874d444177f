// Stand-in: the five animation slots will step their frames here.
#include "render/animation.h"

bool StepAnimationSlots() {
    return true;
}
void ClearAnimationSlots() {}

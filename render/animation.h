#pragma once
// Animation slots and parts animations.
#include <cstdint>

struct EffectSlot;

bool StepAnimationSlots();
// Empties the five animation slots (new game, reset).
void ClearAnimationSlots();
// One step of the parts animation of definition `slot` in its draw record, drawn into the
// picture and mask buffers.
bool StepPartsAnimation(EffectSlot& record, int32_t slot, uint8_t* picture, uint8_t* mask);

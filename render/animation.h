#pragma once
// Animation slots and parts animations.
bool StepAnimationSlots();
// Empties the five animation slots (new game, reset).
void ClearAnimationSlots();

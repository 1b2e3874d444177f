#pragma once
// The choice panel and its animation, drawn after the menu pages.
#include <cstdint>

// The answers of a choice mode (1 to 4), 0 for any other mode.
int32_t ChoiceAnswerCount(int32_t mode);
// True in the modes that draw the choice panel.
bool IsChoiceLayerMode(int32_t mode);
bool DrawChoiceLayers();
// The remaining count for which the countdown tick last played (30 at the start).
extern int32_t g_AnnouncedCountdown;
void SetChoiceBlinkStep(int32_t count);
// Once a frame: the time bar counts down in the counting modes, and the pause after a
// time-out leads into the slide-out.
int32_t TickChoiceBlink();
// The time of a timed choice ran out: the branch of no answer is taken. False (nothing done)
// outside a choice mode.
bool TimeOutChoice();

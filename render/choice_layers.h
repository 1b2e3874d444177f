#pragma once
// The choice panel and its animation, drawn after the menu pages.
bool DrawChoiceLayers();
#include <cstdint>
// The remaining count for which the countdown tick last played (30 at the start).
extern int32_t g_AnnouncedCountdown;
void SetChoiceBlinkStep(int32_t count);

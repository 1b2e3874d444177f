// Stand-in: the choice panel, its answers and its time bar will be drawn here.
#include "render/choice_layers.h"

bool DrawChoiceLayers() {
    return true;
}

int32_t g_AnnouncedCountdown = 30;

void SetChoiceBlinkStep(int32_t count) {
    g_AnnouncedCountdown = count;
}

// Stand-in: the RChart screen will drop its objects in and fade them out here.
#include "screens/rchart.h"

bool TickRChartFade() {
    return true;
}
bool DrawRChart() {
    return true;
}
bool ClickRChart(int32_t, int32_t) {
    return false;
}
// Stand-in: the section's objects will be read here, and the intro stepped.
bool LoadRChart(int32_t) {
    return true;
}
void StepRChartIntro() {}

// Stand-in: the chart screen will draw the story chart and jump to its entries here.
#include "screens/chart.h"

bool DrawChartScreen() {
    return true;
}
bool ClickChartScreen(int32_t, int32_t, int32_t) {
    return false;
}
bool ClickChartExit(int32_t, int32_t, int32_t) {
    return false;
}
bool LoadChartScreen(int32_t) {
    return true;
}
bool RedrawChartScreen() {
    return true;
}

#pragma once
// The chart screen.
#include <cstdint>

// Reads the chart of `chart` from the screen description.
bool LoadChartScreen(int32_t chart);
bool DrawChartScreen();
// A left click on the chart; `full` is 1 on the full chart, 0 on the other page.
bool ClickChartScreen(int32_t x, int32_t y, int32_t full);
// A left click while a chart entry is being viewed.
bool ClickChartExit(int32_t x, int32_t y, int32_t flag);
// Draws the chart into the background picture (the title fade then starts from it).
bool RedrawChartScreen();

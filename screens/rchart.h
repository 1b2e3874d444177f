#pragma once
// The RChart screen.
#include <cstdint>

bool TickRChartFade();
bool DrawRChart();
bool ClickRChart(int32_t x, int32_t y);

#pragma once
// The RChart screen.
#include <cstdint>

bool TickRChartFade();
bool DrawRChart();
bool ClickRChart(int32_t x, int32_t y);
// Reads the RChart of a section of the screen description; one step of its intro.
bool LoadRChart(int32_t section);
void StepRChartIntro();

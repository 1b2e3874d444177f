#pragma once
// The RChart screen.
bool TickRChartFade();

#pragma once
// The speaker's name plate.
#include <cstdint>

// 1 once the name atlas has been loaded.
extern uint8_t g_NameAtlasLoaded;

bool FreeNamePlate();

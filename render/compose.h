#pragma once
// Frame composition on the render thread.
#include <cstdint>

// Draws the first n menu objects into the background for good (end of a parts effect).
bool BakePartsIntoBackground(int32_t count);

#pragma once
// Hover dispatch: the pointer is polled once a frame and the buttons act at that point.
#include <cstdint>

extern int32_t g_PointerX;
extern int32_t g_PointerY;

bool UpdateHover();

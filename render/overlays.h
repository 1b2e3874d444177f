#pragma once
// Overlays and timed screen updates that run beside the active effect, once a frame: the
// pending character body and face changes (records 46 and 47).
#include <cstdint>

bool UpdateOverlays();
// Called each time the slideshow starts loading a picture: its number and its index in the
// set (the headless player traces it).
extern void (*g_SlideshowTraceHook)(int32_t picture, int32_t index);

#pragma once
// Overlays and timed screen updates that run beside the active effect, once a frame: the
// pending character body and face changes (records 46 and 47).
bool UpdateOverlays();

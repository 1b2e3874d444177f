#pragma once
// Overlays and timed screen updates (slideshow, window fades, sprite moves).
bool UpdateOverlays();

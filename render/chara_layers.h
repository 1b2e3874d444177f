#pragma once
// Character layers with blinking and lip movement.
bool PickCharaBlinkDelay();
bool DestroyCharaLayers();
// Draws the three character layers; false while the character mode is off (the compositor
// then draws the draw slots).
bool DrawCharaLayers();

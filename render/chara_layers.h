#pragma once
// Character layers with blinking and lip movement.
bool PickCharaBlinkDelay();
bool DestroyCharaLayers();

// Stand-in: the character layers will time blinks and lip movement and own their buffers.
#include "render/chara_layers.h"

bool PickCharaBlinkDelay() {
    return true;
}
bool DestroyCharaLayers() {
    return true;
}
bool DrawCharaLayers() {
    return false;
}

// Stand-in: the effect engine will raise effect levels by elapsed time and resume the script.
#include "render/effect_engine.h"

int32_t UpdateEffect() {
    return 0;
}
bool CompleteEffectOnSkip() {
    return true;
}
bool UpdateFreeSpriteFade() {
    return true;
}

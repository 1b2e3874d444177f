// Stand-in: name plates will be drawn from the name atlas or the name archive, and the
// window opacity kept, here.
#include "text/name_plate.h"

uint8_t g_NameAtlasLoaded = 0;

bool FreeNamePlate() {
    return true;
}
bool LoadNamePlateName(int32_t, bool) {
    return false;
}
bool DrawNamePlate(uint8_t*, int32_t) {
    return true;
}
// Until the window colour lands the window is opaque.
int32_t GetWindowAlpha() {
    return 255;
}
bool SetWindowColor(int32_t, int32_t, int32_t, int32_t) {
    return true;
}

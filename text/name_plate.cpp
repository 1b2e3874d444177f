// Stand-in: name plates will be drawn from the name atlas or the name archive here.
#include "text/name_plate.h"

uint8_t g_NameAtlasLoaded = 0;

bool FreeNamePlate() {
    return true;
}

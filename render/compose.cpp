// Stand-in: composition will draw the message view and bake finished parts effects here.
#include "render/compose.h"

bool BakePartsIntoBackground(int32_t) {
    return true;
}

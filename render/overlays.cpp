// Stand-in: the overlays will run the slideshow, window fades and sprite moves each frame.
#include "render/overlays.h"

bool UpdateOverlays() {
    return true;
}

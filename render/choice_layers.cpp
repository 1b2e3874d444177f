// Stand-in: the choice panel, its answers and its time bar will be drawn here.
#include "render/choice_layers.h"

bool DrawChoiceLayers() {
    return true;
}

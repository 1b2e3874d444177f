// Stand-in: the clickable-area screen will draw its areas and take their clicks here.
#include "screens/area_screen.h"

bool DrawModeEx() {
    return true;
}
bool ClickModeEx(int32_t, int32_t) {
    return false;
}
// Stand-in: the layout section will be read into the area groups here.
bool LoadModeEx(int32_t) {
    return true;
}

// Stand-in: the option screen will edit the settings and free its extra picture here.
#include "screens/option_screen.h"

bool FreeOptionExImage() {
    return true;
}
bool DrawOptionScreen() {
    return true;
}
bool ClickOptionScreen(int32_t, int32_t) {
    return false;
}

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
uint8_t g_OptionRequested = 0;
int32_t g_OptionLayout = 0;

bool IsOptionScreenRequested() {
    return g_OptionRequested != 0;
}
bool OpenOptionScreen() {
    return true;
}

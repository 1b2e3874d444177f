// Stand-in: the option screen will edit the settings and free its extra picture here.
#include "screens/option_screen.h"

bool FreeOptionExImage() {
    return true;
}

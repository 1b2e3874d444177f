// Stand-in: the custom menu will draw its entries and take their clicks here.
#include "screens/custom_menu.h"

bool DrawCustomMenu() {
    return true;
}
bool ClickCustomMenu(int32_t, int32_t) {
    return false;
}

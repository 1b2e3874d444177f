// Stand-in: the answers of a choice and the entries of the script menus will take their
// clicks here.
#include "input/choice_click.h"

bool ClickChoiceOrMenu(int32_t, int32_t) {
    return false;
}

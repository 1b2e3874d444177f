// Stand-in: the bonus views will step through the unlocked entries here.
#include "screens/bonus_view.h"

bool ShowPreviousView() {
    return true;
}
bool AdvanceView() {
    return false;
}

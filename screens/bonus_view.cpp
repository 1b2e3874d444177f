// Stand-in: the bonus views will step through the unlocked entries here.
#include "screens/bonus_view.h"

bool ShowPreviousView() {
    return true;
}
bool AdvanceView() {
    return false;
}
// Stand-in: the views ahead will be recorded here, and the list cleared and pointed.
bool ScanViewList() {
    return true;
}
void ClearViewList() {}
void SetViewIndex(int32_t) {}

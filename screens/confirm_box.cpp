// Stand-in: the confirmation box will ask its questions and act on the answer here.
#include "screens/confirm_box.h"

bool AllocConfirmBox() {
    return true;
}
bool OpenConfirmBox(int32_t, int32_t) {
    return false;
}
bool DrawConfirmBox() {
    return true;
}
bool ClickConfirmBox(int32_t, int32_t) {
    return false;
}

// Stand-in: the selection window will draw its entries and take their clicks here.
#include "screens/select_window.h"

bool DrawSelectWindow() {
    return true;
}
bool ClickSelectWindow(int32_t, int32_t) {
    return false;
}
bool LoadSelectWindow(int32_t, int32_t) {
    return true;
}
bool MarkSelectRead(int32_t, int32_t, int32_t) {
    return true;
}
bool SetSelectText(const char*, int32_t) {
    return true;
}

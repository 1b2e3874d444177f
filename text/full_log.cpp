// Stand-in: the full-screen log will page through the history and free its pictures here.
#include "text/full_log.h"

bool FreeFullLog() {
    return true;
}
bool DrawFullLog() {
    return true;
}
bool ClickFullLog(int32_t, int32_t) {
    return false;
}
bool IsFullLogOn() {
    return false;
}
bool OpenFullLog() {
    return false;
}

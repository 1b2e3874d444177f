// Stand-in: the full-screen log will page through the history and free its pictures here.
#include "text/full_log.h"

bool FreeFullLog() {
    return true;
}

// The desktop size is read here; the other windows' placements will be kept and restored
// around full screen once display switching lands.
#include "shell/display.h"

#include "platform/window.h"

namespace {
int32_t s_DesktopWidth = 0;
int32_t s_DesktopHeight = 0;
} // namespace

bool ReadDesktopSize() {
    int w = 0;
    int h = 0;
    if (!WindowDesktopSize(&w, &h)) {
        w = 0;
        h = 0;
    }
    s_DesktopWidth = w;
    s_DesktopHeight = h;
    return true;
}

int32_t GetDesktopWidth() {
    return s_DesktopWidth;
}
int32_t GetDesktopHeight() {
    return s_DesktopHeight;
}
bool IsDesktop4by3() {
    return s_DesktopWidth * 3 == s_DesktopHeight * 4;
}
bool RecordOtherWindows() {
    return true;
}
bool SaveDesktopState() {
    return true;
}

// The game window's keyboard focus.
#include "shell/window_focus.h"

#include "platform/window.h"

bool FocusMainWindow() {
    WindowRaise();
    return true;
}

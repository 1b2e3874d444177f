// Stand-in: the game window will be raised and given the keyboard focus here.
#include "shell/window_focus.h"

bool FocusMainWindow() {
    return true;
}

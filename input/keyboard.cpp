// Stand-in: keyboard polling will act on Enter, Esc, Space, PgUp, PgDn, Back and the arrows
// per game mode here; Ctrl is already read for the fast skip.
#include "input/keyboard.h"

#include "platform/window.h"

uint8_t g_EnterArmed = 1;

bool PollKeyboard() {
    return true;
}
bool IsCtrlHeld() {
    return WindowKeyDown(KEY_CONTROL);
}

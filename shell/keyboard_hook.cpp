// Stand-in: the keyboard filter will hold back system keys in full screen here.
#include "shell/keyboard_hook.h"

bool InstallKeyboardHook() {
    return true;
}
bool RemoveKeyboardHook() {
    return true;
}
bool SetKeyLock(int32_t) {
    return true;
}

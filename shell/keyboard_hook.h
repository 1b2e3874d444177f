#pragma once
// The keyboard filter that holds back the desktop's shortcuts in full screen.
#include <cstdint>

#include "platform/window.h"

// Set while a full-screen movie must not be interrupted; cleared at every installation.
extern int32_t g_KeyLock;
// Called with the key each time the filter holds a key back (the headless player traces it).
extern void (*g_KeyHeldHook)(int32_t key);

// Puts the filter ahead of the key table (there is one filter however often it is installed)
// and clears the key lock.
bool InstallKeyboardHook();
bool RemoveKeyboardHook();
bool SetKeyLock(int32_t on);
// Installed, full screen and focused: every key comes to the window, the desktop's shortcuts
// included; otherwise they go to the desktop. Run after each switch and each installation.
void UpdateKeyboardGrab();
// The filter itself: true passes the key on to the engine, false swallows it.
bool KeyboardHookProc(const KeyFilterEvent& key);

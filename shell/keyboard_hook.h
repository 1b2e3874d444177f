#pragma once
// The keyboard filter that holds back system keys in full screen.
#include <cstdint>

bool InstallKeyboardHook();
bool RemoveKeyboardHook();
bool SetKeyLock(int32_t on);

#pragma once
// Single-instance test by window class name: an advisory lock on a file named after the
// class in the user's runtime folder. The lock lives until InstanceRelease or exit.
#include <string>

// True when this process now holds the lock; false when another process holds it.
bool InstanceAcquire(const std::string& className);
void InstanceRelease();
// Test seam: the folder that holds the lock files (default $XDG_RUNTIME_DIR or /tmp).
void InstanceSetLockFolder(const std::string& folder);

#pragma once
// Handing a file or folder to the desktop ("open" / "explore"): posix_spawnp of xdg-open with
// an argument vector. Only absolute paths are accepted; no shell ever sees the path.
#include <functional>
#include <string>
#include <vector>

bool ShellOpenPath(const std::string& absolutePath);
// A web address (http or https only) opened the same way.
bool ShellOpenUrl(const std::string& url);

// Test seam: replaces the spawn; receives the argument vector, returns true on success.
using ShellSpawner = std::function<bool(const std::vector<std::string>& argv)>;
void ShellSetSpawner(ShellSpawner spawner);

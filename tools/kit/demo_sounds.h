#pragma once
// The demo's sound archives, generated from the description demo/sounds.txt.
#include <string>

// Does nothing when the description is missing.
bool BuildDemoSounds(const std::string& demoSourceDir, const std::string& outGameDir,
                     std::string* error);

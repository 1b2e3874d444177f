#pragma once
// Builds the demo game folder from the sources under demo/.
#include <string>

bool KitBuildDemo(const std::string& sourceDir, const std::string& outDir, std::string* error);

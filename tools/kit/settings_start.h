#pragma once
// A game folder's first settings: "data/System.odn" written from "NAME = VALUES" lines (the
// other fields a first run's) when the folder has none yet, so that a game starts tinted, full
// screen or wide.
#include <string>
#include <vector>

// Reads the folder's "System.ini" for the key. True when the file was written or was already
// there (then it is left as it is); *written tells which.
bool KitStartSettings(const std::string& gameDir, const std::vector<std::string>& lines,
                      bool* written, std::string* error);

#pragma once
// Save files.

// Writes the game in progress to the save file at `path`.
bool SaveToPath(const char* path);

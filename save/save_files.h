#pragma once
// Save files.
#include <cstdint>
#include <cstdio>

// Writes the game in progress to the save file at `path`.
bool SaveToPath(const char* path);

// Reads the 16-byte save time at the open file's position into the time of `slot`.
bool ReadSaveTime(FILE* file, int32_t slot);

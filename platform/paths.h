#pragma once
// Data file names as the game writes them ("Snd\data00.odn", any letter case, CP932 bytes)
// resolved to files inside the game folder. The second byte of a two-byte CP932 character is
// part of that character: never a separator, never a letter to fold. Nothing outside the game
// folder is ever reached: absolute names and ".." components do not resolve.
#include <cstdint>
#include <cstdio>
#include <string>

// The folder every data name is relative to (default: the current folder at first use).
void PathsSetGameFolder(const std::string& folder);
const std::string& PathsGameFolder();

// Host path of an existing file or folder named `name`, or "" when none matches.
std::string ResolveDataPath(const char* name);
// Host path for creating `name`: every folder component must exist (matched as above);
// the last component is matched when a file of that name exists, else used as written
// (CP932 text in UTF-8, the form the lookup also finds).
std::string ResolveDataPathForCreate(const char* name);

FILE* OpenDataFile(const char* name, const char* mode);
bool DataFileSize(const char* name, uint32_t* size);
bool IsDataDirectory(const char* name);
bool CreateDataDirectory(const char* name);
// Writes `size` bytes to a temporary file beside `name` and renames it over `name`.
bool WriteDataFileAtomic(const char* name, const void* data, size_t size);

// The folder that holds the running program.
std::string ProgramFolder();
// Makes `folder` the process's current folder; false when it cannot. A game folder that was
// never set with PathsSetGameFolder follows the current folder.
bool ChangeCurrentFolder(const std::string& folder);

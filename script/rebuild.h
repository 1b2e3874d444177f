#pragma once
// Reading the script outside the interpreter: the flag pass of the scene skip, the rebuild of
// the message and voice on screen after a load, and picture names looked up in name lists.
#include <cstdint>

// The picture number of a name in a name list ("data01.lst", "data05.lst"; "data00.lst"):
// base + the 0-based number of the line that equals the name byte for byte (a line ends at a
// line feed, which is not part of it; a carriage return before it is). -1 when the list
// cannot be opened, the name is not in it, or the lookup passes the list's limit (base + 100
// lines for data01 and data05, base + 201 for data00; no limit for other lists).
int32_t FindListIndex(const char* name, const char* list, int32_t base);

#pragma once
// Reading the script outside the interpreter: the flag pass of the scene skip, the rebuild of
// the message and voice on screen after a load, and picture names looked up in name lists.
#include <cstdint>

// The scene skip: from g_ScriptPointer up to the next "EndSkip", applies only the commands
// that change lasting state ("SetTitle", "SetFlag", "SetOmake", "LoadScript"; "GetFlag"
// branches as the interpreter does) and counts every command. The pointer is left on the
// ";" of "EndSkip", or at the image's end when there is none. The caller holds the state
// lock. Returns true.
bool RunFlagPass();
// After a load: pushes the history down by one, shows the name plate of the latest
// "SetNameWindow" before g_ScriptPointer (the one before it becomes the pending name) and the
// text of the latest "SetMessage", complete, as record 0, 1 and 66. What the walk back to the
// image's text start does not find stays as the load left it.
void RestoreMessageFromScript();
// After a load: the voice of the latest "SetCVEx" before g_ScriptPointer becomes that of
// history record 1; nothing when there is none.
void RestoreVoiceFromScript();

// The picture number of a name in a name list ("data01.lst", "data05.lst"; "data00.lst"):
// base + the 0-based number of the line that equals the name byte for byte (a line ends at a
// line feed, which is not part of it; a carriage return before it is). -1 when the list
// cannot be opened, the name is not in it, or the lookup passes the list's limit (base + 100
// lines for data01 and data05, base + 201 for data00; no limit for other lists).
int32_t FindListIndex(const char* name, const char* list, int32_t base);

#pragma once
// Name lists ("data01.lst"): one picture name a line, the line number is the picture number.
#include <string>

// UTF-8 lines (LF or CRLF ends, a final line without one) to CP932 lines ended by LF alone.
// False, naming the line, when a line has no CP932 form.
bool KitNameListFromUtf8(const std::string& utf8, std::string* list, std::string* error);
// A list back as UTF-8 lines, each prefixed with its line number and a tab.
std::string KitNameListToUtf8(const std::string& list);
bool KitWriteNameListFile(const std::string& sourcePath, const std::string& outPath,
                          std::string* error);

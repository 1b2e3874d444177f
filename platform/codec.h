#pragma once
// CP932 (Shift-JIS) text to UTF-8 and back, through iconv.
#include <string>
#include <string_view>

// Bytes that do not convert become '?'.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);
// Strict forms: false when any byte does not convert.
bool Cp932ToUtf8Strict(std::string_view cp932, std::string* out);
bool Utf8ToCp932Strict(std::string_view utf8, std::string* out);

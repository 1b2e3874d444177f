#pragma once
// Script images ("data02.odn", "data03.odn") from UTF-8 sources and back.
//
// Source form: a line "@script N" starts script N; the numbers rise, and numbers left out
// become empty scripts. Every other line is script text, encoded to CP932. Blank lines may
// come before the first "@script" line; other text there is refused.
#include <string>
#include <string_view>
#include <vector>

// The image before scrambling: an index of 16-byte entries (8 bytes holding the script
// number, then 8 lower-case hexadecimal digits of its offset counted from the byte after the
// terminator entry "ffffffff"), then the scripts' bytes one after another. No checks.
std::string KitScriptImageFromScripts(const std::vector<std::string>& scripts);
// Splits an unscrambled image back into its scripts.
bool KitScriptsFromImage(std::string_view image, std::vector<std::string>* scripts,
                         std::string* error);

// Applies (or removes: it is its own inverse) the position scramble of script images.
void KitScrambleScriptImage(std::string* bytes);

// Reads a source into CP932 scripts. Refused, with the line number, is text that the
// interpreter would read otherwise than it says: a '%' that does not start a command
// ("%Name(...);"), a '#' inside a command, a closing quote not followed by ',' or ')', a
// command without '(' or ';', a name over 63 bytes, more than 10 integers, more than 6
// strings, a string over 199 bytes, or text that has no CP932 form.
bool KitParseScriptSource(std::string_view utf8, std::vector<std::string>* scripts,
                          std::string* error);
// The source form of CP932 scripts (every script listed, each ending in a line break).
bool KitScriptSourceFromScripts(const std::vector<std::string>& scripts, std::string* utf8,
                                std::string* error);

// Source text to a scrambled image, and a scrambled image to its source text.
bool KitBuildScriptImage(std::string_view utf8, std::string* scrambled, std::string* error);
bool KitDumpScriptImage(std::string_view scrambled, std::string* utf8, std::string* error);

// The same through files.
bool KitWriteScriptImageFile(const std::string& path, std::string_view utf8, std::string* error);
bool KitReadScriptImageFile(const std::string& path, std::string* utf8, std::string* error);

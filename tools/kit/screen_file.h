#pragma once
// The screen-description file "data06.odn" from a UTF-8 source and back.
//
// Source form: a line "@section N" starts section N; the numbers rise, and numbers left out
// become empty sections. Lines whose first character is ";" are the source's own comments and
// are left out. Every other line is section text, encoded to CP932; each section gets its
// closing "$". Blank lines may come before the first "@section" line; other text there is
// refused.
#include <string>
#include <string_view>
#include <vector>

// Sections (each already holding its "$", or not, as given) to the scrambled file: a kind-A
// index, then the texts, every byte XORed by its position.
std::string KitScreenFileFromSections(const std::vector<std::string>& sections);
// The sections of a scrambled file, as stored.
bool KitSectionsFromScreenFile(std::string_view scrambled, std::vector<std::string>* sections,
                               std::string* error);

// Source text to CP932 sections (each ended by "$"), and a file to its source text.
bool KitParseScreenSource(std::string_view utf8, std::vector<std::string>* sections,
                          std::string* error);
bool KitBuildScreenFile(std::string_view utf8, std::string* scrambled, std::string* error);
bool KitDumpScreenFile(std::string_view scrambled, std::string* utf8, std::string* error);

bool KitWriteScreenFile(const std::string& path, std::string_view utf8, std::string* error);

/*
 * Converts picture name lists between UTF-8 text for editing and the CP932 form that is written
 * out. Both directions go line by line, so a name's position, and with it its number, is kept.
 */
#include "tools/kit/name_list.h"

#include <sstream>

#include "platform/codec.h"
#include "tools/kit/archive_writer.h"

bool KitNameListFromUtf8(const std::string& utf8, std::string* list, std::string* error) {
    list->clear();
    std::istringstream in(utf8);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes just the LF, so the CR of a CRLF end would otherwise become part of the
        // name.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string cp932;
        if (!Utf8ToCp932Strict(line, &cp932)) {
            *error = "line " + std::to_string(number) + " has no CP932 form";
            return false;
        }
        *list += cp932 + "\n";
    }
    return true;
}

std::string KitNameListToUtf8(const std::string& list) {
    std::string out;
    std::istringstream in(list);
    std::string line;
    // Counts from 0, unlike the error message above, which counts from 1.
    for (int number = 0; std::getline(in, line); ++number) {
        out += std::to_string(number) + "\t" + Cp932ToUtf8(line) + "\n";
    }
    return out;
}

bool KitWriteNameListFile(const std::string& sourcePath, const std::string& outPath,
                          std::string* error) {
    std::string text;
    std::string list;
    return KitReadFile(sourcePath, &text, error) && KitNameListFromUtf8(text, &list, error) &&
           KitWriteFile(outPath, list, error);
}

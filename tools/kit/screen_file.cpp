/*
 * Turns a UTF-8 source into a scrambled screen file and back. Building parses the source into
 * CP932 sections, packs them as a kind-A archive and XORs the whole result by position; dumping
 * undoes these steps in reverse order. The functions keep no state between calls, and a step that
 * fails hands its reason up through error, so the callers only pass the failure on.
 */
#include "tools/kit/screen_file.h"

#include <cstdlib>
#include <sstream>

#include "platform/codec.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/script_image.h"

std::string KitScreenFileFromSections(const std::vector<std::string>& sections) {
    std::string bytes = KitBuildArchiveA(sections);
    // The screen file shares the position scramble of the script images.
    KitScrambleScriptImage(&bytes);
    return bytes;
}

bool KitSectionsFromScreenFile(std::string_view scrambled, std::vector<std::string>* sections,
                               std::string* error) {
    // The scramble is its own inverse, so the call that hid the bytes also restores them. It has
    // to run before KitReadArchive, because the index is scrambled along with the texts.
    std::string image(scrambled);
    KitScrambleScriptImage(&image);
    return KitReadArchive(image, ARCHIVE_KIND_A, sections, error);
}

bool KitParseScreenSource(std::string_view utf8, std::vector<std::string>* sections,
                          std::string* error) {
    sections->clear();
    std::istringstream in{std::string(utf8)};
    std::string line;
    std::string current;
    bool open = false;
    int lineNumber = 0;
    // The open section reaches the list only here, so until then sections->size() does not count
    // it.
    auto close = [&] {
        if (open) {
            sections->push_back(current + "$\n");
        }
        current.clear();
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("@section", 0) == 0) {
            char* end = nullptr;
            const long n = std::strtol(line.c_str() + 8, &end, 10);
            // The section still open counts as one more. After a first "@section 2" the list holds
            // two empty sections and section 2 is open, so the next number must be at least 3. The
            // upper limit bounds how many empty sections the fill loop below can add.
            if (end == line.c_str() + 8 || *end != '\0' || n < 0 ||
                n < static_cast<long>(sections->size()) + (open ? 1 : 0) || n > 100000) {
                *error = "line " + std::to_string(lineNumber) + ": bad or falling section number";
                return false;
            }
            close();
            while (static_cast<long>(sections->size()) < n) {
                sections->push_back("$\n");
            }
            open = true;
            continue;
        }
        if (!line.empty() && line[0] == ';') {
            continue;
        }
        if (!open) {
            if (line.find_first_not_of(" \t") != std::string::npos) {
                *error = "line " + std::to_string(lineNumber) + ": text before the first @section";
                return false;
            }
            continue;
        }
        std::string cp932;
        if (!Utf8ToCp932Strict(line, &cp932)) {
            *error = "line " + std::to_string(lineNumber) + ": text without a CP932 form";
            return false;
        }
        current += cp932 + "\n";
    }
    close();
    return true;
}

bool KitBuildScreenFile(std::string_view utf8, std::string* scrambled, std::string* error) {
    std::vector<std::string> sections;
    if (!KitParseScreenSource(utf8, &sections, error)) {
        return false;
    }
    *scrambled = KitScreenFileFromSections(sections);
    return true;
}

bool KitDumpScreenFile(std::string_view scrambled, std::string* utf8, std::string* error) {
    std::vector<std::string> sections;
    if (!KitSectionsFromScreenFile(scrambled, &sections, error)) {
        return false;
    }
    utf8->clear();
    for (size_t n = 0; n < sections.size(); ++n) {
        *utf8 += "@section " + std::to_string(n) + "\n" + Cp932ToUtf8(sections[n]);
        if (!utf8->empty() && utf8->back() != '\n') {
            *utf8 += "\n";
        }
    }
    return true;
}

bool KitWriteScreenFile(const std::string& path, std::string_view utf8, std::string* error) {
    std::string bytes;
    // The file is opened only after the source has parsed, so a refused source leaves an existing
    // file as it was.
    return KitBuildScreenFile(utf8, &bytes, error) && KitWriteFile(path, bytes, error);
}

/*
 * Converts numbered scripts between UTF-8 source text and a scrambled image. Building splits the
 * source at its "@script" lines, encodes each line to CP932, checks the commands of every script,
 * then lays out index and text and scrambles them. Dumping unscrambles first, cuts the text by the
 * index and writes the source form. A script's number is its position in the vector in both
 * directions, which is why gaps are kept as empty scripts. Each step reports its failure through
 * error, and the steps after it do not run.
 */
#include "tools/kit/script_image.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "archive/formats.h"
#include "platform/codec.h"

namespace {

constexpr size_t ENTRY_SIZE = 16;
constexpr size_t NAME_LIMIT = 63;
constexpr int INT_LIMIT = 10;
constexpr int STRING_LIMIT = 6;
constexpr size_t STRING_BYTES_LIMIT = 199;

std::string Entry(const char* label, uint32_t offset, bool terminator) {
    char text[ENTRY_SIZE + 1];
    if (terminator) {
        std::snprintf(text, sizeof text, "%-8.8sffffffff", label);
    } else {
        // The format pads the label with spaces to 8 bytes and cuts a longer one, so the offset
        // digits begin at byte 8 in each entry. Label "3" with offset 420 gives "3", seven spaces
        // and "000001a4".
        std::snprintf(text, sizeof text, "%-8.8s%08x", label, offset);
    }
    return std::string(text, ENTRY_SIZE);
}

// Reads bytes 8 to 15, so the entry must hold all 16 bytes. Upper-case digits are refused as well,
// and the returned value means something only when *ok is true.
uint32_t EntryOffset(std::string_view entry, bool* ok) {
    uint32_t value = 0;
    *ok = true;
    for (size_t i = 8; i < 16; ++i) {
        char c = entry[i];
        uint32_t d = 0;
        if (c >= '0' && c <= '9') {
            d = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            d = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            *ok = false;
        }
        value = value * 16u + d;
    }
    return value;
}

// One script's CP932 text with the source line of each byte range.
struct SourceScript {
    // Both lists below get one entry for each line added to the text, so they stay equally long
    // and the starts rise, as the binary search in LineOf needs.
    std::string text;
    std::vector<size_t> lineStarts; // byte offset in `text` where each source line begins
    std::vector<int> lineNumbers;   // the source line number of each
};

int LineOf(const SourceScript& script, size_t offset) {
    auto it = std::upper_bound(script.lineStarts.begin(), script.lineStarts.end(), offset);
    size_t index = static_cast<size_t>(it - script.lineStarts.begin());
    return index == 0 ? 0 : script.lineNumbers[index - 1];
}

bool Refuse(const SourceScript& script, size_t offset, const char* what, std::string* error) {
    *error = "line " + std::to_string(LineOf(script, offset)) + ": " + what;
    // The constant false lets a check report and leave in one return statement.
    return false;
}

bool IsNameByte(unsigned char c) {
    // The byte is unsigned so that CP932 bytes above 0x7f pass as name bytes; as negative chars
    // they would fail the first comparison.
    return c > ' ' && c != '%' && c != '#' && c != ';' && c != '"' && c != ')' && c != ',';
}

// Reads the text the way the interpreter does and refuses where it would read otherwise.
bool CheckScriptText(const SourceScript& script, std::string* error) {
    const std::string& s = script.text;
    size_t n = s.size();
    size_t i = 0;
    // Scanning byte by byte works on CP932 because the second byte of a two-byte character is 0x40
    // or higher, while '%', '#', '"', ';', '(' and ',' all lie below that. No half of a character
    // can be taken for one of these marks.
    while (i < n) {
        if (s[i] != '%') {
            ++i;
            continue;
        }
        size_t start = i;
        size_t j = i + 1;
        while (j < n && s[j] != '(') {
            if (!IsNameByte(static_cast<unsigned char>(s[j]))) {
                return Refuse(script, start, "a '%' that starts no command \"%Name(...);\"", error);
            }
            ++j;
        }
        if (j == n) {
            return Refuse(script, start, "a command without '('", error);
        }
        if (j - start - 1 > NAME_LIMIT) {
            return Refuse(script, start, "a command name over 63 bytes", error);
        }
        int slot = 0;
        int strings = 0;
        size_t k = j + 1;
        while (k < n && s[k] != ';') {
            char c = s[k];
            if (c == '%') {
                return Refuse(script, k, "a '%' inside a command", error);
            }
            if (c == '#') {
                return Refuse(script, k, "a '#' inside a command", error);
            }
            // Only a digit that would land past the last slot is refused, not the separator before
            // it. A ',' and a '-' each move on by one slot, so in "1,-2" the 1 falls in slot 0 and
            // the 2 in slot 2, and a minus sign uses up part of the limit of 10.
            if (c >= '0' && c <= '9' && slot >= INT_LIMIT) {
                return Refuse(script, k, "more than 10 integer arguments", error);
            }
            if (c == ',' || c == '-') {
                ++slot;
            } else if (c == '"') {
                // A string is taken whole up to its next quote, so a ';' inside it does not end
                // the command.
                size_t close = s.find('"', k + 1);
                if (close == std::string::npos) {
                    return Refuse(script, k, "a string without its closing quote", error);
                }
                if (strings >= STRING_LIMIT) {
                    return Refuse(script, k, "more than 6 string arguments", error);
                }
                if (close - k - 1 > STRING_BYTES_LIMIT) {
                    return Refuse(script, k, "a string over 199 bytes", error);
                }
                for (size_t m = k + 1; m < close; ++m) {
                    if (s[m] == '%' || s[m] == '#') {
                        return Refuse(script, m,
                                      s[m] == '%' ? "a '%' inside a command"
                                                  : "a '#' inside a command",
                                      error);
                    }
                }
                if (close + 1 >= n || (s[close + 1] != ',' && s[close + 1] != ')')) {
                    return Refuse(script, close, "a closing quote not followed by ',' or ')'",
                                  error);
                }
                ++strings;
                // Steps over the quote and the ',' or ')' after it, so the comma behind a string
                // does not advance the integer slot: in "x",7 the 7 is still in slot 0. The test
                // above ensures that k is at most n here.
                k = close + 2;
                continue;
            }
            ++k;
        }
        if (k >= n) {
            return Refuse(script, start, "a command without ';'", error);
        }
        i = k + 1;
    }
    return true;
}

// "@script N": true with N when the line is a script line; *bad when it starts like one
// but is malformed.
bool ScriptDirective(std::string_view line, long* number, bool* bad) {
    *bad = false;
    constexpr std::string_view kTag = "@script";
    if (line.substr(0, kTag.size()) != kTag) {
        return false;
    }
    std::string_view rest = line.substr(kTag.size());
    if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') {
        return false; // "@scripts" and the like are text
    }
    size_t p = rest.find_first_not_of(" \t");
    size_t q = rest.find_last_not_of(" \t\r\n");
    if (p == std::string_view::npos || q < p) {
        *bad = true;
        return true;
    }
    std::string_view digits = rest.substr(p, q - p + 1);
    // Six digits at most keep std::stol within range and limit the script list that a single line
    // can ask for to 1000000 entries.
    if (digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        *bad = true;
        return true;
    }
    *number = std::stol(std::string(digits));
    return true;
}

} // namespace

std::string KitScriptImageFromScripts(const std::vector<std::string>& scripts) {
    std::string index;
    std::string text;
    for (size_t n = 0; n < scripts.size(); ++n) {
        // The offset is the text length before this script is added, so an empty script shares its
        // offset with the next one. Scripts of 3, 0 and 2 bytes get the offsets 0, 3 and 3.
        index += Entry(std::to_string(n).c_str(), static_cast<uint32_t>(text.size()), false);
        text += scripts[n];
    }
    index += Entry("", 0, true);
    return index + text;
}

bool KitScriptsFromImage(std::string_view image, std::vector<std::string>* scripts,
                         std::string* error) {
    scripts->clear();
    std::vector<uint32_t> offsets;
    size_t textStart = 0;
    for (size_t at = 0;; at += ENTRY_SIZE) {
        if (at + ENTRY_SIZE > image.size()) {
            *error = "the index has no terminator entry";
            return false;
        }
        std::string_view entry = image.substr(at, ENTRY_SIZE);
        // This test comes before the offset is read because "ffffffff" is also valid hexadecimal.
        // The label is not looked at.
        if (entry.substr(8) == "ffffffff") {
            textStart = at + ENTRY_SIZE;
            break;
        }
        bool ok = false;
        uint32_t offset = EntryOffset(entry, &ok);
        if (!ok) {
            *error = "index entry " + std::to_string(offsets.size()) + " is not hexadecimal";
            return false;
        }
        offsets.push_back(offset);
    }
    size_t textSize = image.size() - textStart;
    for (size_t n = 0; n < offsets.size(); ++n) {
        // A script ends where the next one begins, and the last ends with the image. Offsets 0, 3,
        // 3 over 5 bytes of text give the ranges 0-3, 3-3 and 3-5; an offset that falls back or
        // lies past the text is refused before substr uses it.
        size_t begin = offsets[n];
        size_t end = n + 1 < offsets.size() ? offsets[n + 1] : textSize;
        if (begin > end || end > textSize) {
            *error = "index entry " + std::to_string(n) + " points outside its script's range";
            return false;
        }
        scripts->emplace_back(image.substr(textStart + begin, end - begin));
    }
    return true;
}

// The XOR byte depends only on the position counted from the start of the image, so index and text
// must be scrambled together as one string. A part of an image cannot be handled alone from
// position 0.
void KitScrambleScriptImage(std::string* bytes) {
    for (size_t i = 0; i < bytes->size(); ++i) {
        (*bytes)[i] = static_cast<char>(static_cast<uint8_t>((*bytes)[i]) ^
                                        PositionScrambleByte(static_cast<uint32_t>(i)));
    }
}

bool KitParseScriptSource(std::string_view utf8, std::vector<std::string>* scripts,
                          std::string* error) {
    std::vector<SourceScript> sources;
    long current = -1;
    int lineNumber = 0;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t next = utf8.find('\n', at);
        // The line keeps its '\n', and as at is below the size here it has at least one byte, so
        // the back() below is valid.
        std::string line(utf8.substr(at, next == std::string_view::npos ? std::string_view::npos
                                                                        : next - at + 1));
        at = next == std::string_view::npos ? utf8.size() : next + 1;
        ++lineNumber;
        if (line.back() != '\n') {
            line += '\n'; // every script ends in a line break
        }
        long number = 0;
        bool bad = false;
        if (ScriptDirective(line, &number, &bad)) {
            if (bad) {
                *error = "line " + std::to_string(lineNumber) + ": \"@script\" needs a number";
                return false;
            }
            // Starting from -1 lets script 0 come first. Equal numbers are refused too, so a
            // script cannot be opened twice.
            if (number <= current) {
                *error = "line " + std::to_string(lineNumber) + ": script " +
                         std::to_string(number) + " does not follow script " +
                         std::to_string(current);
                return false;
            }
            // Growing to number + 1 creates the skipped scripts as empty ones: "@script 3" after
            // script 0 adds 1, 2 and 3. The growth may move the elements, so the reference to the
            // current script is taken anew for each line.
            sources.resize(static_cast<size_t>(number) + 1);
            current = number;
            continue;
        }
        if (current < 0) {
            if (line.find_first_not_of(" \t\r\n") != std::string::npos) {
                *error = "line " + std::to_string(lineNumber) +
                         ": text before the first \"@script\" line";
                return false;
            }
            continue;
        }
        std::string encoded;
        if (!Utf8ToCp932Strict(line, &encoded)) {
            *error = "line " + std::to_string(lineNumber) + ": text that has no CP932 form";
            return false;
        }
        SourceScript& script = sources[static_cast<size_t>(current)];
        script.lineStarts.push_back(script.text.size());
        script.lineNumbers.push_back(lineNumber);
        script.text += encoded;
    }
    scripts->clear();
    // Commands are checked only once the whole source is read, since a command may run over
    // several lines. Errors in directives or encoding are therefore reported before command errors
    // further up. The scripts before a refused one remain in the output.
    for (const SourceScript& script : sources) {
        if (!CheckScriptText(script, error)) {
            return false;
        }
        scripts->push_back(script.text);
    }
    return true;
}

bool KitScriptSourceFromScripts(const std::vector<std::string>& scripts, std::string* utf8,
                                std::string* error) {
    utf8->clear();
    for (size_t n = 0; n < scripts.size(); ++n) {
        std::string text;
        if (!Cp932ToUtf8Strict(scripts[n], &text)) {
            *error = "script " + std::to_string(n) + " holds bytes that are not CP932";
            return false;
        }
        // The added line break also ensures that the find in the loop below succeeds for each
        // line.
        if (!text.empty() && text.back() != '\n') {
            text += '\n';
        }
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            long number = 0;
            bool bad = false;
            // Such a line would be taken for a directive when the source is read again and would
            // split the script, so the dump refuses it, whether its number is well formed or not.
            if (ScriptDirective(std::string_view(text).substr(at, end - at), &number, &bad)) {
                *error = "script " + std::to_string(n) + " holds a line that starts with @script";
                return false;
            }
            at = end + 1;
        }
        *utf8 += "@script " + std::to_string(n) + "\n" + text;
    }
    return true;
}

bool KitBuildScriptImage(std::string_view utf8, std::string* scrambled, std::string* error) {
    std::vector<std::string> scripts;
    if (!KitParseScriptSource(utf8, &scripts, error)) {
        return false;
    }
    *scrambled = KitScriptImageFromScripts(scripts);
    KitScrambleScriptImage(scrambled);
    return true;
}

bool KitDumpScriptImage(std::string_view scrambled, std::string* utf8, std::string* error) {
    std::string image(scrambled);
    KitScrambleScriptImage(&image);
    std::vector<std::string> scripts;
    return KitScriptsFromImage(image, &scripts, error) &&
           KitScriptSourceFromScripts(scripts, utf8, error);
}

bool KitWriteScriptImageFile(const std::string& path, std::string_view utf8, std::string* error) {
    std::string image;
    if (!KitBuildScriptImage(utf8, &image, error)) {
        return false;
    }
    // Opened only after the build has succeeded, because opening empties an existing file. Binary
    // mode keeps line-break translation away from the scrambled bytes. A failed open is caught by
    // the test after the write.
    std::ofstream out(path, std::ios::binary);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool KitReadScriptImageFile(const std::string& path, std::string* utf8, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::stringstream bytes;
    // An empty file puts nothing into the stream, and the dump then refuses it for its missing
    // terminator entry.
    bytes << in.rdbuf();
    return KitDumpScriptImage(bytes.str(), utf8, error);
}

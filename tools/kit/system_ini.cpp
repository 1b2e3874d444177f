/*
 * Writes and reads the binary System.ini and fills a KitSystemIni from "key = value" text. On disk
 * come two strings, each a four-digit decimal length and XORed bytes, then the screen and digit
 * bytes, then three 48-byte group names stored interleaved. The layout carries no tags, so writer
 * and reader must keep the same order and the same XOR constant. Errors go through Fail, which
 * stores the message if asked and returns false.
 */
#include "tools/kit/system_ini.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "archive/formats.h"
#include "platform/codec.h"

namespace {

// Only the text is XORed: "abc" goes out as a plain 0003 and three changed bytes. The caller keeps
// s within 9999 bytes, the most that four digits hold.
void PutLengthAndString(std::string& out, const std::string& s) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(s.size()));
    out += digits;
    for (char c : s) {
        out += static_cast<char>(static_cast<uint8_t>(c) ^ SYSTEM_INI_XOR);
    }
}

bool Fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return false;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

bool KitWriteSystemIni(const std::string& path, const KitSystemIni& ini, std::string* error) {
    // This check and the one on group names come before the file is opened, so a refused ini
    // leaves an existing file untouched.
    if (ini.string1.size() > 9999 || ini.string2.size() > 9999) {
        return Fail(error, "System.ini: a string is longer than 9999 bytes");
    }
    std::string out;
    PutLengthAndString(out, ini.string1);
    PutLengthAndString(out, ini.string2);
    out += static_cast<char>(ini.screen);
    out += static_cast<char>(ini.digit);
    for (const std::string& g : ini.groups) {
        if (g.size() > 48) {
            return Fail(error, "System.ini: a voice-group name is longer than 48 bytes");
        }
    }
    // Names are stored column by column: "AB", "C" and an empty name start as A, C, 0, B, 0, 0.
    // Short names are filled up with zeros.
    for (int i = 0; i < 48; ++i) {
        for (const std::string& g : ini.groups) {
            out += i < static_cast<int>(g.size()) ? g[i] : '\0';
        }
    }
    std::ofstream f(path, std::ios::binary);
    if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
        return Fail(error, "cannot write " + path);
    }
    return true;
}

bool KitReadSystemIni(const std::string& path, KitSystemIni* ini, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        return Fail(error, "cannot open " + path);
    }
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    auto readString = [&](std::string* s) {
        if (pos + 4 > data.size()) {
            return false;
        }
        size_t length = 0;
        for (int i = 0; i < 4; ++i) {
            length = length * 10 + static_cast<size_t>(static_cast<uint8_t>(data[pos++]) - 0x30);
        }
        if (pos + length > data.size()) {
            return false;
        }
        s->clear();
        for (size_t i = 0; i < length; ++i) {
            *s += static_cast<char>(static_cast<uint8_t>(data[pos++]) ^ SYSTEM_INI_XOR);
        }
        return true;
    };
    // string2 starts where string1 ended, so the order of these calls matters. The 2 covers screen
    // and digit, the 144 three names of 48 bytes.
    if (!readString(&ini->string1) || !readString(&ini->string2) || pos + 2 + 144 > data.size()) {
        return Fail(error, path + ": file is short");
    }
    ini->screen = static_cast<uint8_t>(data[pos++]);
    ini->digit = static_cast<uint8_t>(data[pos++]);
    for (std::string& g : ini->groups) {
        g.clear();
    }
    for (int i = 0; i < 48; ++i) {
        for (std::string& g : ini->groups) {
            g += data[pos++];
        }
    }
    for (std::string& g : ini->groups) {
        // Cuts off the zero filling. A name of the full 48 bytes has none; find then gives npos
        // and the name is kept whole.
        g = g.substr(0, g.find('\0'));
    }
    return true;
}

bool KitParseSystemIniSource(const std::string& text, KitSystemIni* ini, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // Only the first '=' splits the line, so a value may contain more.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            return Fail(error, "line " + std::to_string(number) + ": expected key = value");
        }
        std::string key = Trim(line.substr(0, eq));
        std::string value;
        if (!Utf8ToCp932Strict(Trim(line.substr(eq + 1)), &value)) {
            return Fail(error, "line " + std::to_string(number) + ": text has no CP932 form");
        }
        // Both keys set the same field, so the later line wins. Fields that no line names keep
        // what *ini held.
        if (key == "title" || key == "class") {
            ini->string2 = value;
        } else if (key == "string1") {
            ini->string1 = value;
        } else if (key == "screen") {
            ini->screen = value == "640" ? 0 : 1;
        } else if (key == "digit") {
            ini->digit = value.empty() ? '0' : static_cast<uint8_t>(value[0]);
        } else if (key == "group0" || key == "group1" || key == "group2") {
            // The sixth character is the index: "group2" gives '2' - '0' = 2.
            ini->groups[key[5] - '0'] = value;
        } else {
            return Fail(error, "line " + std::to_string(number) + ": unknown key " + key);
        }
    }
    return true;
}

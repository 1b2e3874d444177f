#pragma once
// "System.ini": written from plain fields, read back for inspection.
#include <cstdint>
#include <string>

struct KitSystemIni {
    std::string string1;   // not used by the engine; bytes as stored after unscrambling
    std::string string2;   // the window class name and title (CP932 bytes)
    uint8_t screen = 1;    // 0: 640 x 480, anything else: 800 x 600
    uint8_t digit = '0';   // stored and not used
    std::string groups[3]; // voice-group names (CP932 bytes, at most 48 bytes each)
};

// Writes the file. Strings longer than 9999 bytes or names longer than 48 bytes are refused.
bool KitWriteSystemIni(const std::string& path, const KitSystemIni& ini, std::string* error);
// Reads the file back in full (no 47-byte limit); false with a message when it is short.
bool KitReadSystemIni(const std::string& path, KitSystemIni* ini, std::string* error);

// Reads the demo's "key = value" source (title, class, screen, digit, group0..2, string1;
// UTF-8 text, stored as CP932) into fields.
bool KitParseSystemIniSource(const std::string& text, KitSystemIni* ini, std::string* error);

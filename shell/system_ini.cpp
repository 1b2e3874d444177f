#include "shell/system_ini.h"

#include <cstdio>
#include <cstring>

#include "archive/formats.h"
#include "platform/paths.h"
#include "shell/game_state.h"
#include "shell/strings.h"

char g_SystemIniString1[SYSTEM_INI_STRING_SIZE];
char g_SystemIniString2[SYSTEM_INI_STRING_SIZE];
char g_WindowClassName[100];
char g_VoiceGroupNames[3][256];
uint8_t g_SystemIniDigit;

namespace {

// Four ASCII digits, most significant first, each taken as byte - '0' without validation.
// A short file ends the read: the missing digits count as 0 and *ok turns false.
int32_t ReadLength(FILE* f, bool* ok) {
    int32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int c = std::fgetc(f);
        if (c == EOF) {
            *ok = false;
            return value;
        }
        value = value * 10 + (c - 0x30);
    }
    return value;
}

// Reads `length` scrambled bytes; keeps at most 47 of them, skips the rest.
void ReadString(FILE* f, int32_t length, char* dst, bool* ok) {
    int kept = 0;
    for (int32_t i = 0; i < length && *ok; ++i) {
        int c = std::fgetc(f);
        if (c == EOF) {
            *ok = false;
            break;
        }
        if (kept < SYSTEM_INI_STRING_SIZE - 1) {
            dst[kept++] = static_cast<char>(static_cast<uint8_t>(c) ^ SYSTEM_INI_XOR);
        }
    }
    dst[kept] = 0;
}

} // namespace

bool ReadSystemIni() {
    FILE* f = OpenDataFile("System.ini", "rb");
    if (!f) {
        return false;
    }
    std::memset(g_SystemIniString1, 0, sizeof g_SystemIniString1);
    std::memset(g_SystemIniString2, 0, sizeof g_SystemIniString2);
    std::memset(g_VoiceGroupNames, 0, sizeof g_VoiceGroupNames);
    g_SystemIniDigit = 0;

    bool ok = true;
    int32_t length = ReadLength(f, &ok);
    if (ok) {
        ReadString(f, length, g_SystemIniString1, &ok);
    }
    if (ok) {
        length = ReadLength(f, &ok);
    }
    if (ok) {
        ReadString(f, length, g_SystemIniString2, &ok);
    }
    int screen = ok ? std::fgetc(f) : EOF;
    if (screen == EOF) {
        ok = false;
        screen = 0;
    }
    if (screen == 0) {
        g_ScreenWidth = 640;
        g_ScreenHeight = 480;
    } else {
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
    }
    int digit = ok ? std::fgetc(f) : EOF;
    if (digit == EOF) {
        ok = false;
    } else {
        g_SystemIniDigit = static_cast<uint8_t>(digit);
    }
    for (int i = 0; i < 48 && ok; ++i) {
        for (int name = 0; name < 3; ++name) {
            int c = std::fgetc(f);
            if (c == EOF) {
                ok = false;
                break;
            }
            g_VoiceGroupNames[name][i] = static_cast<char>(c);
        }
    }
    std::fclose(f);
    CopyString100(g_WindowClassName, g_SystemIniString2);
    return true;
}

char GetConfigKeyChar(int32_t k) {
    if (k < 0 || k >= SYSTEM_INI_STRING_SIZE) {
        return 0;
    }
    return g_SystemIniString2[k];
}

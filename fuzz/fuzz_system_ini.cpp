// "System.ini" as the start-up reads it: the file in the game folder, then every byte of
// string 2 through GetConfigKeyChar, and the read strings stay inside their arrays.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "shell/system_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    FuzzResetRun();
    FuzzWriteFile("System.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!ReadSystemIni()) {
        return 0;
    }
    FuzzCheck(g_ScreenWidth == 800 || g_ScreenWidth == 640, "a known screen width");
    FuzzCheck(strnlen(g_SystemIniString1, sizeof g_SystemIniString1) < sizeof g_SystemIniString1,
              "string 1 ends inside its array");
    FuzzCheck(strnlen(g_SystemIniString2, sizeof g_SystemIniString2) < sizeof g_SystemIniString2,
              "string 2 ends inside its array");
    FuzzCheck(strnlen(g_WindowClassName, sizeof g_WindowClassName) < sizeof g_WindowClassName,
              "the class name ends inside its array");
    for (const char* group : g_VoiceGroupNames) {
        FuzzCheck(strnlen(group, 256) < 256, "a voice-group name ends inside its array");
    }
    volatile char sink = 0;
    for (int32_t k = -2; k < SYSTEM_INI_STRING_SIZE + 4; ++k) {
        sink = static_cast<char>(sink ^ GetConfigKeyChar(k));
    }
    sink = static_cast<char>(sink ^ GetConfigKeyChar(INT32_MIN) ^ GetConfigKeyChar(INT32_MAX));
    return 0;
}

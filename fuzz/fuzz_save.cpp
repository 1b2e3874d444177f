// A save file as the quick load and the slot load read it: whatever the bytes, the load either
// refuses them with nothing changed or takes them with every index inside its table.
#include <cstring>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "render/effects.h"
#include "save/save_files.h"
#include "script/script.h"
#include "tools/kit/script_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    FuzzResetRun();
    static bool scripts = false;
    if (!scripts) {
        scripts = true;
        LoadScriptImagesFromMemory(
            KitScriptImageFromScripts({"%SetFlag(1);"}),
            KitScriptImageFromScripts(
                {"%SetFlag(1);", "%SetMessage(255,255,255,0,0,\"a\");%MoveAll(1);"}));
        std::filesystem::create_directory(FuzzGameFolder() / "data");
    }
    const bool slotFile = size == SAVE_SLOT_BYTES;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzWriteFile(slotFile ? "data/save00.odn" : "data/save99.odn", bytes);
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    const int32_t counter = g_CommandCounter = 7;
    const bool loaded = slotFile ? LoadSlot(0) : LoadFromPath(QUICK_SAVE_FILE);
    if (!loaded) {
        FuzzCheck(g_CommandCounter == counter, "a refused load leaves the counter");
        return 0;
    }
    FuzzCheck(g_CommandCounter >= 0, "the counter stays at 0 or above");
    FuzzCheck(g_ScriptPointer == nullptr ||
                  (g_ScriptPointer >= g_ScriptImageBase && g_ScriptPointer <= g_ScriptImageEnd),
              "the script position stays inside its image");
    return 0;
}

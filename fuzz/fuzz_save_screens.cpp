// A slot file as the save and load screens read its head: whatever the bytes, the slot shows
// filled only when the file has a slot file's size, and the label, the hover (the date label
// and the thumbnail) and the draw stay inside their buffers. The first byte picks the screen
// size; the rest is the file.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "render/compose.h"
#include "render/effects.h"
#include "save/save_files.h"
#include "screens/save_screens.h"
#include "shell/game_state.h"
#include "tools/kit/screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    FuzzSetUpEngine();
    FuzzResetRun();
    static bool written = false;
    if (!written) {
        written = true;
        std::string error;
        KitWriteScreenFile(FuzzGameFolder() / "data06.odn",
                           "@section 4\n%SetLoadMenu(56,50,0,0);\n", &error);
        std::filesystem::create_directory(FuzzGameFolder() / "data");
    }
    const bool wide = (data[0] & 1) != 0;
    if (g_LayerWidth != (wide ? LAYER_MAX_WIDTH : LAYER_SMALL_WIDTH)) {
        FreeSaveSystem();
    }
    FuzzUseScreen(wide);
    SetSaveSysSetup(4, 5);
    FuzzWriteFile("data/save00.odn",
                  std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    g_GameMode = MODE_MESSAGE;
    FuzzCheck(LoadSaveScreen(4, MODE_MESSAGE), "the screen opens");
    g_GameMode = MODE_LOAD;
    const bool full = size - 1 == SAVE_SLOT_BYTES;
    FuzzCheck((g_SaveScreenAreas[1].type == SAVE_TYPE_SLOT_FILLED) == full,
              "a slot is filled exactly when its file is whole");
    g_SaveHoverArea = 1; // no change of area: no sound
    HoverSaveScreen(60, 55);
    FuzzCheck(LoadField(g_EffectSlots[FX_HIGHLIGHT].kind) == (full ? 1 : 0),
              "the load screen lights a filled slot only");
    DrawCurrentMode();
    return 0;
}

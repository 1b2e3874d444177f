// The menu reader of "data06.odn": arbitrary file bytes (or a text, scrambled and indexed by
// the data kit) through LoadMenuScript for any section and slot, at both screen sizes, with a
// box glyph font for the load entries' labels. The records it fills stay inside their tables
// and every drawing stays inside its buffer (caught by the sanitizers).
#include <string>

#include "platform/msgbox.h"

#include "fuzz/fuzz_support.h"
#include "render/layout.h"
#include "screens/menu_records.h"
#include "screens/menu_script.h"
#include "screens/screen_text.h"
#include "script/script.h"
#include "tests/message_fixture.h"
#include "text/glyph_font.h"
#include "tools/kit/screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    FuzzResetRun();
    FuzzedDataProvider in(data, size);
    const bool wide = in.ConsumeBool();
    const bool fromText = in.ConsumeBool();
    const int32_t section = in.ConsumeIntegralInRange<int32_t>(-1, 8);
    const int32_t slot = in.ConsumeIntegralInRange<int32_t>(-1, 6);
    g_InstantEffects = in.ConsumeBool() ? 1 : 0;
    g_GameFlags[1] = in.ConsumeBool() ? 1 : 0;
    g_BonusTable[0][0] = in.ConsumeBool() ? 1 : 0;
    const std::string rest = in.ConsumeRemainingBytesAsString();

    static bool fontReady = false;
    if (!fontReady) {
        fontReady = true;
        SetFakeGlyphSource({RenderBoxGlyph, false});
    }
    FuzzUseScreen(wide);
    ApplyLayoutConstants(g_ScreenWidth);
    CreateGlyphFont();

    // A text stands for section 0 of a file the kit writes: the fuzzer works on the language.
    FuzzWriteFile(SCREEN_FILE_NAME, fromText ? KitScreenFileFromSections({rest}) : rest);
    ClearMenuTables();
    FuzzCheck(LoadMenuScript(section, slot), "an existing file is read");
    // Pictures the commands name come from archives the folder lacks: their own failure.
    for (const RecordedMessageBox& box : MessageBoxRecorded()) {
        FuzzCheck(box.text != "エラーコード[0x17854606]", "an existing screen file is found");
    }
    FuzzCheck(g_MenuObjectsVisible == 0 || g_MenuObjectsVisible == 1, "the parts are on or off");
    return 0;
}

// Whole script images run by the headless player: the demo's game folder with the input's
// two script images (descrambled, then scrambled as the kit writes them) and "System.ini" at
// the chosen screen size, run for a bounded number of frames with the clicks, keys, wheel
// turns and Ctrl the input gives, every frame composed on this thread.
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/window.h"
#include "script/script.h"
#include "tools/kit/script_image.h"
#include "tools/kit/system_ini.h"
#include "tools/play/player.h"

namespace {

// Between the system image and the scenario image in an input.
constexpr std::string_view IMAGE_SEPARATOR = "\n@@scenario@@\n";
constexpr int32_t MAX_FRAMES = 40;
constexpr int MAX_INPUTS = 16;
// Commands a frame may run here: a loop that never yields runs this many a frame instead of
// the game's 10,000, so that forty such frames of heavy commands stay inside the time limit
// under the sanitizers. What the budget does is the same.
constexpr int32_t FUZZ_FRAME_COMMAND_BUDGET = 500;

constexpr int KEYS[] = {KEY_RETURN,  KEY_ESCAPE, KEY_SPACE, KEY_PRIOR, KEY_NEXT,
                        KEY_BACK,    KEY_LEFT,   KEY_UP,    KEY_RIGHT, KEY_DOWN,
                        KEY_CONTROL, KEY_SHIFT,  KEY_F1,    KEY_F4,    KEY_TAB};

void PrepareFolder() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    std::error_code ec;
    std::filesystem::copy(HANAMI_BUILD_DIR "/demo", FuzzGameFolder().path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
}

PlayOptions FolderOptions() {
    PlayOptions options;
    options.gameDir = FuzzGameFolder().path();
    options.lockFolder = FuzzGameFolder().path();
    return options;
}

} // namespace

// The first run opens the font and SDL, which takes longer than an input may: it is done
// here, untimed, with the demo's own scripts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSetUpEngine();
    PrepareFolder();
    g_FrameCommandBudget = FUZZ_FRAME_COMMAND_BUDGET;
    PlayOptions options = FolderOptions();
    options.frames = 2;
    PlayGame(options, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzResetRun();
    FuzzedDataProvider in(data, size);
    PlayOptions options = FolderOptions();
    options.frames = in.ConsumeIntegralInRange<int32_t>(1, MAX_FRAMES);
    options.seed = in.ConsumeIntegral<uint16_t>();
    const bool wide = in.ConsumeBool();
    const int inputs = in.ConsumeIntegralInRange<int>(0, MAX_INPUTS);
    for (int i = 0; i < inputs; ++i) {
        PlayInput input;
        input.frame = in.ConsumeIntegralInRange<int32_t>(0, options.frames - 1);
        input.kind = static_cast<PlayInputKind>(in.ConsumeIntegralInRange<int>(0, PLAY_WHEEL));
        input.x = in.ConsumeIntegralInRange<int32_t>(-4, 804);
        input.y = in.ConsumeIntegralInRange<int32_t>(-4, 604);
        input.key = KEYS[in.ConsumeIntegralInRange<size_t>(0, std::size(KEYS) - 1)];
        input.delta = in.ConsumeIntegralInRange<int32_t>(-240, 240);
        options.inputs.push_back(input);
    }
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const size_t at = bytes.find(IMAGE_SEPARATOR);
    std::string system = bytes.substr(0, at);
    std::string scenario = at == std::string::npos ? "" : bytes.substr(at + IMAGE_SEPARATOR.size());
    KitScrambleScriptImage(&system);
    KitScrambleScriptImage(&scenario);
    FuzzWriteFile("data02.odn", system);
    FuzzWriteFile("data03.odn", scenario);

    KitSystemIni ini;
    ini.string1 = "fuzz";
    ini.string2 = "hanami fuzz";
    ini.screen = wide ? 1 : 0;
    std::string error;
    FuzzCheck(KitWriteSystemIni(FuzzGameFolder() / "System.ini", ini, &error), "System.ini");

    PlayGame(options, nullptr);
    return 0;
}

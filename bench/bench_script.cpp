// The interpreter's skip loop through a large scenario against a plain scan of the same
// bytes for '%'. The scenario mixes variable commands, conditions with branch marks, string
// arguments and names that no command has.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "text/glyph_font.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/script_image.h"

namespace {

const std::string& Scenario() {
    static const std::string text = [] {
        std::string s;
        char line[256];
        for (int i = 0; s.size() < (1u << 20); ++i) {
            std::snprintf(line, sizeof line,
                          "%%SetFlag(%d);%%AddCount(%d,%d);%%GetCount(%d,%d);#%%SetLCount(1-%d,);#"
                          "%%SetBackGround(%d,1);%%SetMessage(255,255,255,0,0,\"message %d\");"
                          "%%MoveAll(1);%%Marker(%d);\n",
                          i % 100, i % 100, i % 7, i % 100, i % 200, i, i % 50, i, i);
            s += line;
        }
        return s;
    }();
    return text;
}

// The commands do their real work: a game folder with the backgrounds the scenario names, the
// layer buffers and the glyph font, as in a running game (no render thread).
void PrepareGame() {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "hanami-bench-skip").string();
    std::filesystem::create_directories(folder);
    const std::string background =
        KitEncodeBackground(KitMakePicture(800, 600, [](int32_t x, int32_t y, uint8_t* p) {
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 90, p[3] = 255;
        }));
    std::string error;
    KitWriteArchiveA(folder + "/Data00.odn", std::vector<std::string>(50, background), &error);
    PathsSetGameFolder(folder);
    MessageBoxRecord(true);
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    g_RenderThreadBody = nullptr;
    CreateLayerBuffers();
    CreateGlyphFont();
}

void LoadScenario() {
    static bool loaded = false;
    if (!loaded) {
        PrepareGame();
        LoadScriptImagesFromMemory(KitScriptImageFromScripts({"%LoadAdvScript(0);"}),
                                   KitScriptImageFromScripts({Scenario()}));
        loaded = true;
    }
}

void BM_SkipScenario(benchmark::State& state) {
    LoadScenario();
    g_GameMode = MODE_MESSAGE;
    g_SkipMode = 1;
    int64_t commands = 0;
    for (auto _ : state) {
        SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
        GoToScript(0);
        g_CommandCounter = 0;
        while (g_ScriptPointer != g_ScriptImageEnd) {
            RunScriptCommand(0);
        }
        commands += g_CommandCounter;
    }
    g_SkipMode = 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Scenario().size()));
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkipScenario)->Unit(benchmark::kMillisecond);

// The reference: every '%' of the same bytes found with memchr.
void BM_ScanPercent(benchmark::State& state) {
    const std::string& text = Scenario();
    int64_t found = 0;
    for (auto _ : state) {
        const char* p = text.data();
        const char* end = p + text.size();
        while (const void* hit = std::memchr(p, '%', static_cast<size_t>(end - p))) {
            p = static_cast<const char*>(hit) + 1;
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanPercent)->Unit(benchmark::kMillisecond);

} // namespace

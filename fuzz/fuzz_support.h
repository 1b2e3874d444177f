#pragma once
// What every fuzz target shares: a game folder of its own in a temporary folder, the engine
// set up the way the tests run it (manual clock, recorded message boxes, no render thread,
// SDL's dummy drivers), and the check that aborts on a disagreement with a target's model.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "shell/game_state.h"
#include "tests/support/temp_dir.h"

// Aborts when ok is false, so libFuzzer keeps the input as a crash.
inline void FuzzCheck(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// The target's game folder; made at the first call, removed at exit.
inline const TempDir& FuzzGameFolder() {
    static const TempDir dir;
    return dir;
}

// Writes a file of the game folder.
inline void FuzzWriteFile(const std::string& name, std::string_view bytes) {
    std::FILE* f = std::fopen((FuzzGameFolder() / name).c_str(), "wb");
    FuzzCheck(f != nullptr, "the game folder takes a file");
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
}

inline void FuzzRemoveFile(const std::string& name) {
    std::remove((FuzzGameFolder() / name).c_str());
}

// Once per process: the engine as a test drives it.
inline void FuzzSetUpEngine() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ClockUseManual(true);
    ClockSetManual(100000);
    MessageBoxRecord(true);
    g_RenderThreadBody = nullptr;
    PathsSetGameFolder(FuzzGameFolder().path());
}

// Per input: the boxes of the last input are forgotten, the quit request is cleared.
inline void FuzzResetRun() {
    MessageBoxClearRecorded();
    g_QuitRequest = 0;
}

// The layer buffers at one of the two screen sizes, remade only when the size changes.
inline void FuzzUseScreen(bool wide) {
    const int32_t w = wide ? LAYER_MAX_WIDTH : LAYER_SMALL_WIDTH;
    const int32_t h = wide ? LAYER_MAX_HEIGHT : LAYER_SMALL_HEIGHT;
    if (g_BackgroundBuffer != nullptr && g_LayerWidth == w && g_LayerHeight == h) {
        return;
    }
    DestroyLayerBuffers();
    g_ScreenWidth = w;
    g_ScreenHeight = h;
    CreateLayerBuffers();
}

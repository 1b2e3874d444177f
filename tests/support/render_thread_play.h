#pragma once
// A headless play with the engine's render thread composing beside the main thread, as the
// game runs: the player keeps its own render thread off, so the test starts the loop itself
// and stops it after the run (shut-down raises the stop flag under the lock, before the
// buffers go).
#include <chrono>
#include <string>
#include <thread>

#include "render/render_thread.h"
#include "shell/game_state.h"
#include "tools/play/player.h"

// The main thread runs a manual-clock frame far faster than the render thread's interval, so
// every `pace` frames it waits (up to a few seconds, for a loaded machine) until the render
// thread has composed once more: the two threads truly run side by side whatever the load.
inline int PlayWithRenderThread(const PlayOptions& options, std::string* trace,
                                PlayResult* result = nullptr, uint32_t intervalMs = 50,
                                int32_t pace = 10) {
    g_RenderThreadStop = false;
    g_RenderIntervalMs = intervalMs;
    // A run before this one in the process may have left rendering on: the thread must not
    // draw before the game has made its buffers and turned rendering on.
    g_RenderEnabled = 0;
    std::thread render(RenderThreadProc);
    PlayOptions paced = options;
    uint64_t seen = g_RenderedFrames.load();
    paced.afterFrame = [&seen, pace, &options](int32_t frame) {
        if (options.afterFrame) {
            options.afterFrame(frame);
        }
        if (pace <= 0 || frame % pace != 0 || g_RenderEnabled == 0) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (g_RenderedFrames.load() == seen && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        seen = g_RenderedFrames.load();
    };
    const int code = PlayGame(paced, trace, result);
    g_RenderThreadStop = true;
    render.join();
    g_RenderThreadStop = false;
    g_RenderIntervalMs = RENDER_INTERVAL_MS;
    return code;
}

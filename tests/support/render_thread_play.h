#pragma once
// A headless play with the engine's render thread composing beside the main thread, as the
// game runs: the player keeps its own render thread off, so the test starts the loop itself
// and stops it after the run (shut-down raises the stop flag under the lock, before the
// buffers go).
#include <string>
#include <thread>

#include "render/render_thread.h"
#include "tools/play/player.h"

inline int PlayWithRenderThread(const PlayOptions& options, std::string* trace,
                                PlayResult* result = nullptr, uint32_t intervalMs = 50) {
    g_RenderThreadStop = false;
    g_RenderIntervalMs = intervalMs;
    std::thread render(RenderThreadProc);
    const int code = PlayGame(options, trace, result);
    g_RenderThreadStop = true;
    render.join();
    g_RenderThreadStop = false;
    g_RenderIntervalMs = RENDER_INTERVAL_MS;
    return code;
}

#include "render/render_thread.h"

#include <thread>

std::atomic<bool> g_RenderThreadStop{false};
void (*g_RenderThreadBody)() = nullptr;

static std::thread s_RenderThread;

bool StartRenderThread() {
    if (s_RenderThread.joinable() || g_RenderThreadBody == nullptr) {
        return true;
    }
    g_RenderThreadStop.store(false);
    s_RenderThread = std::thread(g_RenderThreadBody);
    return true;
}

void StopRenderThread() {
    g_RenderThreadStop.store(true);
    if (s_RenderThread.joinable()) {
        s_RenderThread.join();
    }
}

bool RenderThreadRunning() {
    return s_RenderThread.joinable();
}

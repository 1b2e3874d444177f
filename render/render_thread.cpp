#include "render/render_thread.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/present.h"
#include "render/compose.h"
#include "render/layers.h"
#include "shell/game_state.h"

std::atomic<bool> g_RenderThreadStop{false};
void (*g_RenderThreadBody)() = &RenderThreadProc;
std::atomic<uint64_t> g_RenderedFrames{0};
std::atomic<uint32_t> g_RenderIntervalMs{RENDER_INTERVAL_MS};

static std::thread s_RenderThread;

namespace {

// The thread paces itself in real time: with the manual clock, SleepMs would move the
// clock that the main thread's frames run on.
void SleepReal(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Takes the lock unless a stop is asked for meanwhile. The main thread may free the lock
// only for moments between its frames, so the thread retries at once for a while before it
// sleeps between tries.
bool LockOrStop(std::unique_lock<std::recursive_mutex>& lock) {
    constexpr int QUICK_TRIES = 200;
    for (int tries = 1; !lock.try_lock(); ++tries) {
        if (g_RenderThreadStop.load()) {
            return false;
        }
        if (tries % QUICK_TRIES == 0) {
            SleepReal(1);
        } else {
            std::this_thread::yield();
        }
    }
    return true;
}

} // namespace

void RenderThreadProc() {
    while (!g_RenderThreadStop.load()) {
        if (g_RenderEnabled.load(std::memory_order_relaxed) == 0) {
            SleepReal(1);
            continue;
        }
        std::unique_lock<std::recursive_mutex> lock(g_StateLock, std::defer_lock);
        if (!LockOrStop(lock)) {
            return;
        }
        const uint32_t t0 = TimeGetTime();
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        if (g_FrameBuffer != nullptr) {
            DrawCurrentMode();
            if (g_RenderEnabled.load(std::memory_order_relaxed) != 0 &&
                g_GameMode != MODE_MOVIE_FULL) {
                PresentPostFrame(g_FrameBuffer, g_LayerWidth, g_LayerHeight);
                g_RenderedFrames.fetch_add(1);
            }
        }
        lock.unlock();
        // The grid (33 ms) from the frame's start; a frame that took longer does not sleep.
        uint32_t elapsed = TimeGetTime() - t0;
        if (ClockIsManual()) {
            elapsed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
        }
        const uint32_t interval = g_RenderIntervalMs.load(std::memory_order_relaxed);
        if (elapsed < interval) {
            SleepReal(interval - elapsed);
        }
    }
}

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

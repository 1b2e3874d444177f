#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<bool> g_ClockManual{false};
std::atomic<uint32_t> g_ClockManualMs{0};

} // namespace

uint32_t TimeGetTime() {
    if (g_ClockManual.load(std::memory_order_relaxed)) {
        return g_ClockManualMs.load(std::memory_order_relaxed);
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Unsigned arithmetic wraps, so the count rolls over like a 32-bit millisecond counter.
    const uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SleepMs(uint32_t ms) {
    if (g_ClockManual.load(std::memory_order_relaxed)) {
        g_ClockManualMs.fetch_add(ms, std::memory_order_relaxed);
        return;
    }
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(ms / 1000u);
    wait.tv_nsec = static_cast<long>(ms % 1000u) * 1000000L;
    // A signal cuts the sleep short; sleep the rest.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void ClockUseManual(bool on) {
    g_ClockManual.store(on, std::memory_order_relaxed);
}

bool ClockIsManual() {
    return g_ClockManual.load(std::memory_order_relaxed);
}

void ClockSetManual(uint32_t ms) {
    g_ClockManualMs.store(ms, std::memory_order_relaxed);
}

void ClockAdvance(uint32_t ms) {
    g_ClockManualMs.fetch_add(ms, std::memory_order_relaxed);
}

uint32_t CalendarTime() {
    return static_cast<uint32_t>(time(nullptr));
}

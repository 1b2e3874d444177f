/*
 * Gives out tick counts, sleeps and calendar time from the system clocks, with two independent
 * overrides. The manual clock steers TimeGetTime and SleepMs together, so a sleep shows up as
 * elapsed time; the fixed local time steers GetLocalTime alone. CalendarTime follows neither and
 * reads the system time even in a manual run.
 */
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

// Atomic, so other threads can read the time while it changes; relaxed order does not tie the flag
// to the count.
std::atomic<bool> g_ClockManual{false};
std::atomic<uint32_t> g_ClockManualMs{0};
// Main thread only: set by tests and the player before the game runs.
bool g_LocalTimeFixed = false;
LocalTime g_FixedLocalTime{};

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
    // Wraps after 2^32 ms, about 49.7 days, so measure spans by unsigned subtraction: 5 -
    // 4294967290 gives 11.
    return static_cast<uint32_t>(ms);
}

void SleepMs(uint32_t ms) {
    if (g_ClockManual.load(std::memory_order_relaxed)) {
        g_ClockManualMs.fetch_add(ms, std::memory_order_relaxed);
        return;
    }
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(ms / 1000u);
    // nanosleep refuses a tv_nsec of a full second or more, hence the split: 1500 ms becomes 1 s
    // and 500000000 ns.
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

LocalTime GetLocalTime() {
    if (g_LocalTimeFixed) {
        return g_FixedLocalTime;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) {
        // 1 January 1970 was a Thursday, hence day of week 4.
        return LocalTime{1970, 1, 4, 1, 0, 0, 0, 0};
    }
    LocalTime t{};
    t.year = static_cast<uint16_t>(local.tm_year + 1900);
    t.month = static_cast<uint16_t>(local.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
    t.day = static_cast<uint16_t>(local.tm_mday);
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    // tm_sec can be 60 in a leap second; it is held at 59.
    t.second = static_cast<uint16_t>(std::min(local.tm_sec, 59));
    t.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000L);
    return t;
}

void ClockSetLocalTime(const LocalTime* fixed) {
    g_LocalTimeFixed = fixed != nullptr;
    if (fixed != nullptr) {
        g_FixedLocalTime = *fixed;
    }
}

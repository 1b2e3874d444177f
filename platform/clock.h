#pragma once
// Milliseconds for the whole engine. The real clock is CLOCK_MONOTONIC as a wrapping
// 32-bit count; the manual clock is set and advanced by tests and the headless player.
#include <cstdint>

uint32_t TimeGetTime();
void SleepMs(uint32_t ms);

// Manual clock: while on, TimeGetTime returns the manual time and SleepMs advances it
// instead of sleeping, so a frame loop paced by SleepMs runs deterministically.
void ClockUseManual(bool on);
bool ClockIsManual();
void ClockSetManual(uint32_t ms);
void ClockAdvance(uint32_t ms);

// Calendar time in seconds, for seeding the random generator.
uint32_t CalendarTime();

// Local calendar time to the millisecond, as the save files stamp it.
struct LocalTime {
    uint16_t year;
    uint16_t month;     // 1..12
    uint16_t dayOfWeek; // 0 Sunday .. 6
    uint16_t day;       // 1..31
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};
// CLOCK_REALTIME in the local time zone, or the fixed time while one is set.
LocalTime GetLocalTime();
// Fixes the local time (tests, the headless player); null returns to the real time.
void ClockSetLocalTime(const LocalTime* fixed);

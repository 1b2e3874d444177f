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

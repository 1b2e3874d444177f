#include "platform/random.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_RandSeed{1};

} // namespace

int Rand() {
    // One step of the generator as a single atomic update, so two threads never draw the
    // same value.
    uint32_t seed = g_RandSeed.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do {
        next = seed * 214013u + 2531011u;
    } while (!g_RandSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

void SRand(uint32_t seed) {
    g_RandSeed.store(seed, std::memory_order_relaxed);
}

/*
 * Turns random values into indices below a count, or -1 when there is nothing to pick.
 */
#include "render/random_candidates.h"

#include <cstring>

#include "platform/random.h"

int32_t g_RandomCandidates[RANDOM_CANDIDATE_WORDS];

void ClearRandomCandidates() {
    std::memset(g_RandomCandidates, 0, sizeof g_RandomCandidates);
}

int32_t RandomPickFrom(int32_t randValue, int32_t n) {
    if (n <= 0) {
        return -1;
    }
    const float scaled = static_cast<float>(randValue) * static_cast<float>(n) / 32767.0f;
    int32_t r = static_cast<int32_t>(scaled);
    // A randValue of 32767 scales to n itself: with n 4, 4 becomes 3.
    if (r >= n) {
        r = n - 1;
    }
    return r < 0 ? 0 : r;
}

int32_t RandomPick(int32_t n) {
    return RandomPickFrom(Rand(), n);
}

int32_t PickRandomClip(int32_t randValue, int32_t count, int32_t lastPick) {
    if (count <= 0) {
        return -1;
    }
    int32_t r = randValue % count;
    // A repeat steps on and wraps: count 3, lastPick 2, randValue 5 gives 0. A single clip still
    // repeats.
    if (r == lastPick) {
        ++r;
    }
    return r % count;
}

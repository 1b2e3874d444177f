#pragma once
// Random picks over a range of pictures, and the candidate table of the last ranged pick
// (shared by the random background and random voice commands).
#include <cstdint>

// Entries 0..31: the candidates of the range (picture base + i, or 0); entry 32: the count N.
// The table is cleared whole (35 words) before each ranged pick.
constexpr int RANDOM_CANDIDATE_SLOTS = 32;
constexpr int RANDOM_CANDIDATE_WORDS = 35;
constexpr int RANDOM_CANDIDATE_COUNT_WORD = 32;
extern int32_t g_RandomCandidates[RANDOM_CANDIDATE_WORDS];

void ClearRandomCandidates();

// r = trunc(randValue * n / 32767) in single precision, for randValue 0..32767. The maximum
// would give n, one past the range: it is taken as n - 1. -1 when n <= 0 (nothing to pick).
int32_t RandomPickFrom(int32_t randValue, int32_t n);
// RandomPickFrom(Rand(), n).
int32_t RandomPick(int32_t n);

// From index start on, cyclically over 0..n-1, the first index whose candidate(i) is true
// (start itself first); -1 when n <= 0 or none of the n indexes is a candidate.
template <typename Candidate>
int32_t FindCandidateFrom(int32_t start, int32_t n, Candidate candidate) {
    if (n <= 0) {
        return -1;
    }
    int32_t r = ((start % n) + n) % n;
    for (int32_t tries = 0; tries < n; ++tries) {
        if (candidate(r)) {
            return r;
        }
        r = (r + 1) % n;
    }
    return -1;
}

// The random clip of a background sequence: r = randValue mod count, raised by one when it
// equals the last pick, then taken mod count. -1 when count <= 0.
int32_t PickRandomClip(int32_t randValue, int32_t count, int32_t lastPick);

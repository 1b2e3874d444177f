#pragma once
// The classic linear congruential generator behind rand()/srand(): values 0..32767.
#include <cstdint>

constexpr int RAND_MAXIMUM = 32767;

int Rand();
void SRand(uint32_t seed);

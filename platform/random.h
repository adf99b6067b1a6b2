#pragma once
#include <cstdint>

// The classic linear congruential generator of the original runtime.
inline uint32_t RandSeed = 0;

// 0 .. n-1 (0 for n <= 0).
int Random(int n);
// Reseeds from the platform clock's time of day.
void Randomize();

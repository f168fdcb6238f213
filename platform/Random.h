#pragma once
// The program's one random generator: the Microsoft C runtime's rand() sequence, so that a seeded run
// behaves the same on every build. Values run from 0 to RAND_LIMIT (32767).
#include <cstdint>

constexpr int RAND_LIMIT = 32767;

// Next value, 0..32767: state = state * 214013 + 2531011, result = bits 16..30 of the state.
int Rand();
// Restarts the sequence (srand); the state before any call is 1, as in the C runtime.
void SeedRand(uint32_t seed);
// "r" of the design: Rand() / 32767, from 0 to 1 inclusive.
float RandUnit();

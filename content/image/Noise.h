#pragma once
// Seeded noise and random numbers for generated content. Everything is a pure function of its seed
// and arguments, so the generated packages are the same on every build and machine.
#include <cstdint>

namespace content {

// SplitMix64: a small generator with an explicit seed (the product's own generator is platform/Random.h).
class CSeededRandom {
public:
    explicit CSeededRandom(uint64_t seed) : m_state(seed) {}
    uint64_t Next();
    // Uniform in [0, 1).
    float Unit();
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // Uniform integer in [lo, hi].
    int Int(int lo, int hi);

private:
    uint64_t m_state;
};

// Hash of integer lattice coordinates to [0, 1).
float HashUnit(uint32_t seed, int x, int y, int z = 0);

// Smooth value noise in [0, 1]. With period > 0 the noise repeats every period units along x and y
// (for textures that tile).
float ValueNoise(uint32_t seed, float x, float y, int period = 0);
float ValueNoise3(uint32_t seed, float x, float y, float z);

// Fractal sum of octaves of value noise, normalised to [0, 1]. Each octave doubles the frequency
// (and the period) and scales the amplitude by gain.
float Fbm(uint32_t seed, float x, float y, int octaves, float gain = 0.5f, int period = 0);
float Fbm3(uint32_t seed, float x, float y, float z, int octaves, float gain = 0.5f);

} // namespace content

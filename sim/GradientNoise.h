#pragma once
// Perlin's gradient noise in three dimensions over 256 random gradients and a shuffled permutation.
#include <cstdint>

#include "sim/Vec3.h"

class CGradientNoise {
public:
  // Seeds the program generator with `seed` and draws the tables (unit gradients by rejection from
  // the unit ball, then a permutation shuffled from the top down with rand & 255).
  explicit CGradientNoise(uint32_t seed);

  // One octave, about -1.5 .. 1.5.
  float Noise(const Vec3& p) const;
  // c octaves at doubling frequency and halving amplitude, scaled by 2^c / (2^(c+1) - 1).
  float Octaves(const Vec3& p, int octaves) const;

private:
  Vec3 m_gradients[512];
  int m_permutation[512];
};

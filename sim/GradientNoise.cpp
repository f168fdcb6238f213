/*
 * Builds random unit gradients and a shuffled index table, then evaluates smooth three-dimensional
 * noise from them. Construction reseeds the program generator and draws from it, so it also
 * changes the random numbers that other code gets afterwards. Noise hashes the eight corners of a
 * unit cell to gradients and blends their contributions, and Octaves sums it at rising
 * frequencies; both only read the tables.
 */
#include "sim/GradientNoise.h"

#include <cmath>

#include "platform/Random.h"

namespace {
constexpr float NOISE_OFFSET = 10000.0f;  // keeps the coordinates positive before the cell split
constexpr float NOISE_SCALE = 1.5f;

float Fade(float f)
{
  return f * f * (3.0f - 2.0f * f);
}

float Lerp(float t, float a, float b)
{
  return a + t * (b - a);
}
}  // namespace

CGradientNoise::CGradientNoise(uint32_t seed)
{
  SeedRand(seed);
  for (int i = 0; i < 256; ++i) {
    Vec3 g;
    do {
      // Each component r1 - r2; rejected outside the unit ball.
      const float x = RandUnit() - RandUnit();
      const float y = RandUnit() - RandUnit();
      const float z = RandUnit() - RandUnit();
      g = {x, y, z};
    } while (LengthSq(g) > 1.0f || LengthSq(g) == 0.0f);
    m_gradients[i] = g / Length(g);
    m_permutation[i] = i;
  }
  for (int i = 255; i > 0; --i) {
    // j may lie above i, but a swap still keeps each index exactly once.
    const int j = Rand() & 255;
    const int t = m_permutation[i];
    m_permutation[i] = m_permutation[j];
    m_permutation[j] = t;
  }
  // The repeated half spares Noise from wrapping its sums: the largest index is 255 + 255 + 1 =
  // 511.
  for (int i = 0; i < 256; ++i) {
    m_gradients[256 + i] = m_gradients[i];
    m_permutation[256 + i] = m_permutation[i];
  }
}

float CGradientNoise::Noise(const Vec3& p) const
{
  int cell[3];
  float f[3];
  for (int a = 0; a < 3; ++a) {
    const float t = p[a] + NOISE_OFFSET;
    const float fl = std::floor(t);
    // For p.x = -0.25, t is 9999.75, the cell 9999 & 255 = 15 and the fraction 0.75.
    cell[a] = static_cast<int>(fl) & 255;
    f[a] = t - fl;
  }
  auto corner = [&](int dx, int dy, int dz) {
    const int idx = m_permutation[m_permutation[m_permutation[cell[0] + dx] + cell[1] + dy] + cell[2] + dz];
    const Vec3& g = m_gradients[idx];
    return g.x * (f[0] - dx) + g.y * (f[1] - dy) + g.z * (f[2] - dz);
  };
  const float sx = Fade(f[0]), sy = Fade(f[1]), sz = Fade(f[2]);
  const float a = Lerp(sx, corner(0, 0, 0), corner(1, 0, 0));
  const float b = Lerp(sx, corner(0, 1, 0), corner(1, 1, 0));
  const float c = Lerp(sx, corner(0, 0, 1), corner(1, 0, 1));
  const float d = Lerp(sx, corner(0, 1, 1), corner(1, 1, 1));
  return Lerp(sz, Lerp(sy, a, b), Lerp(sy, c, d)) * NOISE_SCALE;
}

float CGradientNoise::Octaves(const Vec3& p, int octaves) const
{
  float sum = 0.0f, amplitude = 1.0f, frequency = 1.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += Noise(p * frequency) * amplitude;
    frequency *= 2.0f;
    amplitude *= 0.5f;
  }
  // Three octaves weigh 1 + 0.5 + 0.25 = 1.75 and are scaled by 8 / 15.
  const float p2 = std::ldexp(1.0f, octaves);
  return sum * p2 / (2.0f * p2 - 1.0f);
}

/*
 * Makes repeatable random numbers and smooth noise from explicit seeds. CSeededRandom carries
 * state, so its results depend on the order of calls, while the other functions depend only on
 * their arguments. The noise functions hash the lattice corners around a point with HashUnit and
 * blend them, and the Fbm functions sum several such layers.
 */
#include "content/image/Noise.h"

#include <cmath>

namespace content {

uint64_t CSeededRandom::Next()
{
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float CSeededRandom::Unit()
{
    // Keeps the top 24 bits, which a float holds exactly, so the largest result stays just below
    // 1.
    return float(Next() >> 40) / float(1u << 24);
}

int CSeededRandom::Int(int lo, int hi)
{
    // Returns without drawing, so the generator's sequence does not advance.
    if (hi <= lo)
        return lo;
    return lo + int(Next() % uint64_t(hi - lo + 1));
}

float HashUnit(uint32_t seed, int x, int y, int z)
{
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE3Du;
    h = (h << 11) | (h >> 21);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h >> 8) / float(1u << 24);
}

namespace {
float Smooth(float t)
{
    // Has zero slope at 0 and 1, so neighbouring cells join without a visible crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
int Wrap(int v, int period)
{
    if (period <= 0)
        return v;
    v %= period;
    // The remainder keeps the sign of v: with period 4, -1 gives -1 and becomes 3.
    return v < 0 ? v + period : v;
}
} // namespace

float ValueNoise(uint32_t seed, float x, float y, int period)
{
    // Rounds down rather than towards zero, so -0.5 lies in cell -1 at fraction 0.5.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    // Both corners wrap, so with period 4 the point 3.5 blends columns 3 and 0.
    const int xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
    const int ya = Wrap(y0, period), yb = Wrap(y0 + 1, period);
    const float a = HashUnit(seed, xa, ya), b = HashUnit(seed, xb, ya);
    const float c = HashUnit(seed, xa, yb), d = HashUnit(seed, xb, yb);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float ValueNoise3(uint32_t seed, float x, float y, float z)
{
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int x0 = int(fx), y0 = int(fy), z0 = int(fz);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
    float layer[2];
    for (int k = 0; k < 2; ++k) {
        const float a = HashUnit(seed, x0, y0, z0 + k), b = HashUnit(seed, x0 + 1, y0, z0 + k);
        const float c = HashUnit(seed, x0, y0 + 1, z0 + k), d = HashUnit(seed, x0 + 1, y0 + 1, z0 + k);
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        layer[k] = top + (bottom - top) * ty;
    }
    return layer[0] + (layer[1] - layer[0]) * tz;
}

float Fbm(uint32_t seed, float x, float y, int octaves, float gain, int period)
{
    float sum = 0.0f, norm = 0.0f, amp = 1.0f, freq = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the layers do not repeat one pattern. The period
        // doubles along with the frequency, which keeps the sum tiling at the original period.
        sum += amp * ValueNoise(seed + uint32_t(o) * 1013u, x * freq, y * freq, period > 0 ? period << o : 0);
        norm += amp;
        amp *= gain;
        freq *= 2.0f;
    }
    // With no octaves norm stays 0, and the result is 0 instead of a division by zero.
    return norm > 0.0f ? sum / norm : 0.0f;
}

float Fbm3(uint32_t seed, float x, float y, float z, int octaves, float gain)
{
    float sum = 0.0f, norm = 0.0f, amp = 1.0f, freq = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise3(seed + uint32_t(o) * 1013u, x * freq, y * freq, z * freq);
        norm += amp;
        amp *= gain;
        freq *= 2.0f;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

} // namespace content

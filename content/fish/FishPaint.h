#pragma once
// Small colour helpers for the species painters.
#include <cmath>
#include <cstdint>

#include "content/image/Noise.h"

namespace fishpaint {

struct Rgb {
  float r, g, b;
};

constexpr Rgb Hex(uint32_t c) {
  return {static_cast<float>((c >> 16) & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f,
          static_cast<float>(c & 255) / 255.0f};
}

inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

inline Rgb Mix(Rgb a, Rgb b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Shade(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

inline float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// 1 inside |x - centre| < half, falling to 0 over `soft` outside.
inline float Band(float x, float centre, float half, float soft) {
  return 1.0f - Smooth(half, half + soft, std::fabs(x - centre));
}

inline uint32_t Out(Rgb c, float alpha = 1.0f) {
  auto channel = [](float v) { return static_cast<uint32_t>(Clamp01(v) * 255.0f + 0.5f); };
  return (channel(alpha) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// Fine scale texture: a small brightness variation in a regular, slightly irregular lattice.
inline float Scales(float s, float y, float density = 60.0f) {
  const float a = std::sin(s * density + std::sin(y * density) * 0.8f);
  const float b = std::sin(y * density * 1.15f + s * density * 0.5f);
  const float n = content::ValueNoise(7u, s * 18.0f, y * 18.0f);
  return 1.0f + 0.035f * a * b + 0.08f * (n - 0.5f);
}

// Fin rays along the fin: brightness and opacity modulation 0..1.
inline float Rays(float along, float count) { return 0.5f + 0.5f * std::cos(along * count * 6.2831853f); }

// Round spots on a jittered lattice: 1 on a spot, 0 between.
inline float Spots(uint32_t seed, float x, float y, float cell, float radius) {
  const float gx = x / cell, gy = y / cell;
  const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  float best = 1e9f;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const float cx = ix + dx + 0.2f + 0.6f * content::HashUnit(seed, ix + dx, iy + dy);
      const float cy = iy + dy + 0.2f + 0.6f * content::HashUnit(seed + 1, ix + dx, iy + dy);
      const float d = std::hypot(gx - cx, gy - cy);
      best = std::fmin(best, d);
    }
  return 1.0f - Smooth(radius * 0.75f, radius, best);
}

// An eye: black pupil, coloured iris, dark rim and a small highlight. q1, q2 in eye radii.
inline uint32_t Eye(float q1, float q2, Rgb iris, float pupil = 0.5f) {
  const float q = std::sqrt(q1 * q1 + q2 * q2);
  Rgb c = Mix(Shade(iris, 1.1f), Shade(iris, 0.7f), q);
  c = Mix(c, Hex(0x050505), 1.0f - Smooth(pupil - 0.05f, pupil + 0.02f, q));
  c = Mix(c, Shade(iris, 0.35f), Smooth(0.86f, 0.97f, q));
  const float h = std::hypot(q1 + 0.2f, q2 - 0.22f);
  c = Mix(c, Hex(0xffffff), 1.0f - Smooth(0.07f, 0.13f, h));
  return Out(c);
}

}  // namespace fishpaint

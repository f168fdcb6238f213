/*
 * Converts colours between stored integers, floats and device ARGB. Only the way back to integers
 * clamps, so blended or scaled floats may leave 0-1 in between.
 */
#include "scene/Colour.h"

namespace {
uint32_t Channel(float c)
{
  // The negated test also sends NaN to 0.
  if (!(c > 0.0f))
    return 0;
  if (c >= 1.0f)
    return 255;
  // Rounds to nearest: 0.5 gives 128.
  return uint32_t(c * 255.0f + 0.5f);
}
}  // namespace

SColourF ColourFromWindows(uint32_t bgr)
{
  return {float(bgr & 0xFF) / 255.0f, float((bgr >> 8) & 0xFF) / 255.0f, float((bgr >> 16) & 0xFF) / 255.0f};
}

SColourF LerpColour(const SColourF& a, const SColourF& b, float t)
{
  return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}

SColourF ScaleColour(const SColourF& c, float k) { return {c.r * k, c.g * k, c.b * k}; }

uint32_t ColourToArgb(const SColourF& c)
{
  return 0xFF000000u | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

uint32_t WindowsToArgb(uint32_t bgr)
{
  return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

#pragma once
// Colours as the settings store them (Windows colour values 0x00BBGGRR), as the device takes them
// (ARGB 0xAARRGGBB) and as floats 0-1 for interpolation.
#include <cstdint>

struct SColourF {
  float r = 0.0f, g = 0.0f, b = 0.0f;
};

// 0x00BBGGRR to channels 0-1.
SColourF ColourFromWindows(uint32_t bgr);
// a + t (b - a) per channel.
SColourF LerpColour(const SColourF& a, const SColourF& b, float t);
SColourF ScaleColour(const SColourF& c, float k);
// Opaque ARGB; each channel x 255 + 0.5, clamped to 0-255.
uint32_t ColourToArgb(const SColourF& c);
// 0x00BBGGRR to opaque ARGB.
uint32_t WindowsToArgb(uint32_t bgr);

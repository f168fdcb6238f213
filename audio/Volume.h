#pragma once
// Volumes are kept as percentages 0..100 in the settings and become attenuation in hundredths of a
// decibel (0 = full, -10000 = silent) only when a sound or the music applies them.
#include <cstdint>

constexpr int32_t kSilentAttenuation = -10000;
constexpr int32_t kFullVolume = 0;

// A percentage clamped to 0..100.
int ClampPercent(int percent);

// 0 % (and below) gives -10000; p % gives trunc((1 - sin(p * pi / 200)) * -5000), so 100 % (and
// above) gives 0, 50 % gives -1464 and 1 % gives -4921.
int32_t PercentToAttenuation(int percent);

// An attenuation clamped to -10000..0.
int32_t ClampAttenuation(int32_t hundredthsOfDecibel);

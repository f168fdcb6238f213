#include "audio/Volume.h"

#include <cmath>

namespace {

// pi / 200 as the float the volume rule has always used: with it 50 % gives -1464 and 1 % -4921.
constexpr float kPercentToRadians = 0.015707964f;
constexpr float kHalfRange = -5000.0f;

} // namespace

int ClampPercent(int percent)
{
  if (percent < 0)
    return 0;
  return percent > 100 ? 100 : percent;
}

int32_t PercentToAttenuation(int percent)
{
  const int p = ClampPercent(percent);
  if (p == 0)
    return kSilentAttenuation;
  // Float maths throughout, truncated towards zero, so the values match the ones users have always
  // heard (a double sine would move some percentages by one hundredth of a decibel).
  const float attenuation = (1.0f - std::sin(static_cast<float>(p) * kPercentToRadians)) * kHalfRange;
  return static_cast<int32_t>(attenuation);
}

int32_t ClampAttenuation(int32_t hundredthsOfDecibel)
{
  if (hundredthsOfDecibel < kSilentAttenuation)
    return kSilentAttenuation;
  return hundredthsOfDecibel > kFullVolume ? kFullVolume : hundredthsOfDecibel;
}

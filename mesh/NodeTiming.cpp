#include "mesh/NodeTiming.h"

#include "platform/Random.h"

namespace {

// (1 + (r1 - r2) x percent / 100) x value, the two draws made in order.
double Vary(double value, uint8_t percent)
{
  const float r1 = RandUnit();
  const float r2 = RandUnit();
  return (1.0 + (static_cast<double>(r1) - r2) * percent * 0.01) * value;
}

int32_t Truncate(double v)
{
  if (v >= 2147483647.0)
    return INT32_MAX;
  if (v <= -2147483648.0)
    return INT32_MIN;
  return static_cast<int32_t>(v);
}

} // namespace

void CNodeTiming::Randomise()
{
  aRandom = a > 0 ? Truncate(Vary(a, aVariation)) : 0;
  bRandom = Truncate(Vary(b, bVariation));
  cRandom = static_cast<float>(Vary(c, cVariation));
  elapsed = 0.0f;
  running = 1;
}

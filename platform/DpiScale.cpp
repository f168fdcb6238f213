/*
 * Scales by dpi / 96 and back in 64-bit integers, so the products cannot overflow an int.
 */
#include "platform/DpiScale.h"

#include <cstdint>

namespace {

int RoundedQuotient(int64_t numerator, int64_t denominator)
{
  const int64_t half = denominator / 2;
  // Negative values are negated, rounded and negated back, since integer division truncates
  // towards zero. At 120 DPI, 2 gives (240 + 48) / 96 = 3 and -2 gives -3.
  return int(numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator));
}

int KnownDpi(int dpi)
{
  return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

int ScaleForDpi(int value, int dpi)
{
  return RoundedQuotient(int64_t(value) * KnownDpi(dpi), kDefaultDpi);
}

int ScaleLengthAt(int start, int length, int dpi)
{
  // At 144 DPI, start 1 and length 1 give 3 - 2 = 1, while the length scaled alone would be 2.
  return ScaleForDpi(start + length, dpi) - ScaleForDpi(start, dpi);
}

int UnscaleForDpi(int value, int dpi)
{
  return RoundedQuotient(int64_t(value) * kDefaultDpi, KnownDpi(dpi));
}

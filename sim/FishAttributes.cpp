#include "sim/FishAttributes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// Reads one decimal number from [*pos, end): [sign] digits [. digits] [e [sign] digits]. Nothing but
// decimal notation is accepted (no hexadecimal, infinity or NaN). The text is copied out so that the
// conversion never reads past the buffer.
bool ScanNumber(const char*& pos, const char* end, bool integer, double* value)
{
  while (pos < end && IsSpace(*pos))
    ++pos;
  const char* start = pos;
  const char* p = pos;
  if (p < end && (*p == '+' || *p == '-'))
    ++p;
  int digits = 0;
  while (p < end && IsDigit(*p)) {
    ++p;
    ++digits;
  }
  if (!integer) {
    if (p < end && *p == '.') {
      ++p;
      while (p < end && IsDigit(*p)) {
        ++p;
        ++digits;
      }
    }
    if (digits > 0 && p < end && (*p == 'e' || *p == 'E')) {
      const char* q = p + 1;
      if (q < end && (*q == '+' || *q == '-'))
        ++q;
      if (q < end && IsDigit(*q)) {
        while (q < end && IsDigit(*q))
          ++q;
        p = q;
      }
    }
  }
  if (digits == 0 || p - start > 64)
    return false;
  const std::string text(start, p);
  *value = std::strtod(text.c_str(), nullptr);
  pos = p;
  return std::isfinite(*value);
}

// Moves to the character after the next line feed (or the end).
void NextLine(const char*& pos, const char* end)
{
  while (pos < end && *pos != '\n')
    ++pos;
  if (pos < end)
    ++pos;
}

}  // namespace

bool ParseFishAttributes(const char* data, size_t size, CFishAttributes* out)
{
  if (!data)
    return false;
  const char* pos = data;
  const char* end = data + size;
  double v[7];
  for (int line = 0; line < 7; ++line) {
    if (!ScanNumber(pos, end, line == 0, &v[line]))
      return false;
    if (line == 0 ? (v[0] < -2147483648.0 || v[0] > 2147483647.0) : std::fabs(v[line]) > 3.4e38)
      return false;
    NextLine(pos, end);
  }
  CFishAttributes a;
  a.count = static_cast<int>(v[0]);
  a.cruiseFactor = static_cast<float>(v[1]);
  a.swimFrequency = static_cast<float>(v[2]);
  a.swimAmplitude = static_cast<float>(v[3]);
  a.heightLimit = static_cast<float>(v[4]);
  a.schoolSpacing = static_cast<float>(v[5]);
  a.schoolStrength = static_cast<float>(v[6]);
  *out = a;
  return true;
}

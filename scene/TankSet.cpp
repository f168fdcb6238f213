#include "scene/TankSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Vec3 STankSet::LightDirection() const
{
  Vec3 d{v[TANKSET_LIGHT_X], v[TANKSET_LIGHT_Y], v[TANKSET_LIGHT_Z]};
  // Scaled by the largest component first, so that huge values do not overflow the length.
  const Vec3 a = Abs(d);
  const float largest = std::max(a.x, std::max(a.y, a.z));
  if (!(largest > 0.0f))
    return {0.0f, -1.0f, 0.0f};
  d = d / largest;
  const float len = Length(d);
  if (!(len > 1e-6f))
    return {0.0f, -1.0f, 0.0f};
  return d / len;
}

ETankSetResult ParseTankSet(const uint8_t* data, size_t size, STankSet* out)
{
  *out = STankSet{};
  if (!data)
    return ETankSetResult::Missing;
  if (size < TANK_SET_BYTES)
    return ETankSetResult::TooShort;
  STankSet read;
  for (size_t i = 0; i < TANK_SET_COUNT; ++i) {
    uint32_t bits = uint32_t(data[i * 4]) | uint32_t(data[i * 4 + 1]) << 8 | uint32_t(data[i * 4 + 2]) << 16 |
                    uint32_t(data[i * 4 + 3]) << 24;
    std::memcpy(&read.v[i], &bits, 4);
    // A NaN or infinity would poison the camera, the fish box and the bubbles for the whole run.
    if (!std::isfinite(read.v[i]))
      return ETankSetResult::NotFinite;
    if (std::fabs(read.v[i]) > TANK_SET_LIMIT)
      return ETankSetResult::OutOfRange;
  }
  *out = read;
  return ETankSetResult::Ok;
}

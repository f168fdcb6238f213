#pragma once
// Pixels described by bit masks (BMP bit fields, uncompressed DDS): one channel scaled to 0..255.
#include <cstdint>

// The bits of `v` under `mask` scaled to 0..255 (rounded); `missing` when the mask is empty. Masks need
// not be contiguous: the value between the lowest and highest set bit is taken as is.
inline uint32_t MaskChannel(uint32_t v, uint32_t mask, uint32_t missing)
{
  if (mask == 0)
    return missing;
  uint32_t shift = 0;
  while (!((mask >> shift) & 1))
    ++shift;
  const uint32_t m = mask >> shift;
  return static_cast<uint32_t>((static_cast<uint64_t>((v & mask) >> shift) * 255 + m / 2) / m);
}

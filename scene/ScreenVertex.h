#pragma once
// A pre-transformed vertex in screen pixels: position with reciprocal w, diffuse colour, one texture
// pair (28 bytes, vertex format 0x144). The background gradient and the tool bar use it.
#include <cstdint>

struct SScreenVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(SScreenVertex) == 28);
constexpr uint32_t SCREEN_VERTEX_FVF = 0x144;  // XYZRHW | DIFFUSE | TEX1

#pragma once
// The pre-transformed vertex of text quads: vertex format 0x144 (screen position with reciprocal w,
// diffuse colour, one coordinate pair), 28 bytes.
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

struct STextVertex {
  float x, y, z, rhw;
  uint32_t color;  // ARGB
  float u, v;
};
static_assert(sizeof(STextVertex) == 28, "format 0x144 has 28-byte vertices");

constexpr uint32_t kTextVertexFormat = GFX_FVF_SCREEN;
constexpr uint32_t kVerticesPerCharacter = 6;  // two triangles of a list
constexpr float kTextZ = 0.9f;
constexpr float kTextRhw = 1.0f;

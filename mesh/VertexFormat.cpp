/*
 * Treats a vertex as a packed record: position, normal, point size, diffuse, specular, then the
 * texture sets, each present only if its format bits say so. FvfTexOffset sums the sizes in that
 * order and FvfStride reuses it for the whole length. The packing and detail functions copy raw
 * bytes at those offsets, so a change to the order or a size moves the data of both.
 */
#include "mesh/VertexFormat.h"

#include <cstring>

namespace {

// Bit 0 and bits 12 to 15 lie outside this mask, so FvfStride gives 0 for a code that sets one.
constexpr uint32_t kKnownBits = 0x00FE | 0x0F00 | 0xFFFF0000u; // positions, components, sets, set sizes

uint32_t PositionBytes(uint32_t fvf)
{
  switch (fvf & Fvf::PositionMask) {
  case 0x002: return 12; // XYZ
  case 0x004: return 16; // XYZRHW
  case 0x006: return 16; // XYZB1
  case 0x008: return 20; // XYZB2
  case 0x00A: return 24; // XYZB3
  case 0x00C: return 28; // XYZB4
  case 0x00E: return 32; // XYZB5
  default: return 0;
  }
}

// Floats of texture set `set` from the size bits (0: 2, 1: 3, 2: 4, 3: 1).
uint32_t TexSetBytes(uint32_t fvf, uint32_t set)
{
  static const uint32_t floats[4] = {2, 3, 4, 1};
  return 4 * floats[(fvf >> (16 + 2 * set)) & 3];
}

} // namespace

uint32_t FvfTexCount(uint32_t fvf)
{
  return (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
}

uint32_t FvfNormalOffset(uint32_t fvf)
{
  return PositionBytes(fvf);
}

// Example 0x312: position 12 plus normal 12 puts set 0 at 24, set 1 at 32 and set 2 at 40. Passing
// the set count, 3, gives 48, the end of the vertex, which FvfStride relies on.
uint32_t FvfTexOffset(uint32_t fvf, uint32_t set)
{
  uint32_t offset = PositionBytes(fvf);
  if (fvf & Fvf::Normal) offset += 12;
  if (fvf & Fvf::PointSize) offset += 4;
  if (fvf & Fvf::Diffuse) offset += 4;
  if (fvf & Fvf::Specular) offset += 4;
  for (uint32_t s = 0; s < set; ++s)
    offset += TexSetBytes(fvf, s);
  return offset;
}

uint32_t FvfStride(uint32_t fvf)
{
  if ((fvf & ~kKnownBits) != 0 || PositionBytes(fvf) == 0 || FvfTexCount(fvf) > 8)
    return 0;
  return FvfTexOffset(fvf, FvfTexCount(fvf));
}

bool PackVertices(const MeshData& mesh, uint32_t fvf, std::vector<uint8_t>& bytes)
{
  const uint32_t stride = FvfStride(fvf);
  if (stride == 0 || (fvf & Fvf::PositionMask) != Fvf::Xyz)
    return false;
  for (uint32_t s = 0; s < FvfTexCount(fvf); ++s)
    if (TexSetBytes(fvf, s) != 8)
      return false;
  // Zero filling comes first because the loop writes only the components the mesh has; the rest
  // keep these zeros.
  bytes.assign(mesh.positions.size() * stride, 0);
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    uint8_t* out = bytes.data() + v * stride;
    std::memcpy(out, &mesh.positions[v], 12);
    if ((fvf & Fvf::Normal) && !mesh.normals.empty())
      std::memcpy(out + FvfNormalOffset(fvf), &mesh.normals[v], 12);
    if (FvfTexCount(fvf) > 0 && !mesh.uvs.empty())
      std::memcpy(out + FvfTexOffset(fvf, 0), &mesh.uvs[v], 8);
  }
  return true;
}

void FillDetailCoordinates(std::vector<uint8_t>& bytes, uint32_t fvf, float r1, float r2)
{
  const uint32_t stride = FvfStride(fvf);
  if (stride == 0 || FvfTexCount(fvf) < 2)
    return;
  const uint32_t first = FvfTexOffset(fvf, 0), second = FvfTexOffset(fvf, 1);
  for (size_t at = 0; at + stride <= bytes.size(); at += stride) {
    float uv[2];
    std::memcpy(uv, bytes.data() + at + first, 8);
    uv[0] = uv[0] * 0.45f + r1;
    uv[1] = uv[1] * 0.45f + r2;
    std::memcpy(bytes.data() + at + second, uv, 8);
  }
}

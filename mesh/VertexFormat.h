#pragma once
// Direct3D flexible vertex format codes: the layout arithmetic the mesh readers and the device-side
// models share.
#include <cstdint>
#include <vector>

#include "mesh/MeshData.h"

namespace Fvf {
constexpr uint32_t PositionMask = 0x00E;
constexpr uint32_t Xyz = 0x002;
constexpr uint32_t XyzRhw = 0x004;
constexpr uint32_t Normal = 0x010;
constexpr uint32_t PointSize = 0x020;
constexpr uint32_t Diffuse = 0x040;
constexpr uint32_t Specular = 0x080;
constexpr uint32_t TexCountMask = 0xF00;
constexpr uint32_t TexCountShift = 8;
constexpr uint32_t Tex1 = 0x100;
constexpr uint32_t Tex2 = 0x200;
constexpr uint32_t Tex3 = 0x300;
constexpr uint32_t SourceMesh = Xyz | Normal | Tex1;    // 0x112, what the shipped fish files give
constexpr uint32_t RenderMesh = Xyz | Normal | Tex3;    // 0x312, stride 48
} // namespace Fvf

// Bytes per vertex, or 0 for a code that describes no valid layout (unknown bits, no position, more
// than eight texture sets).
uint32_t FvfStride(uint32_t fvf);
uint32_t FvfTexCount(uint32_t fvf);
// Byte offset of texture set `set` inside a vertex (set < FvfTexCount), of the normal (when present).
uint32_t FvfTexOffset(uint32_t fvf, uint32_t set);
uint32_t FvfNormalOffset(uint32_t fvf);

// The mesh's vertices in the layout `fvf` (XYZ position, optional normal, two-float texture sets; the
// first set from the mesh's uvs, further sets zero, other components zero). False for layouts outside
// that family.
bool PackVertices(const MeshData& mesh, uint32_t fvf, std::vector<uint8_t>& bytes);

// The second texture set of every vertex: u1 = u0 x 0.45 + r1, v1 = v0 x 0.45 + r2 (a larger-scale,
// per-model shifted copy of the first set). Nothing happens when the layout has fewer than two sets.
void FillDetailCoordinates(std::vector<uint8_t>& bytes, uint32_t fvf, float r1, float r2);

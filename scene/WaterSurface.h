#pragma once
// An animated water surface: its vertices (position and one texture pair, 20 bytes, as the water meshes
// store them) and the flow table that scrolls the texture towards the bubble column. The mesh layer copies
// Vertices() into the surface's dynamic vertex buffer after each step; this class owns only the copy.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/FlowTable.h"

struct SWaterVertex {
  float x, y, z;
  float u, v;
};
static_assert(sizeof(SWaterVertex) == 20);

class CWaterSurface {
 public:
  // Takes the mesh's vertices (`stride`-byte records whose first 20 bytes are x, y, z, u, v) and the
  // flow table read for it; a table for a different vertex count is dropped (the surface stands still).
  // False when the vertex records are shorter than 20 bytes or the byte count does not hold them.
  bool Load(const uint8_t* vertices, size_t vertexCount, size_t stride, CFlowTable table);

  bool Flows() const { return !m_table.Empty(); }
  const std::vector<SWaterVertex>& Vertices() const { return m_vertices; }
  const CFlowTable& Table() const { return m_table; }

  // ResetWaterCoordinates for this surface: u = x * 0.015, v = ((z - ez) * 2 + y) * 0.04.
  void ResetCoordinates(float ez);
  // AimWaterFlow for this surface.
  void AimFlow(float ex, float ez) { m_table.Aim(ex, ez); }
  // StepWater for this surface: s = frameTime * 40 (1 when the frame time is 0). With the curtain the
  // texture slides towards the curtain plane z = ez from both sides; otherwise along the flow vectors.
  void Step(float frameTime, bool curtain, float ez);

 private:
  std::vector<SWaterVertex> m_vertices;
  CFlowTable m_table;
};

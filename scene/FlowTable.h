#pragma once
// A water surface's flow table ("FW.set", "BW.set"), little-endian:
//   u16 n   vertices (must equal the vertex count of the matching water mesh)
//   u16 m   flow points
//   n x u16 the flow point of each vertex
//   m x 3 f32 flow point positions x, y, z
// At load every flow point gets a 2D flow vector (u, v per step), aimed later at the bubble column.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/Vec3.h"

struct SFlowVector {
  float u = 0.0f, v = 0.0f;
};

enum class EFlowTableResult { Ok, Missing, Truncated, BadIndex, NotFinite };

class CFlowTable {
 public:
  // Reads a table; on failure the table stays empty. Every vertex's flow-point index must name one of
  // the m points (an index past them would read beyond the flow vectors every frame).
  EFlowTableResult Parse(const uint8_t* data, size_t size);

  bool Empty() const { return m_pointIndex.empty(); }
  // True when the table belongs to a mesh of that many vertices (otherwise the surface does not flow).
  bool Matches(size_t vertexCount) const { return !Empty() && m_pointIndex.size() == vertexCount; }
  size_t VertexCount() const { return m_pointIndex.size(); }
  size_t PointCount() const { return m_points.size(); }
  uint16_t PointIndex(size_t vertex) const { return m_pointIndex[vertex]; }
  const Vec3& Point(size_t i) const { return m_points[i]; }
  const SFlowVector& Flow(size_t i) const { return m_flow[i]; }
  // The flow of a vertex's point.
  const SFlowVector& VertexFlow(size_t vertex) const { return m_flow[m_pointIndex[vertex]]; }

  // AimWaterFlow for one table: every point's flow is the unit 2D direction (x, z) towards the bubble
  // column at (ex, ez), times 0.015 per step; a point on the column keeps no flow.
  void Aim(float ex, float ez);

 private:
  std::vector<uint16_t> m_pointIndex;
  std::vector<Vec3> m_points;
  std::vector<SFlowVector> m_flow;
};

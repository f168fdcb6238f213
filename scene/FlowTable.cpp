/*
 * Reads and checks a water surface's flow table and turns its points into flow vectors. Parse
 * fills the points and leaves their flow at zero; Aim then works on whatever points are there, and
 * can be repeated when the column moves.
 */
#include "scene/FlowTable.h"

#include <cmath>
#include <cstring>

#include "mesh/ByteReader.h"

namespace {
constexpr float kFlowSpeed = 0.015f;
constexpr float kFlowScale = 0.2f;
}  // namespace

EFlowTableResult CFlowTable::Parse(const uint8_t* data, size_t size)
{
  m_pointIndex.clear();
  m_points.clear();
  m_flow.clear();
  if (!data)
    return EFlowTableResult::Missing;
  CByteReader r(data, size);
  uint16_t n = 0, m = 0;
  if (!r.U16(n) || !r.U16(m) || !r.Fits(n, 2))
    return EFlowTableResult::Truncated;
  std::vector<uint16_t> index(n);
  // The length was checked above, so the results of these reads are not.
  for (auto& i : index)
    r.U16(i);
  if (!r.Fits(m, 12))
    return EFlowTableResult::Truncated;
  for (uint16_t i : index)
    if (i >= m)
      return EFlowTableResult::BadIndex;
  std::vector<Vec3> points(m);
  for (auto& p : points) {
    r.F32(p.x);
    r.F32(p.y);
    r.F32(p.z);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return EFlowTableResult::NotFinite;
  }
  // The members are filled only after the last check, so a failed Parse leaves them cleared.
  m_pointIndex = std::move(index);
  m_points = std::move(points);
  m_flow.assign(m_points.size(), SFlowVector{});
  return EFlowTableResult::Ok;
}

void CFlowTable::Aim(float ex, float ez)
{
  for (size_t i = 0; i < m_points.size(); ++i) {
    // The scale cancels out in the division: a column 3 away in x and 4 in z gives (0.6, 0.8),
    // length 1 and a flow of (0.009, 0.012).
    float du = (ex - m_points[i].x) * kFlowScale;
    float dv = (ez - m_points[i].z) * kFlowScale;
    const float len = std::sqrt(du * du + dv * dv);
    if (len > 0.0f) {
      du /= len;
      dv /= len;
    }
    m_flow[i] = {du * kFlowSpeed, dv * kFlowSpeed};
  }
}

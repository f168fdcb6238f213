/*
 * Keeps a water mesh's vertices in memory and moves their texture coordinates, while the positions
 * stay as loaded.
 */
#include "scene/WaterSurface.h"

#include <cstring>

bool CWaterSurface::Load(const uint8_t* vertices, size_t vertexCount, size_t stride, CFlowTable table)
{
  // Old contents go before the checks, so a failed load leaves an empty surface.
  m_vertices.clear();
  m_table = CFlowTable{};
  if (stride < sizeof(SWaterVertex) || (vertexCount && !vertices))
    return false;
  m_vertices.resize(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i)
    std::memcpy(&m_vertices[i], vertices + i * stride, sizeof(SWaterVertex));
  if (table.Matches(vertexCount))
    m_table = std::move(table);
  return true;
}

void CWaterSurface::ResetCoordinates(float ez)
{
  for (auto& w : m_vertices) {
    w.u = w.x * 0.015f;
    w.v = ((w.z - ez) * 2.0f + w.y) * 0.04f;
  }
}

void CWaterSurface::Step(float frameTime, bool curtain, float ez)
{
  // This comes before the curtain test, so a surface without a table stands still under the
  // curtain too.
  if (!Flows())
    return;
  // A frame of 0.025 seconds gives s = 1.
  const float s = frameTime == 0.0f ? 1.0f : frameTime * 40.0f;
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    SWaterVertex& w = m_vertices[i];
    if (curtain) {
      if (ez > w.z)
        w.v += 0.03f * s;
      else
        w.v -= 0.03f * s;
    } else {
      const SFlowVector& f = m_table.VertexFlow(i);
      w.u += s * f.u;
      w.v += s * f.v;
    }
  }
}

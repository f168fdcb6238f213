/*
 * Blends the mouth's vertices between a closed and an open position. Setup pairs the two marker
 * lists by position and records the body vertices that match a closed marker. Apply starts
 * movements at random, raises m_openness from 0 to 1 during each, and places the recorded vertices
 * by Gape().
 */
#include "mesh/deformers/MouthDeformer.h"

#include <algorithm>
#include <cmath>

#include "mesh/MeshModelData.h"
#include "platform/Random.h"

void CMouthDeformer::Setup(MeshModelData& model, const std::vector<uint16_t>& body)
{
  m_records.clear();
  m_indices.clear();
  m_openIndices.clear();
  m_mouth.clear();
  m_required = 0;
  CollectMarkers(model, "-mo2", m_indices.Edit());
  CollectMarkers(model, "-mo1", m_openIndices.Edit());
  const std::vector<Float3>& pos = model.mesh.positions;
  m_box = BoxOf(pos, m_indices);
  // Markers beyond the shorter list have no partner and are ignored.
  const size_t pairs = std::min(m_indices.size(), m_openIndices.size());
  for (size_t k = 0; k < pairs; ++k) {
    const Float3& a = pos[m_indices[k]];
    const Float3& b = pos[m_openIndices[k]];
    for (uint16_t v : body)
      if (v < pos.size() && SamePoint(a, pos[v])) {
        m_mouth.push_back({v, 0, a, b});
        // Highest recorded index plus one, so one count check in Apply covers all its writes.
        m_required = std::max(m_required, static_cast<size_t>(v) + 1);
      }
  }
  RestartMotion();
}

void CMouthDeformer::RestartMotion()
{
  m_openness = RandUnit();
  m_idle = true;
  m_start = 0.0;
  m_progress = 0.0;
  m_duration = 1.0;
}

void CMouthDeformer::Apply(Float3* positions, size_t count, double t, float dt)
{
  if (m_idle && 0.8f * dt > RandUnit()) {
    m_duration = RandUnit() + 0.8;
    m_start = t;
    m_progress = 0.0;
    m_idle = false;
  }
  if (!m_idle) {
    m_progress = t - m_start;
    // Clamping lands the last step exactly on 1, which m_openness then holds until the next start.
    if (m_progress > m_duration) {
      m_progress = m_duration;
      m_idle = true;
    }
    m_openness = static_cast<float>(m_progress / m_duration);
  }
  if (count < m_required)
    return;
  const float k = Gape();
  for (const CMouthRecord& r : m_mouth)
    positions[r.index] = {r.closed.x + k * (r.open.x - r.closed.x), r.closed.y + k * (r.open.y - r.closed.y),
                          r.closed.z + k * (r.open.z - r.closed.z)};
}

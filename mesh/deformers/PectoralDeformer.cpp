#include "mesh/deformers/PectoralDeformer.h"

#include <cmath>

#include "mesh/MeshModelData.h"

void CPectoralFinDeformer::Setup(MeshModelData& model, const std::vector<uint16_t>& body)
{
  CPartDeformer::Setup(model, body);
  m_rightRoot = m_leftRoot = Float3{0, 0, 0};
  bool right = false, left = false;
  for (uint16_t i : m_indices) {
    const Float3& p = model.mesh.positions[i];
    if (p.x >= 0.0f) {
      if (!right || p.x < m_rightRoot.x)
        m_rightRoot = p;
      right = true;
    } else {
      if (!left || p.x > m_leftRoot.x)
        m_leftRoot = p;
      left = true;
    }
  }
}

void CPectoralFinDeformer::Apply(Float3* positions, size_t count, double, float dt)
{
  m_phase += dt;
  m_phase -= std::floor(m_phase);
  if (count < m_required)
    return;
  for (const CPartRecord& r : m_records) {
    const float s = 0.3f * U(r.rest.y);
    const float q = s + m_phase;
    const float f = q - std::floor(q) - 0.5f;
    const float e = 0.5f - std::fabs(4.0f * f * f * f);
    const bool onRight = r.rest.x > 0.0f;
    const float angle = (onRight ? 1.0f : -1.0f) * e * (s + 0.7f) * 3.1415927f;
    const Float3& root = onRight ? m_rightRoot : m_leftRoot;
    const float c = std::cos(angle), sn = std::sin(angle);
    const float x = r.rest.x - root.x, z = r.rest.z - root.z;
    positions[r.index] = {x * c + z * sn + root.x, r.rest.y, z * c - x * sn + root.z};
  }
}

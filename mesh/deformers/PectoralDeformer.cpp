/*
 * Swings the recorded fin vertices sideways about one root per side. Setup runs the base set-up
 * first because the root search reads the marker indices it collects. Apply advances the beat, the
 * only state carried between steps, and turns each rest position; a vertex higher in the box runs
 * ahead in the beat and turns further.
 */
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
      // The flag lets the first vertex in whatever its x; compared with the initial zero, no
      // positive x would ever be smaller. The left side mirrors this.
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
  // The beat advances before the count test, so it keeps time even in steps that write nothing.
  m_phase += dt;
  m_phase -= std::floor(m_phase);
  if (count < m_required)
    return;
  // Locals, so that the stores through `positions` do not make the loop reload the deformer's fields.
  const float phase = m_phase, minY = m_box.min.y, h = m_box.Height();
  const float scale = h > 0.0f ? 0.3f / h : 0.0f;  // s = 0.3 u
  const Float3 right = m_rightRoot, left = m_leftRoot;
  for (const CPartRecord& r : m_records) {
    const float s = (r.rest.y - minY) * scale;
    float q = s + phase;  // in [0, 1.3): its floor is 0 or 1
    q = q >= 1.0f ? q - 1.0f : q;
    const float f = q - 0.5f;
    // At f = -0.5 and 0.5 the cubic term is 0.5 and e is 0, so the wrap of q causes no jump; at f
    // = 0 e peaks at 0.5.
    const float e = 0.5f - std::fabs(4.0f * f * f * f);
    const bool onRight = r.rest.x > 0.0f;
    const float turn = e * (s + 0.7f) * 3.1415927f;
    const float angle = onRight ? turn : -turn;
    const float rootX = onRight ? right.x : left.x, rootZ = onRight ? right.z : left.z;
    float sn, c;
    PartSinCos(angle, &sn, &c);  // |angle| <= 0.5 (0.3 + 0.7) pi = pi / 2
    const float x = r.rest.x - rootX, z = r.rest.z - rootZ;
    positions[r.index] = {x * c + z * sn + rootX, r.rest.y, z * c - x * sn + rootZ};
  }
}

#include "mesh/deformers/EyeDeformer.h"

#include <algorithm>
#include <cmath>

#include "mesh/MeshModelData.h"
#include "platform/Random.h"

namespace {

constexpr float MAX_EYE_TURN = 0.3926991f;  // pi / 8

// Rotation by `angle` about `axis` (normalised here); a degenerate axis gives no rotation. The turn is
// right-handed, so about base x look it carries the base direction towards the look direction.
EyeQuaternion RotationAbout(Float3 axis, float angle)
{
  const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(len > 0.000001f))
    return {};
  const float s = std::sin(0.5f * angle) / len;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * angle)};
}

// Row-vector rotation matrix of a unit quaternion (p' = p M).
void MatrixOf(const EyeQuaternion& q, float m[9])
{
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  m[0] = 1 - 2 * (y * y + z * z);
  m[1] = 2 * (x * y + z * w);
  m[2] = 2 * (x * z - y * w);
  m[3] = 2 * (x * y - z * w);
  m[4] = 1 - 2 * (x * x + z * z);
  m[5] = 2 * (y * z + x * w);
  m[6] = 2 * (x * z + y * w);
  m[7] = 2 * (y * z - x * w);
  m[8] = 1 - 2 * (x * x + y * y);
}

}  // namespace

void CEyeDeformer::Setup(MeshModelData& model, const std::vector<uint16_t>& body)
{
  CPartDeformer::Setup(model, body);
  double sum[2][3] = {{0, 0, 0}, {0, 0, 0}};
  int n[2] = {0, 0};
  for (uint16_t i : m_indices) {
    const Float3& p = model.mesh.positions[i];
    const int eye = p.x >= 0.0f ? RIGHT : LEFT;
    sum[eye][0] += p.x;
    sum[eye][1] += p.y;
    sum[eye][2] += p.z;
    ++n[eye];
  }
  for (int eye = 0; eye < 2; ++eye) {
    m_centre[eye] = Float3{0, 0, 0};
    if (n[eye] > 0)
      m_centre[eye] = {static_cast<float>(sum[eye][0] / n[eye]), static_cast<float>(sum[eye][1] / n[eye]),
                       static_cast<float>(sum[eye][2] / n[eye])};
  }
  RestartMotion();
}

void CEyeDeformer::RestartMotion()
{
  for (int eye = 0; eye < 2; ++eye) {
    m_orientation[eye] = EyeQuaternion{};
    MatrixOf(m_orientation[eye], m_rotation[eye]);
  }
  m_look = {0, 0, 1};
}

void CEyeDeformer::Apply(Float3* positions, size_t count, double, float dt)
{
  if (RandUnit() >= dt)
    return;
  const float z = (2.0f * RandUnit() - 1.0f) * 100.0f;
  const float x = (2.0f * RandUnit() - 1.0f) * 100.0f;
  const float y = (2.0f * RandUnit() - 1.0f) * 100.0f;
  const float len = std::sqrt(x * x + y * y + z * z);
  if (len <= 0.001f)
    return;
  m_look = {x / len, y / len, z / len};
  const Float3& d = m_look;
  for (int eye = 0; eye < 2; ++eye) {
    const float b = eye == LEFT ? -1.0f : 1.0f;  // base (b, 0, 0)
    const Float3 axis{0.0f, -b * d.z, b * d.y};  // base x look
    const float angle = std::min(std::acos(std::clamp(b * d.x, -1.0f, 1.0f)), MAX_EYE_TURN);
    // The interpolation from the old orientation with factor 1 ends at the new one.
    m_orientation[eye] = RotationAbout(axis, angle);
    MatrixOf(m_orientation[eye], m_rotation[eye]);
  }
  if (count < m_required)
    return;
  for (const CPartRecord& r : m_records) {
    const int eye = r.rest.x > 0.0f ? RIGHT : LEFT;
    const Float3& c = m_centre[eye];
    const float* m = m_rotation[eye];
    const float px = r.rest.x - c.x, py = r.rest.y - c.y, pz = r.rest.z - c.z;
    positions[r.index] = {c.x + px * m[0] + py * m[3] + pz * m[6], c.y + px * m[1] + py * m[4] + pz * m[7],
                          c.z + px * m[2] + py * m[5] + pz * m[8]};
  }
}

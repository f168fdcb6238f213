/*
 * Probes a fish's surroundings by stretching one reusable segment upward, downward and to four
 * sides and testing it against the obstacles. The upward probe comes first, since a fish found
 * inside an obstacle skips the rest. Results stay in the public fields until a later probe
 * replaces them.
 */
#include "sim/EnvSensor.h"

namespace {
constexpr float SENSOR_REACH_PER_SIZE = 5.0f;
constexpr float SENSOR_CEILING_REACH = 30.0f;  // of the reach
constexpr float SENSOR_FLOOR_DEPTH = 1000.0f;
constexpr float SENSOR_WALL_DROP = 0.1f;       // of the reach
}  // namespace

// The polytope reads m_ends and m_indices through bare pointers, so rewriting the ends moves the
// probe without a new shape.
CEnvSensor::CEnvSensor()
  : m_segment(std::make_shared<CPolytope>(m_ends, static_cast<int>(sizeof(Vec3)), m_indices, 2), &m_identity)
{
}

void CEnvSensor::Update(const Vec3& p, float size, const std::vector<std::shared_ptr<CCollider>>& obstacles,
                        double now)
{
  // While inside an obstacle the fish is probed on every call, so that its way out is noticed
  // without delay.
  if (!inside && now - lastProbe < SENSOR_INTERVAL)
    return;
  lastProbe = now;
  // The gaps are not cleared with the bits, so a gap is current only while its bit is set.
  hits = 0;
  const float e = size * SENSOR_REACH_PER_SIZE;

  // 1. Up: the first obstacle met tells whether the fish is inside it or under it.
  m_ends[0] = p;
  m_ends[1] = p + Vec3(0, SENSOR_CEILING_REACH * e, 0);
  for (const auto& obstacle : obstacles) {
    Vec3 normal, point;
    if (obstacle && Contact(m_segment, *obstacle, &normal, &point)) {
      // A face normal pointing along the upward ray means that the face was met from behind.
      if (Dot(normal, m_ends[1] - p) > 0.0f) {
        inside = true;
        return;
      }
      hits |= SENSOR_ABOVE;
      ceilingGap = point.y - p.y;
      break;
    }
  }
  inside = false;

  // 2. Down: the floor height at the first hit.
  m_ends[1] = p - Vec3(0, SENSOR_FLOOR_DEPTH, 0);
  for (const auto& obstacle : obstacles) {
    Vec3 a, b;
    if (obstacle && CommonPoint(m_segment, *obstacle, &a, &b)) {
      floorHeight = p.y - a.y;
      break;
    }
  }

  // 3. The four walls, slightly downward.
  const Vec3 reach[4] = {{0, -SENSOR_WALL_DROP * e, e}, {0, -SENSOR_WALL_DROP * e, -e},
                         {e, -SENSOR_WALL_DROP * e, 0}, {-e, -SENSOR_WALL_DROP * e, 0}};
  const int bits[4] = {SENSOR_WALL_PLUS_Z, SENSOR_WALL_MINUS_Z, SENSOR_WALL_PLUS_X, SENSOR_WALL_MINUS_X};
  for (int w = 0; w < 4; ++w) {
    m_ends[1] = p + reach[w];
    for (const auto& obstacle : obstacles) {
      Vec3 a, b;
      if (obstacle && CommonPoint(m_segment, *obstacle, &a, &b)) {
        hits |= bits[w];
        const float gaps[4] = {a.z - p.z, p.z - a.z, a.x - p.x, p.x - a.x};
        wallGap[w] = gaps[w];
      }
    }
  }
}

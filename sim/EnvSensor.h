#pragma once
// A fish's sense of its surroundings: what is above it, how high it swims over the floor and which
// walls are near, probed with segments against the obstacle meshes at most every 1.1 s.
#include <memory>
#include <vector>

#include "sim/Collider.h"
#include "sim/ConvexShape.h"

class CSteerAgent;

constexpr double SENSOR_INTERVAL = 1.1;
enum : int {
  SENSOR_ABOVE = 1 << 0,
  SENSOR_WALL_PLUS_Z = 1 << 2,
  SENSOR_WALL_MINUS_Z = 1 << 3,
  SENSOR_WALL_PLUS_X = 1 << 4,
  SENSOR_WALL_MINUS_X = 1 << 5,
};

class CEnvSensor {
public:
  CEnvSensor();
  CEnvSensor(const CEnvSensor&) = delete;
  CEnvSensor& operator=(const CEnvSensor&) = delete;

  // Probes from `position` (reach e = size x 5) when inside an obstacle or when the interval passed.
  void Update(const Vec3& position, float size, const std::vector<std::shared_ptr<CCollider>>& obstacles,
              double now);

  int hits = 0;
  bool inside = false;  // the upward ray met the inside of an obstacle
  float ceilingGap = 0.0f;
  float floorHeight = 0.0f;
  float wallGap[4] = {};  // +z, -z, +x, -x
  double lastProbe = -1e30;

private:
  // The probe segment's two points, rewritten before each probe.
  Vec3 m_ends[2];
  uint16_t m_indices[2] = {0, 1};
  Matrix4 m_identity;
  CCollider m_segment;
};

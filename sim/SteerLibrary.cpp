#include "sim/SteerLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float BUDGET_MIN_PRODUCT = 0.01f;
constexpr float PERCEPTION_MIN_DISTANCE = 0.1f;

constexpr float BOUNDS_PUSH = 1.1f;
constexpr float BOUNDS_MIN_GAP = 0.001f;

constexpr float OBSTACLE_MIN_FACING = 0.5f;

constexpr float SEPARATE_MAX_SIZE_RATIO = 2.5f;
constexpr float SEPARATE_GAIN = 0.7f;
constexpr float SEPARATE_MIN_OFFSET = 0.0001f;
constexpr float SEPARATE_VERTICAL = 2.0f;

constexpr float SCHOOL_MIN_FORWARD = 0.01f;
constexpr float SCHOOL_FORWARD_Y = 0.1f;
constexpr float SCHOOL_SPACING_PER_UNIT = 4.0f;
constexpr float SCHOOL_DEFAULT_SPACING = 0.5f;
constexpr float SCHOOL_DEFAULT_STRENGTH = 0.5f;
constexpr float SCHOOL_MIN_OFFSET = 0.01f;
constexpr int SCHOOL_MAX_COUNTED = 5;
constexpr float SCHOOL_PER_NEIGHBOUR = 0.2f;
constexpr float SCHOOL_GAIN = 3.0f;
constexpr float SCHOOL_SLOW_ABOVE_CRUISE = 0.8f;
constexpr float SCHOOL_SLOW_RATE = 3.0f;
constexpr float SCHOOL_CATCH_UP = 0.01f;
constexpr float SCHOOL_FAST_ABOVE_CRUISE = 1.1f;
constexpr float SCHOOL_SETTLE = 0.1f;

}  // namespace

float AddWithBudget(Vec3& a, const Vec3& f)
{
  const float r = 1.0f - Length(a);
  const float m = Length(f);
  if (r * m > BUDGET_MIN_PRODUCT) {
    const float part = std::min(r, m);
    a += (f / m) * part;
    return part + (1.0f - r);
  }
  return m;
}

void Perceive(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
              CPerceptionTable& table)
{
  const int i = self.index;
  if (i < 0 || i >= table.Size())
    return;
  const Vec3 p = self.Position(), forward = self.Forward();
  for (const auto& other : agents) {
    const int j = other->index;
    if (j < 0 || j >= table.Size())
      continue;
    CPerceptionCell& cell = table.At(i, j);
    if (j == i) {
      cell = {-1.0f, 0.0f};
      continue;
    }
    const Vec3 offset = other->Position() - p;
    const float distance = Length(offset);
    const Vec3 direction = distance > PERCEPTION_MIN_DISTANCE ? offset / distance : offset;
    cell.cosine = Dot(direction, forward);
    const float gap = distance - other->size * 0.5f;
    if (gap >= self.perceptionRange || cell.cosine <= self.viewCosineLimit)
      cell.value = -1.0f;
    else
      cell.value = std::max(gap, 0.0f) / self.perceptionRange;
  }
}

Vec3 SteerAvoidBounds(const CSteerAgent& self, const CBounds& bounds)
{
  const Vec3 forward = self.Forward();
  const Vec3 head = self.Position() + forward * (self.size * 0.5f);
  const Vec3 reach = Abs(forward * self.speed);
  Vec3 result;
  // z first, then x (which also turns along the wall by the z push), then y.
  for (int axis : {2, 0, 1}) {
    if (head[axis] - reach[axis] < bounds.min[axis]) {
      const float g = std::max(head[axis] - bounds.min[axis], BOUNDS_MIN_GAP);
      result[axis] += BOUNDS_PUSH * reach[axis] / g;
      if (axis == 0)
        result.x += std::fabs(result.z);
    }
    if (head[axis] + reach[axis] > bounds.max[axis]) {
      const float g = std::max(bounds.max[axis] - head[axis], BOUNDS_MIN_GAP);
      result[axis] -= BOUNDS_PUSH * reach[axis] / g;
      if (axis == 0)
        result.x -= std::fabs(result.z);
    }
  }
  return result;
}

Vec3 SteerAvoidObstacles(CSteerAgent& self, const std::vector<std::shared_ptr<CCollider>>& obstacles, float dtc)
{
  if (!self.obstacleProbe)
    return {};
  const Vec3 saved = self.frame.Position();
  const Vec3 forward = self.Forward();
  self.frame.SetRow(3, saved + forward * (self.speed * dtc));
  Vec3 result;
  for (const auto& obstacle : obstacles) {
    if (!obstacle)
      continue;
    Vec3 normal, point;
    if (Contact(*self.obstacleProbe, *obstacle, &normal, &point)) {
      result = normal * std::max(std::fabs(Dot(normal, forward)), OBSTACLE_MIN_FACING);
      break;
    }
  }
  self.frame.SetRow(3, saved);
  return result;
}

Vec3 SteerSeparate(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                   const CPerceptionTable& table, float weight)
{
  const int i = self.index;
  if (i < 0 || i >= table.Size())
    return {};
  const Vec3 p = self.Position();
  const CSteerAgent* nearest = nullptr;
  float nearestRatio = 1.0f;
  for (const auto& other : agents) {
    const int j = other->index;
    if (j < 0 || j >= table.Size() || table.At(i, j).value < 0.0f)
      continue;
    const float r = Length(p - other->Position()) / other->size;
    if (r < nearestRatio) {
      nearestRatio = r;
      nearest = other.get();
    }
  }
  if (!nearest || weight <= 0.0f)
    return {};
  const Vec3 v = p - nearest->Position();
  const float len = Length(v);
  Vec3 f(1, 0, 0);
  if (len > SEPARATE_MIN_OFFSET) {
    f = v / (nearestRatio * len) * std::min(nearest->size / self.size, SEPARATE_MAX_SIZE_RATIO) * weight *
        SEPARATE_GAIN;
    if (Length(f) > 1.0f)
      f = f / Length(f);
  }
  f.y *= SEPARATE_VERTICAL;
  return f;
}

CSchoolResult SteerSchool(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                          const CPerceptionTable& table, const CFishAttributes* attributes, float accelerationGain,
                          float dtc)
{
  CSchoolResult out{{}, self.speed, false};
  const int i = self.index;
  if (i < 0 || i >= table.Size())
    return out;
  Vec3 centre, heading;
  float weightSum = 0.0f;
  int n = 0;
  for (const auto& other : agents) {
    const int j = other->index;
    if (j < 0 || j >= table.Size())
      continue;
    const CPerceptionCell& cell = table.At(i, j);
    if (cell.value < 0.0f || (self.sameSpeciesOnly && other->species != self.species))
      continue;
    const float w = (1.0f - cell.value) * (cell.cosine + 1.0f);
    centre += other->Position() * w;
    heading += other->Forward() * w;
    weightSum += w;
    ++n;
  }
  if (n == 0)
    return out;
  if (weightSum > 0.0f) {
    centre = centre / weightSum;
    heading = heading / weightSum;
  }
  heading = NormalisedAbove(heading, SCHOOL_MIN_FORWARD);
  heading.y *= SCHOOL_FORWARD_Y;
  const float spacing = attributes ? self.size * (attributes->schoolSpacing * SCHOOL_SPACING_PER_UNIT + 1.0f)
                                   : SCHOOL_DEFAULT_SPACING;
  const Vec3 target = centre + heading * spacing;
  Vec3 e = target - self.Position();
  const float l = Length(e);
  if (l > SCHOOL_MIN_OFFSET)
    e = e / l;
  const float strength = attributes ? attributes->schoolStrength : SCHOOL_DEFAULT_STRENGTH;
  const float counted = static_cast<float>(std::min(n, SCHOOL_MAX_COUNTED)) * SCHOOL_PER_NEIGHBOUR;
  const float k = l * strength / self.perceptionRange * counted;
  // Speed: a fish behind its place in the school first eases off when fast, then catches up; one
  // crowding the school from ahead settles back toward cruise.
  float speed = self.speed;
  if (l > spacing) {
    if (speed > SCHOOL_SLOW_ABOVE_CRUISE * self.cruiseSpeed)
      speed *= 1.0f - SCHOOL_SLOW_RATE * dtc;
    speed *= 1.0f + counted * SCHOOL_CATCH_UP * (accelerationGain + 1.0f);
    out.speedChanged = true;
  } else if (speed > SCHOOL_FAST_ABOVE_CRUISE * self.cruiseSpeed) {
    speed *= 1.0f - (spacing - l) * SCHOOL_SETTLE / spacing;
    out.speedChanged = true;
  }
  out.speed = speed;
  out.steering = e * (k * SCHOOL_GAIN);
  return out;
}

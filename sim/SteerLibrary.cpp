/*
 * Computes what an agent perceives and the separate steering vectors that keep it off walls,
 * obstacles and neighbours and draw it to its school. Perceive fills the observer's table row,
 * which SteerSeparate and SteerSchool then read, so it must run before them in a step. The
 * optional dense arrays stand in for reads through the agent pointers and must list the agents in
 * the same order. AddWithBudget joins the vectors in the caller's order until their sum reaches
 * unit length.
 */
#include "sim/SteerLibrary.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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
// Five neighbours at 0.2 each give the full pull of 1; more add nothing.
constexpr int SCHOOL_MAX_COUNTED = 5;
constexpr float SCHOOL_PER_NEIGHBOUR = 0.2f;
constexpr float SCHOOL_GAIN = 3.0f;
constexpr float SCHOOL_SLOW_ABOVE_CRUISE = 0.8f;
constexpr float SCHOOL_SLOW_RATE = 3.0f;
constexpr float SCHOOL_CATCH_UP = 0.01f;
constexpr float SCHOOL_FAST_ABOVE_CRUISE = 1.1f;
constexpr float SCHOOL_SETTLE = 0.1f;

}  // namespace

// Adds as much of f as the unit length of a still allows. With a of length 0.7 and f of length
// 0.5, r is 0.3, so f is cut to 0.3 and the result is 1, the sign for the caller to stop.
float AddWithBudget(Vec3& a, const Vec3& f)
{
  const float r = 1.0f - Length(a);
  const float m = Length(f);
  // As r is at most 1, passing this test also means m is above 0.01, so the division by m below
  // cannot meet zero.
  if (r * m > BUDGET_MIN_PRODUCT) {
    const float part = std::min(r, m);
    a += (f / m) * part;
    return part + (1.0f - r);
  }
  return m;
}

namespace {

// One cell of the observer's row (the same arithmetic whichever way the neighbour is read).
inline void PerceiveCell(const CSteerAgent& self, const Vec3& p, const Vec3& forward, const Vec3& otherPosition,
                         float otherSize, CPerceptionCell& cell)
{
  const Vec3 offset = otherPosition - p;
  const float distance = Length(offset);
  // Very close neighbours keep the raw offset, which avoids a division by almost zero and leaves
  // their cosine small.
  const Vec3 direction = distance > PERCEPTION_MIN_DISTANCE ? offset / distance : offset;
  cell.cosine = Dot(direction, forward);
  // The gap runs to the other's body, taken as half its size: distance 30 and size 10 give 25,
  // which over a range of 100 is stored as 0.25.
  const float gap = distance - otherSize * 0.5f;
  // The view test hides only a cone behind the observer: the default limit of -0.9 leaves about 26
  // degrees either side of straight back unseen. The cosine stays stored even for an unseen
  // neighbour.
  if (gap >= self.perceptionRange || cell.cosine <= self.viewCosineLimit)
    cell.value = -1.0f;
  else
    cell.value = std::max(gap, 0.0f) / self.perceptionRange;
}

#if defined(__SSE2__)
// Four neighbours at a time from the dense arrays. Every lane runs the scalar cell's operations in
// the same order (IEEE square root, division and products, so each lane's result equals the scalar
// one bit for bit); the selections are made by masks. Returns how many neighbours it covered.
size_t PerceiveFour(const CSteerAgent& self, const Vec3& p, const Vec3& forward, const CAgentPlaces& places,
                    CPerceptionCell* row, int i, int n)
{
  // Rounds down to a multiple of four: of 10 neighbours 8 are done here and the caller's scalar
  // loop takes the last 2.
  const size_t count = places.Count() & ~static_cast<size_t>(3);
  const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
  const __m128 fx = _mm_set1_ps(forward.x), fy = _mm_set1_ps(forward.y), fz = _mm_set1_ps(forward.z);
  const __m128 minDistance = _mm_set1_ps(PERCEPTION_MIN_DISTANCE), half = _mm_set1_ps(0.5f);
  const __m128 range = _mm_set1_ps(self.perceptionRange), viewLimit = _mm_set1_ps(self.viewCosineLimit);
  const __m128 none = _mm_set1_ps(-1.0f), zero = _mm_setzero_ps();
  alignas(16) float value[4], cosine[4];
  for (size_t k = 0; k < count; k += 4) {
    const __m128 ox = _mm_sub_ps(_mm_loadu_ps(&places.x[k]), px);
    const __m128 oy = _mm_sub_ps(_mm_loadu_ps(&places.y[k]), py);
    const __m128 oz = _mm_sub_ps(_mm_loadu_ps(&places.z[k]), pz);
    const __m128 distance =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz)));
    // A lane at distance 0 divides 0 by 0 below; this mask discards that NaN in favour of the raw
    // offset.
    const __m128 far = _mm_cmpgt_ps(distance, minDistance);
    // Lanes at or below the minimum distance keep the raw offset.
    const __m128 dx = _mm_or_ps(_mm_and_ps(far, _mm_div_ps(ox, distance)), _mm_andnot_ps(far, ox));
    const __m128 dy = _mm_or_ps(_mm_and_ps(far, _mm_div_ps(oy, distance)), _mm_andnot_ps(far, oy));
    const __m128 dz = _mm_or_ps(_mm_and_ps(far, _mm_div_ps(oz, distance)), _mm_andnot_ps(far, oz));
    const __m128 cosv = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, fx), _mm_mul_ps(dy, fy)), _mm_mul_ps(dz, fz));
    const __m128 gap = _mm_sub_ps(distance, _mm_mul_ps(_mm_loadu_ps(&places.size[k]), half));
    // max(gap, 0) as std::max does it: gap unless gap < 0.
    const __m128 below = _mm_cmplt_ps(gap, zero);
    const __m128 clamped = _mm_andnot_ps(below, gap);
    const __m128 unseen = _mm_or_ps(_mm_cmpge_ps(gap, range), _mm_cmple_ps(cosv, viewLimit));
    const __m128 v = _mm_or_ps(_mm_and_ps(unseen, none), _mm_andnot_ps(unseen, _mm_div_ps(clamped, range)));
    _mm_store_ps(value, v);
    _mm_store_ps(cosine, cosv);
    for (int l = 0; l < 4; ++l) {
      // Cells are placed by the agent's table index, not by its place in the list, so the four
      // lanes are written one at a time.
      const int j = places.index[k + l];
      if (j < 0 || j >= n)
        continue;
      // The observer's own cell is forced to -1, which keeps it out of its own separation and
      // schooling.
      row[j] = j == i ? CPerceptionCell{-1.0f, 0.0f} : CPerceptionCell{value[l], cosine[l]};
    }
  }
  return count;
}
#endif

}  // namespace

void Perceive(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
              CPerceptionTable& table, const CAgentPlaces* places)
{
  const int i = self.index;
  const int n = table.Size();
  // An agent without a row in the table, such as one whose index is still -1, perceives nothing
  // and writes nothing.
  if (i < 0 || i >= n)
    return;
  const Vec3 p = self.Position(), forward = self.Forward();
  CPerceptionCell* row = &table.At(i, 0);
  const size_t count = agents.size();
  // Arrays of another length cannot match the list entry for entry, so the agents themselves are
  // read instead.
  if (places && places->Count() != count)
    places = nullptr;
  size_t k = 0;
#if defined(__SSE2__)
  if (places)
    k = PerceiveFour(self, p, forward, *places, row, i, n);
#endif
  // Continues where the four-wide pass stopped, or from 0 when it did not run.
  for (; k < count; ++k) {
    const int j = places ? places->index[k] : agents[k]->index;
    if (j < 0 || j >= n)
      continue;
    CPerceptionCell& cell = row[j];
    if (j == i)
      cell = {-1.0f, 0.0f};
    else if (places)
      PerceiveCell(self, p, forward, places->Position(k), places->size[k], cell);
    else
      PerceiveCell(self, p, forward, agents[k]->Position(), agents[k]->size, cell);
  }
}

Vec3 SteerAvoidBounds(const CSteerAgent& self, const CBounds& bounds)
{
  const Vec3 forward = self.Forward();
  // Walls are measured from the nose, half a body length ahead of the position.
  const Vec3 head = self.Position() + forward * (self.size * 0.5f);
  // The reach is the way covered in one second on each axis. Being absolute it ignores direction,
  // so an agent swimming away from a near wall is still pushed off it.
  const Vec3 reach = Abs(forward * self.speed);
  Vec3 result;
  // z first, then x (which also turns along the wall by the z push), then y.
  for (int axis : {2, 0, 1}) {
    if (head[axis] - reach[axis] < bounds.min[axis]) {
      // The push grows as the gap closes: a reach of 4 with a gap of 2 gives 1.1 * 4 / 2 = 2.2. A
      // head already past the wall has a negative gap, and the floor keeps the push finite and
      // pointing inward.
      const float g = std::max(head[axis] - bounds.min[axis], BOUNDS_MIN_GAP);
      result[axis] += BOUNDS_PUSH * reach[axis] / g;
      if (axis == 0)
        result.x += std::fabs(result.z);
    }
    // Tested apart from the lower wall, so in a narrow space both can push and partly cancel.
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
  // The probe follows the agent's frame, so the frame itself is moved one step ahead for the test.
  // This is why self is not const, and why the saved position must be put back on the way out.
  self.frame.SetRow(3, saved + forward * (self.speed * dtc));
  Vec3 result;
  for (const auto& obstacle : obstacles) {
    if (!obstacle)
      continue;
    Vec3 normal, point;
    if (Contact(*self.obstacleProbe, *obstacle, &normal, &point)) {
      // A head-on hit pushes with about full strength, a glancing one with at least half. The
      // first obstacle in the list that touches decides; leaving by break rather than return lets
      // the frame be restored.
      result = normal * std::max(std::fabs(Dot(normal, forward)), OBSTACLE_MIN_FACING);
      break;
    }
  }
  self.frame.SetRow(3, saved);
  return result;
}

Vec3 SteerSeparate(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                   const CPerceptionTable& table, float weight, const CAgentPlaces* places)
{
  const int i = self.index;
  const int n = table.Size();
  if (i < 0 || i >= n)
    return {};
  const Vec3 p = self.Position();
  const CPerceptionCell* row = &table.At(i, 0);
  const CSteerAgent* nearest = nullptr;
  // Ratios are distance over the neighbour's size. Starting at 1 means only neighbours nearer than
  // their own length count, and the strict comparison keeps the earlier one on a tie.
  float nearestRatio = 1.0f;
  const size_t count = agents.size();
  if (places && places->Count() != count)
    places = nullptr;
  size_t k = 0;
#if defined(__SSE2__)
  // Four distance ratios at a time with the scalar operation order (IEEE products, sums, square root
  // and division, so every lane equals the scalar result); the choice then runs in list order.
  if (places) {
    // The lanes only speed up the ratios; whole groups of four go here and the rest to the loop
    // below.
    const size_t four = count & ~static_cast<size_t>(3);
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
    alignas(16) float ratio[4];
    for (; k < four; k += 4) {
      const __m128 ox = _mm_sub_ps(px, _mm_loadu_ps(&places->x[k]));
      const __m128 oy = _mm_sub_ps(py, _mm_loadu_ps(&places->y[k]));
      const __m128 oz = _mm_sub_ps(pz, _mm_loadu_ps(&places->z[k]));
      const __m128 d =
          _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz)));
      _mm_store_ps(ratio, _mm_div_ps(d, _mm_loadu_ps(&places->size[k])));
      for (size_t l = 0; l < 4; ++l) {
        const int j = places->index[k + l];
        // Negative cells are unseen neighbours and the observer itself, so it can never be chosen
        // as its own nearest.
        if (j < 0 || j >= n || row[j].value < 0.0f)
          continue;
        if (ratio[l] < nearestRatio) {
          nearestRatio = ratio[l];
          nearest = agents[k + l].get();
        }
      }
    }
  }
#endif
  for (; k < count; ++k) {
    const int j = places ? places->index[k] : agents[k]->index;
    if (j < 0 || j >= n || row[j].value < 0.0f)
      continue;
    const float r = places ? Length(p - places->Position(k)) / places->size[k]
                           : Length(p - agents[k]->Position()) / agents[k]->size;
    if (r < nearestRatio) {
      nearestRatio = r;
      nearest = agents[k].get();
    }
  }
  if (!nearest || weight <= 0.0f)
    return {};
  const Vec3 v = p - nearest->Position();
  const float len = Length(v);
  // Two agents at practically the same place have no direction between them, so a fixed one is
  // used and the division by a zero ratio is avoided.
  Vec3 f(1, 0, 0);
  if (len > SEPARATE_MIN_OFFSET) {
    // The push is the unit direction over the ratio, scaled by relative size. For equal sizes and
    // weight 1, a ratio of 0.8 gives 0.7 / 0.8 = 0.875, while 0.5 gives 1.4, which is cut to 1
    // below.
    f = v / (nearestRatio * len) * std::min(nearest->size / self.size, SEPARATE_MAX_SIZE_RATIO) * weight *
        SEPARATE_GAIN;
    if (Length(f) > 1.0f)
      f = f / Length(f);
  }
  // Doubled after the cut, so a purely vertical push can reach length 2.
  f.y *= SEPARATE_VERTICAL;
  return f;
}

CSchoolResult SteerSchool(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                          const CPerceptionTable& table, const CFishAttributes* attributes, float accelerationGain,
                          float dtc, const CAgentPlaces* places)
{
  // With no row or no schoolmate in view, the result is no steering and the present speed.
  CSchoolResult out{{}, self.speed, false};
  const int i = self.index;
  const int size = table.Size();
  if (i < 0 || i >= size)
    return out;
  const CPerceptionCell* row = &table.At(i, 0);
  Vec3 centre, heading;
  float weightSum = 0.0f;
  int n = 0;
  const size_t count = agents.size();
  if (places && places->Count() != count)
    places = nullptr;
  for (size_t k = 0; k < count; ++k) {
    const int j = places ? places->index[k] : agents[k]->index;
    if (j < 0 || j >= size)
      continue;
    const CPerceptionCell& cell = row[j];
    if (cell.value < 0.0f)
      continue;
    // The arrays serve only for the index here; species, position and heading come from the agent,
    // so both lists must agree in order.
    const CSteerAgent& other = *agents[k];
    if (self.sameSpeciesOnly && other.species != self.species)
      continue;
    // Near neighbours ahead weigh most: value 0.25 gives 1.5 straight ahead (cosine 1) but 0.75
    // abeam (cosine 0).
    const float w = (1.0f - cell.value) * (cell.cosine + 1.0f);
    centre += other.Position() * w;
    heading += other.Forward() * w;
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
  // Flattened after normalising, so a climbing or diving school moves the target mostly level.
  heading.y *= SCHOOL_FORWARD_Y;
  // With attributes the spacing grows with body size: size 2 and schoolSpacing 0.5 give 2 * (0.5 *
  // 4 + 1) = 6.
  const float spacing = attributes ? self.size * (attributes->schoolSpacing * SCHOOL_SPACING_PER_UNIT + 1.0f)
                                   : SCHOOL_DEFAULT_SPACING;
  // The agent aims at a point ahead of the weighted centre, not at the centre itself.
  const Vec3 target = centre + heading * spacing;
  Vec3 e = target - self.Position();
  const float l = Length(e);
  if (l > SCHOOL_MIN_OFFSET)
    e = e / l;
  const float strength = attributes ? attributes->schoolStrength : SCHOOL_DEFAULT_STRENGTH;
  const float counted = static_cast<float>(std::min(n, SCHOOL_MAX_COUNTED)) * SCHOOL_PER_NEIGHBOUR;
  // The pull rises with distance to the target: l = 20, strength 0.5, range 100 and three
  // neighbours (0.6) give 0.06, and 0.18 after the final gain.
  const float k = l * strength / self.perceptionRange * counted;
  // Speed: a fish behind its place in the school first eases off when fast, then catches up; one
  // crowding the school from ahead settles back toward cruise.
  float speed = self.speed;
  if (l > spacing) {
    // At the longest clamped step of 0.1 s this takes off 30 percent. It scales with dtc, whereas
    // the catch-up below is a fixed factor per call.
    if (speed > SCHOOL_SLOW_ABOVE_CRUISE * self.cruiseSpeed)
      speed *= 1.0f - SCHOOL_SLOW_RATE * dtc;
    speed *= 1.0f + counted * SCHOOL_CATCH_UP * (accelerationGain + 1.0f);
    out.speedChanged = true;
  } else if (speed > SCHOOL_FAST_ABOVE_CRUISE * self.cruiseSpeed) {
    // The nearer the target, the stronger the slowing: spacing 6 and l = 3 give a factor of 0.95,
    // and l = 0 gives 0.9.
    speed *= 1.0f - (spacing - l) * SCHOOL_SETTLE / spacing;
    out.speedChanged = true;
  }
  // self is const, so the new speed is only handed back; the caller must apply it, and
  // CSteerAgent::School takes just the steering.
  out.speed = speed;
  out.steering = e * (k * SCHOOL_GAIN);
  return out;
}

/*
 * Keeps the fish, obstacle meshes and species models of one tank, and turns mouse clicks into
 * dashes or falling pellets. A fish is held both in the world's agents and in m_fish, so adding
 * and removing update the two together. Colliders, pellets and the food manager are given plain
 * pointers into data owned here, so whatever uses an array or model is cleared before its owner is
 * deleted. Placement, picking and drawing order read the fish in m_fish; a food click is traced
 * back through the camera into the bounds box.
 */
#include "sim/FishWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Random.h"
#include "sim/MeshShape.h"

namespace {
constexpr float TWO_PI = 6.2831853f;
constexpr float DROP_DEPTH = 1000.0f;
constexpr float DROP_INTO_BOX = 0.25f;
constexpr float PICK_RADIUS_PER_SIZE = 0.45f;
constexpr float PICK_START_DEPTH = 2.0f;
}  // namespace

// Skips four characters and reads at most the next four, the zeroed fifth byte ending the string:
// "Fish1011" gives 1011 and "fish7" gives 7. The prefix itself is not checked. A null or short
// name, or one without digits there, gives 0.
int SpeciesFromName(const char* name)
{
  if (!name || std::strlen(name) < 5)
    return 0;
  char digits[5] = {};
  std::strncpy(digits, name + 4, 4);
  return std::atoi(digits);
}

CFishWorld::CFishWorld(CSimClock& clock) : CAgentWorld(clock)
{
  // The time goes through a signed 64-bit integer so that one outside the unsigned 32-bit range
  // wraps to a seed.
  SeedRand(static_cast<uint32_t>(static_cast<int64_t>(clock.Time())));
}

CFishWorld::~CFishWorld()
{
  // Models go first, since RemoveModel also makes the food manager drop the pellets that point
  // into them. The first key is fetched afresh each time because the entry has just been erased.
  while (!m_models.empty())
    RemoveModel(m_models.begin()->first);
  ClearObstacles();
  RemoveAllFish();
}

void CFishWorld::PlaceAtRandom(CSteerAgent& agent) const
{
  if (!m_bounds)
    return;
  const CBounds& b = *m_bounds;
  const Vec3 extent = b.max - b.min;
  const float a = TWO_PI * RandUnit();
  const Vec3 forward{std::cos(a), 0, std::sin(a)};
  // The draws keep x within the middle 14% to 86% of the box, y from 30% up to the top, and z
  // between 10% and 30%. Changing the order of the draws changes the placement a given seed
  // produces.
  const float x = b.min.x + (0.5f + 0.36f * (2.0f * RandUnit() - 1.0f)) * extent.x;
  const float y = b.min.y + (0.3f + 0.7f * RandUnit()) * extent.y;
  const float z = b.min.z + (0.1f + 0.2f * RandUnit()) * extent.z;
  agent.Place({x, y, z}, {0, 1, 0}, forward);
}

void CFishWorld::AddFish(const std::shared_ptr<CFish>& fish)
{
  fish->fishWorld = this;
  AddAgent(fish);
  m_fish.push_back(fish);
  // Without bounds this does nothing, and the fish stays in the lists wherever it was.
  PlaceAtRandom(*fish);
}

void CFishWorld::RemoveOneFish(int species)
{
  const auto it = std::find_if(m_fish.begin(), m_fish.end(), [&](const auto& f) { return f->species == species; });
  if (it == m_fish.end())
    return;
  // This copy keeps the fish alive after the erase, which invalidates the iterator, so that the
  // agent list and the back pointer can still be cleared.
  const std::shared_ptr<CFish> fish = *it;
  m_fish.erase(std::remove(m_fish.begin(), m_fish.end(), fish), m_fish.end());
  RemoveAgent(fish);
  fish->fishWorld = nullptr;
}

void CFishWorld::RemoveSpecies(const char* key)
{
  const int id = SpeciesFromName(key);
  const auto it = std::find_if(m_fish.begin(), m_fish.end(), [&](const auto& f) { return f->species == id; });
  if (it == m_fish.end() || !(*it)->attributes)
    return;
  // The count is read once, before the first removal makes the iterator invalid. If it exceeds the
  // fish left, say 5 against 3, the last two calls find nothing and return.
  for (int n = (*it)->attributes->count; n > 0; --n)
    RemoveOneFish(id);
}

void CFishWorld::RemoveAllFish()
{
  // By species while the fish carry their counts; any left over (no attributes) one by one, so the
  // loop always ends.
  while (!m_fish.empty()) {
    const size_t before = m_fish.size();
    char key[16];
    std::snprintf(key, sizeof key, "fish%d", m_fish.front()->species);
    RemoveSpecies(key);
    // Ids of more than four digits can end up here too: 12345 is read back from the key as 1234,
    // so unless that species is present nothing was removed.
    if (m_fish.size() == before)
      RemoveOneFish(m_fish.front()->species);
  }
}

void CFishWorld::ReplaceAllFish()
{
  if (!m_bounds)
    return;
  for (const auto& fish : m_fish)
    PlaceAtRandom(*fish);
}

void CFishWorld::AddObstacleMesh(const Vec3* positions, int vertexCount, const uint16_t* indices, int indexCount)
{
  if (!positions || !indices || vertexCount <= 0 || indexCount < 3)
    return;
  ObstacleMesh m;
  m.positions = std::make_unique<Vec3[]>(vertexCount);
  std::copy(positions, positions + vertexCount, m.positions.get());
  // Only whole triangles whose indices lie inside the vertex array are kept.
  std::vector<uint16_t> kept;
  // A trailing incomplete triangle is ignored: 8 indices yield at most two triangles.
  for (int t = 0; t + 2 < indexCount; t += 3)
    if (indices[t] < vertexCount && indices[t + 1] < vertexCount && indices[t + 2] < vertexCount)
      kept.insert(kept.end(), indices + t, indices + t + 3);
  if (kept.empty())
    return;
  m.indices = std::make_unique<uint16_t[]>(kept.size());
  std::copy(kept.begin(), kept.end(), m.indices.get());
  // The shape gets plain pointers into the two heap arrays. Moving the record into the vector, or
  // the vector growing later, moves only the owners, so the pointers stay valid.
  auto shape = std::make_shared<CMeshShape>(m.positions.get(), m.indices.get(), static_cast<int>(kept.size() / 3));
  m.collider = std::make_shared<CCollider>(shape, nullptr);
  AddObstacle(m.collider);
  m_obstacleMeshes.push_back(std::move(m));
}

void CFishWorld::ClearObstacles()
{
  // The world's list lets go of the colliders before the arrays under their shapes are freed.
  ClearObstacleList();
  m_obstacleMeshes.clear();
}

void CFishWorld::SetBubbleColumn(const Vec3& point, bool curtain)
{
  m_bubbleColumn = point;
  if (curtain)
    m_bubbleColumn.x = CURTAIN_COLUMN_X;
}

bool CFishWorld::Pick(float x, float y, const Matrix4& p, const Matrix4& view)
{
  std::shared_ptr<CFish> best;
  float bestDepth = PICK_START_DEPTH;
  for (const auto& fish : m_fish) {
    const Vec3 q = TransformPoint(fish->Position(), view);
    // Points are row vectors here, so w comes from the matrix's fourth column; a zero w or view
    // depth would divide by zero below.
    const float w = q.x * p.m[0][3] + q.y * p.m[1][3] + q.z * p.m[2][3] + p.m[3][3];
    if (w == 0.0f || q.z == 0.0f)
      continue;
    const float px = (q.x * p.m[0][0] + q.y * p.m[1][0] + q.z * p.m[2][0] + p.m[3][0]) / w;
    const float py = (q.x * p.m[0][1] + q.y * p.m[1][1] + q.z * p.m[2][1] + p.m[3][1]) / w;
    const float pz = (q.x * p.m[0][2] + q.y * p.m[1][2] + q.z * p.m[2][2] + p.m[3][2]) / w;
    // The radius shrinks with distance: size 10 at depth 50 with a vertical scale of 2 gives 10 x
    // 0.45 x 2 / 50 = 0.18 in device coordinates.
    const float radius = fish->size * PICK_RADIUS_PER_SIZE * p.m[1][1] / q.z;
    const float dx = px - x, dy = py - y;
    // Only a strictly smaller depth replaces the best, so on a tie the fish earlier in the list
    // wins.
    if (dx * dx + dy * dy < radius * radius && pz < bestDepth) {
      bestDepth = pz;
      best = fish;
    }
  }
  if (!best)
    return false;
  best->Dash();
  ++m_dashes;
  return true;
}

// Narrows the range t0 to t1 of the segment axis by axis. Going from x = -10 to 30 through a box
// spanning 0 to 20 leaves 0.25 to 0.75. A start inside the box keeps t0 at 0, so the entry is the
// start itself; on a miss neither output is written.
bool SegmentBox(const Vec3& a, const Vec3& b, const CBounds& box, Vec3* entry, Vec3* exit)
{
  float t0 = 0.0f, t1 = 1.0f;
  const Vec3 d = b - a;
  for (int axis = 0; axis < 3; ++axis) {
    // A segment parallel to this pair of faces cannot be divided by its zero length; it either
    // lies between them throughout or misses.
    if (d[axis] == 0.0f) {
      if (a[axis] < box.min[axis] || a[axis] > box.max[axis])
        return false;
      continue;
    }
    float near = (box.min[axis] - a[axis]) / d[axis], far = (box.max[axis] - a[axis]) / d[axis];
    if (near > far)
      std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1)
      return false;
  }
  *entry = a + d * t0;
  *exit = a + d * t1;
  return true;
}

bool CFishWorld::DropFood(int type, const CFoodModel* model, float x, float y, const Matrix4& p, const Matrix4& view)
{
  if (!m_bounds || p.m[0][0] == 0.0f || p.m[1][1] == 0.0f)
    return false;
  Matrix4 inverse;
  if (!Inverse(view, &inverse))
    return false;
  // Dividing by the projection's scales undoes it: x = 0.5 with a scale of 2 lies 250 sideways at
  // depth 1000. The inverse view then takes the point into the world.
  const Vec3 far = TransformPoint({DROP_DEPTH * x / p.m[0][0], DROP_DEPTH * y / p.m[1][1], DROP_DEPTH}, inverse);
  const Vec3 camera = inverse.Position();
  Vec3 entry, exit;
  if (!SegmentBox(camera, far, *m_bounds, &entry, &exit))
    return false;
  // Must precede Drop, which takes its model and piece count from what is set here.
  m_food.SetModel(model, type);
  return m_food.Drop(entry + (exit - entry) * DROP_INTO_BOX);
}

bool CFishWorld::DropFood(int type, float x, float y, const Matrix4& projection, const Matrix4& view)
{
  const CWorldModel* model = FindModel(type);
  return DropFood(type, model ? &model->Food() : nullptr, x, y, projection, view);
}

bool CFishWorld::LoadModel(int key, std::unique_ptr<CWorldModel> model)
{
  if (!model)
    return false;
  auto& slot = m_models[key];
  // The old model must be forgotten before the assignment below deletes it.
  if (slot)
    ForgetModel(*slot);
  slot = std::move(model);
  return true;
}

const CWorldModel* CFishWorld::FindModel(int key) const
{
  const auto it = m_models.find(key);
  return it == m_models.end() ? nullptr : it->second.get();
}

bool CFishWorld::RemoveModel(int key)
{
  const auto it = m_models.find(key);
  if (it == m_models.end())
    return false;
  ForgetModel(*it->second);
  m_models.erase(it);
  return true;
}

// Pellets and the food manager hold plain pointers into the entry: they let go before it is deleted.
void CFishWorld::ForgetModel(const CWorldModel& model)
{
  m_food.Forget(&model.Food());
}

std::vector<std::shared_ptr<CFish>> CFishWorld::DrawOrder() const
{
  std::vector<std::shared_ptr<CFish>> order = m_fish;
  // Sorting a copy leaves the list's own order alone. Fish at equal z may come out in either
  // order.
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a->frame.Position().z > b->frame.Position().z; });
  return order;
}

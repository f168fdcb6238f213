/*
 * Drops pellets around a point, lets them sink with a wobble, and removes those that are eaten,
 * hit an obstacle or pass the floor. Drop needs a model and builds the shared wobble table when it
 * is not ready; each pellet walks that table from its own random start. Pellets are shared with
 * the fish chasing them, so the eaten mark tells a holder that one is gone after it has left the
 * list.
 */
#include "sim/FoodManager.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"

const int kFoodPiecesPerDrop[FOOD_TYPE_COUNT] = {3, 5, 10, 1, 1, 1, 1, 1};

namespace {
constexpr float JITTER_X = 6.0f, JITTER_Y = 4.0f, JITTER_Z = 2.0f;
constexpr float SINK_PER_UPDATE = 0.015f;
constexpr float WOBBLE_GAIN = 0.005f;
constexpr float WOBBLE_RADIUS = 10.0f;
constexpr float TWO_PI = 6.2831853f;

float Signed()
{
  return 2.0f * RandUnit() - 1.0f;
}
}  // namespace

bool CFoodManager::Drop(const Vec3& point)
{
  if (!m_model)
    return false;
  // The cap limits the drop: with two places left, a type that asks for 10 pieces gets 2, and a
  // full tank gets none.
  int a = std::max(FOOD_MAX_PELLETS - Count(), 0);
  // The clamp serves only the table lookup; pellets are given the type as it was set.
  const int type = std::clamp(m_foodType, 0, FOOD_TYPE_COUNT - 1);
  a = std::min(a, kFoodPiecesPerDrop[type]);
  if (a < 1)
    return false;
  if (!m_wobbleReady)
    BuildWobbleTable();
  for (int i = 0; i < a; ++i) {
    const int counter = Rand() & 255;
    Vec3 p = point;
    p.x += Signed() * JITTER_X;
    p.z += Signed() * JITTER_Z;
    p.y += Signed() * JITTER_Y;
    m_pellets.push_back(std::make_shared<CFoodPellet>(m_foodType, m_model, this, p, counter));
  }
  return true;
}

void CFoodManager::BuildWobbleTable()
{
  const CGradientNoise noise(static_cast<uint32_t>(static_cast<int64_t>(m_milliseconds())));
  const Vec3 extent = m_model ? m_model->boxMax - m_model->boxMin : Vec3(1, 1, 1);
  const float g = std::max({extent.x, extent.y, extent.z});
  for (int i = 0; i < 256; ++i) {
    const float a = TWO_PI * static_cast<float>(i) / 256.0f;
    // Sampling the noise round a circle puts entry 255 next to entry 0, so the motion does not
    // jump when a counter wraps.
    m_wobble[i] = noise.Octaves({WOBBLE_RADIUS * std::cos(a), 0, WOBBLE_RADIUS * std::sin(a)}, 1) * g * 10.0f;
  }
  m_wobbleReady = true;
}

void CFoodManager::Update(const std::vector<std::shared_ptr<CCollider>>& obstacles, float floorY)
{
  for (const auto& pellet : m_pellets) {
    // The counter walks round the table; x and z read it a third of a turn ahead and behind.
    int& counter = pellet->WobbleCounter();
    const int old = counter;
    // The masks keep each index within 0 to 255, negative ones included: an old counter of 10
    // reads z at -74, which becomes 182.
    const int k = (counter + 1) & 255;
    counter = k;
    Vec3 p = pellet->Position();
    // A table value of -3 just cancels the steady sinking (-3 x 0.005 = -0.015); lower values lift
    // the pellet.
    p.y -= m_wobble[k] * WOBBLE_GAIN + SINK_PER_UPDATE;
    p.x += m_wobble[(old + 86) & 255] * WOBBLE_GAIN;
    p.z += m_wobble[(old - 84) & 255] * WOBBLE_GAIN;
    pellet->SetPosition(p);
    for (const auto& obstacle : obstacles)
      if (obstacle && Intersect(pellet->Collider(), *obstacle)) {
        // Marked directly and not through Bite, so it does not count as bitten. Erasing waits
        // until the loop over the pellets is done.
        pellet->MarkEaten();
        break;
      }
    if (p.y < floorY)
      pellet->MarkEaten();
  }
  m_pellets.erase(std::remove_if(m_pellets.begin(), m_pellets.end(), [](const auto& p) { return p->Eaten(); }),
                  m_pellets.end());
}

void CFoodManager::Bite(CFoodPellet& pellet)
{
  // When two fish reach the same pellet, only the first bite counts.
  if (!pellet.Eaten())
    ++m_bitten;
  pellet.MarkEaten();
}

void CFoodManager::Forget(const CFoodModel* model)
{
  if (m_model == model)
    m_model = nullptr;
  // A fish still chasing one holds a reference: marked eaten, a late bite does not count it.
  for (const auto& p : m_pellets)
    if (p->Model() == model)
      p->MarkEaten();
  m_pellets.erase(std::remove_if(m_pellets.begin(), m_pellets.end(),
                                 [model](const auto& p) { return p->Model() == model; }),
                  m_pellets.end());
}

std::shared_ptr<CFoodPellet> CFoodManager::Nearest(const Vec3& p) const
{
  std::shared_ptr<CFoodPellet> best;
  float bestDist = 0.0f;
  for (const auto& pellet : m_pellets) {
    const float d = Length(pellet->Position() - p);
    // The first pellet is taken unconditionally, so no starting distance is needed; an empty list
    // returns null.
    if (!best || d < bestDist) {
      best = pellet;
      bestDist = d;
    }
  }
  return best;
}

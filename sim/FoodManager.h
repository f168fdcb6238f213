#pragma once
// The pellets in the tank: dropping, sinking with a wobble, and removal once eaten or lost.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sim/FoodPellet.h"
#include "sim/GradientNoise.h"
#include "sim/SimClock.h"

class CCollider;

constexpr int FOOD_MAX_PELLETS = 60;
constexpr int FOOD_TYPE_COUNT = 8;
extern const int kFoodPiecesPerDrop[FOOD_TYPE_COUNT];

class CFoodManager {
public:
  // Read when the first pellet is created, to seed the wobble noise (and with it the program
  // generator): a constant would restart every run's random sequence at the same place on feeding.
  using MillisecondSource = std::function<double()>;
  explicit CFoodManager(MillisecondSource milliseconds = SystemMilliseconds)
    : m_milliseconds(std::move(milliseconds))
  {
  }

  void SetModel(const CFoodModel* model, int foodType)
  {
    m_model = model;
    m_foodType = foodType;
  }
  // Up to the food type's pieces (at most 60 in the tank), jittered about the point. False when
  // nothing could be dropped.
  bool Drop(const Vec3& point);
  // Sinks every pellet; pellets that touch an obstacle or fall below `floorY` are marked eaten, and
  // eaten ones leave the list.
  void Update(const std::vector<std::shared_ptr<CCollider>>& obstacles, float floorY);

  int Count() const { return static_cast<int>(m_pellets.size()); }
  const std::vector<std::shared_ptr<CFoodPellet>>& Pellets() const { return m_pellets; }
  // Nearest to p; the first of equally near ones stays. Null when there are none.
  std::shared_ptr<CFoodPellet> Nearest(const Vec3& p) const;
  void Add(std::shared_ptr<CFoodPellet> pellet) { m_pellets.push_back(std::move(pellet)); }
  const float* WobbleTable() const { return m_wobbleReady ? m_wobble : nullptr; }
  // A fish bit the pellet: it is marked eaten (it leaves the list at the next Update). A pellet counts
  // once, however many fish bite it before it leaves.
  void Bite(CFoodPellet& pellet);
  // The model is going away: its pellets leave the list now, and it stops being the current model.
  void Forget(const CFoodModel* model);
  // Pellets bitten by fish since construction (not those lost to obstacles or the floor).
  uint32_t BittenCount() const { return m_bitten; }

private:
  void BuildWobbleTable();

  std::vector<std::shared_ptr<CFoodPellet>> m_pellets;
  const CFoodModel* m_model = nullptr;
  int m_foodType = 0;
  MillisecondSource m_milliseconds;
  uint32_t m_bitten = 0;
  bool m_wobbleReady = false;
  float m_wobble[256] = {};
};

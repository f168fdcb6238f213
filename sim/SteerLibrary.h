#pragma once
// Steering components: each a function of an agent and its surroundings that returns a desired
// vector, combined under a priority budget. The agents' operations call these.
#include <memory>
#include <vector>

#include "sim/FishAttributes.h"
#include "sim/PerceptionTable.h"
#include "sim/SteerAgent.h"

struct CBounds {
  Vec3 min, max;
};

// Adds f to the accumulator a within what is left of a unit budget (1 - |a|); returns the budget now
// used. A report of 1 or more means the budget is full.
float AddWithBudget(Vec3& a, const Vec3& f);

// What the neighbour loops read of every agent, kept by the world in contiguous arrays parallel to its
// agent list while it steps, so that the n x n loops run over a few dense arrays (four neighbours at
// a time where the processor allows) instead of visiting every agent's object.
struct CAgentPlaces {
  std::vector<float> x, y, z, size;
  std::vector<int> index;
  size_t Count() const { return index.size(); }
  void Resize(size_t n)
  {
    x.resize(n), y.resize(n), z.resize(n), size.resize(n), index.resize(n);
  }
  void Set(size_t k, const CSteerAgent& agent)
  {
    const Vec3 p = agent.Position();
    x[k] = p.x, y[k] = p.y, z[k] = p.z, size[k] = agent.size, index[k] = agent.index;
  }
  Vec3 Position(size_t k) const { return {x[k], y[k], z[k]}; }
};

// Fills row self.index of the table from the agents' positions and the observer's forward axis.
// `places` (may be null) holds each listed agent's current place, in list order; the cells are the
// same either way.
void Perceive(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
              CPerceptionTable& table, const CAgentPlaces* places = nullptr);

// Push away from the tank walls ahead of the head, growing as the gap shrinks.
Vec3 SteerAvoidBounds(const CSteerAgent& self, const CBounds& bounds);
// The probe box moved one step ahead, tested against each obstacle; the first contact normal,
// weighted by how squarely the agent heads into it. The agent's frame is restored before returning.
Vec3 SteerAvoidObstacles(CSteerAgent& self, const std::vector<std::shared_ptr<CCollider>>& obstacles, float dtc);
// Away from the nearest neighbour closer than its own size; `weight` is the current behaviour's.
Vec3 SteerSeparate(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                   const CPerceptionTable& table, float weight, const CAgentPlaces* places = nullptr);

struct CSchoolResult {
  Vec3 steering;
  float speed;  // the adapted speed (to be set through SetSpeed)
  bool speedChanged;
};
// Toward a point ahead of the weighted centre of the perceived school, and the speed adapted to the
// school spacing. `attributes` may be null.
CSchoolResult SteerSchool(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                          const CPerceptionTable& table, const CFishAttributes* attributes, float accelerationGain,
                          float dtc, const CAgentPlaces* places = nullptr);

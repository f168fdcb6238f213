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

// Fills row self.index of the table from the agents' positions and the observer's forward axis.
void Perceive(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
              CPerceptionTable& table);

// Push away from the tank walls ahead of the head, growing as the gap shrinks.
Vec3 SteerAvoidBounds(const CSteerAgent& self, const CBounds& bounds);
// The probe box moved one step ahead, tested against each obstacle; the first contact normal,
// weighted by how squarely the agent heads into it. The agent's frame is restored before returning.
Vec3 SteerAvoidObstacles(CSteerAgent& self, const std::vector<std::shared_ptr<CCollider>>& obstacles, float dtc);
// Away from the nearest neighbour closer than its own size; `weight` is the current behaviour's.
Vec3 SteerSeparate(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                   const CPerceptionTable& table, float weight);

struct CSchoolResult {
  Vec3 steering;
  float speed;  // the adapted speed (to be set through SetSpeed)
  bool speedChanged;
};
// Toward a point ahead of the weighted centre of the perceived school, and the speed adapted to the
// school spacing. `attributes` may be null.
CSchoolResult SteerSchool(const CSteerAgent& self, const std::vector<std::shared_ptr<CSteerAgent>>& agents,
                          const CPerceptionTable& table, const CFishAttributes* attributes, float accelerationGain,
                          float dtc);

#pragma once
// The world the agents live in: their list and perception table, the tank's bounds box, the obstacle
// colliders and the food. The fish world builds on it.
#include <memory>
#include <optional>
#include <vector>

#include "sim/FoodManager.h"
#include "sim/PerceptionTable.h"
#include "sim/SimClock.h"
#include "sim/SteerLibrary.h"

class CAgentWorld {
public:
  // The clock is not owned and must outlive the world.
  explicit CAgentWorld(CSimClock& clock) : m_clock(clock), m_food([&clock] { return clock.Milliseconds(); }) {}
  virtual ~CAgentWorld();
  CAgentWorld(const CAgentWorld&) = delete;
  CAgentWorld& operator=(const CAgentWorld&) = delete;

  // Registers the agent: world reference, table index = agent count, table grown keeping its cells.
  virtual void AddAgent(const std::shared_ptr<CSteerAgent>& agent);
  // Unregisters it, shrinks the table and renumbers the agents behind it. Unknown agents: nothing.
  virtual void RemoveAgent(const std::shared_ptr<CSteerAgent>& agent);
  virtual int AddObstacle(const std::shared_ptr<CCollider>& obstacle);
  virtual void ClearObstacleList() { m_obstacles.clear(); }
  virtual void RemoveObstacle(const std::shared_ptr<CCollider>& obstacle);
  const std::vector<std::shared_ptr<CCollider>>& Obstacles() const { return m_obstacles; }
  virtual void SetBounds(const CBounds& bounds) { m_bounds = bounds; }
  const std::optional<CBounds>& Bounds() const { return m_bounds; }

  // Food, then every agent in list order; false when the clock refused the tick. (The program's
  // step waits in 5 ms sleeps until a tick is accepted.)
  bool StepOnce();

  const std::vector<std::shared_ptr<CSteerAgent>>& Agents() const { return m_agents; }
  // While the world steps: every listed agent's current place, parallel to Agents() (each agent's
  // entry is refreshed after its own update; agents move only in their own update). Null otherwise,
  // and then the neighbour loops read the agents themselves.
  const CAgentPlaces* StepPlaces() const
  {
    return m_stepping && m_places.Count() == m_agents.size() ? &m_places : nullptr;
  }
  CPerceptionTable& Perception() { return m_perception; }
  const CSimClock& Clock() const { return m_clock; }
  CSimClock& Clock() { return m_clock; }
  CFoodManager& Food() { return m_food; }
  int AgentCount() const { return m_agentCount; }

protected:
  CSimClock& m_clock;
  std::vector<std::shared_ptr<CCollider>> m_obstacles;
  std::vector<std::shared_ptr<CSteerAgent>> m_agents;
  std::optional<CBounds> m_bounds;
  CPerceptionTable m_perception;
  CFoodManager m_food;
  int m_agentCount = 0;
  CAgentPlaces m_places;  // see StepPlaces; kept to avoid an allocation per step
  bool m_stepping = false;
  std::vector<std::shared_ptr<CSteerAgent>> m_stepAgents;  // the list as it was when the step began
};

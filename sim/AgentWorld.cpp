#include "sim/AgentWorld.h"

#include <algorithm>

CAgentWorld::~CAgentWorld()
{
  for (const auto& agent : m_agents)
    agent->world = nullptr;
}

void CAgentWorld::AddAgent(const std::shared_ptr<CSteerAgent>& agent)
{
  agent->world = this;
  agent->index = m_agentCount++;
  m_agents.push_back(agent);
  m_perception.Resize(m_agentCount);
}

void CAgentWorld::RemoveAgent(const std::shared_ptr<CSteerAgent>& agent)
{
  auto it = std::find(m_agents.begin(), m_agents.end(), agent);
  if (it == m_agents.end())
    return;
  m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), agent), m_agents.end());
  --m_agentCount;
  agent->world = nullptr;
  const int removed = agent->index;
  m_perception.RemoveIndex(removed);
  for (const auto& other : m_agents)
    if (other->index > removed)
      --other->index;
}

int CAgentWorld::AddObstacle(const std::shared_ptr<CCollider>& obstacle)
{
  m_obstacles.push_back(obstacle);
  return static_cast<int>(m_obstacles.size());
}

void CAgentWorld::RemoveObstacle(const std::shared_ptr<CCollider>& obstacle)
{
  m_obstacles.erase(std::remove(m_obstacles.begin(), m_obstacles.end(), obstacle), m_obstacles.end());
}

bool CAgentWorld::StepOnce()
{
  if (!m_clock.Tick())
    return false;
  m_food.Update(m_obstacles, m_bounds ? m_bounds->min.y : -3.4e38f);
  // Agents may be removed by the application between steps, never during one; a copy of the list
  // keeps each agent alive through its update regardless (a member, so that its storage is reused
  // from step to step; emptied afterwards so that it does not keep removed agents alive).
  std::vector<std::shared_ptr<CSteerAgent>>& agents = m_stepAgents;
  agents.assign(m_agents.begin(), m_agents.end());
  m_places.Resize(agents.size());
  for (size_t k = 0; k < agents.size(); ++k)
    m_places.Set(k, *agents[k]);
  m_stepping = true;
  for (size_t k = 0; k < agents.size(); ++k) {
    agents[k]->Update();
    m_places.Set(k, *agents[k]);
  }
  m_stepping = false;
  agents.clear();
  return true;
}

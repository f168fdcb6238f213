/*
 * Runs a creature's behaviours as a stack whose back entry alone is updated and asked about
 * transitions. An intention joins the stack once its Enter succeeds and gets Leave before it is
 * removed. The map holds the same instances, so popping one does not destroy it.
 */
#include "sim/Brain.h"

#include "sim/AgentWorld.h"
#include "sim/Creature.h"

CBrain::CBrain(CCreature* owner) : m_owner(owner)
{
  auto wander = std::make_shared<ItWander>(nullptr, owner);
  m_map[IntentionType::Wander] = wander;
  wander->Enter(Now());
  m_stack.push_back(wander);
}

CBrain::~CBrain() = default;

double CBrain::Now() const
{
  return m_owner && m_owner->world ? m_owner->world->Clock().Time() : 0.0;
}

void CBrain::Update(const CSimClock& clock)
{
  if (const auto current = Current())
    current->Update(clock);
}

bool CBrain::CheckIntention()
{
  const auto current = Current();
  return current ? current->CheckTransition(*this) : false;
}

bool CBrain::PushEating()
{
  auto& eating = m_map[IntentionType::Eating];
  if (!eating)
    eating = std::make_shared<ItEating>(nullptr, m_owner);
  // A refused Enter leaves the stack as it was, though a newly made instance stays in the map for
  // the next try.
  if (!eating->Enter(Now()))
    return false;
  eating->parent = Current().get();
  m_stack.push_back(eating);
  return true;
}

void CBrain::Pop()
{
  if (m_stack.empty())
    return;
  const auto current = m_stack.back();  // keeps it alive through Leave
  current->Leave(Now());
  m_stack.pop_back();
}

void CBrain::Clear()
{
  while (!m_stack.empty())
    Pop();
}

std::shared_ptr<Intention> CBrain::Find(IntentionType type) const
{
  const auto it = m_map.find(type);
  return it == m_map.end() ? nullptr : it->second;
}

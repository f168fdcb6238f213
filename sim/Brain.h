#pragma once
// The intention machine of a creature: a stack of intentions (the back is current) over one instance
// of each intention type, kept in a map so that an intention entered again keeps its counters.
#include <deque>
#include <map>
#include <memory>

#include "sim/Intention.h"

class CBrain {
public:
  // Creates ItWander, enters it and pushes it; it stays at the bottom for the creature's life.
  explicit CBrain(CCreature* owner);
  ~CBrain();
  CBrain(const CBrain&) = delete;
  CBrain& operator=(const CBrain&) = delete;

  void Update(const CSimClock& clock);
  // Asks the current intention whether to change.
  bool CheckIntention();
  // Enters ItEating (created when missing) and pushes it with the current intention as parent.
  bool PushEating();
  // Leave, then removal from the stack.
  void Pop();
  std::shared_ptr<Intention> Current() const { return m_stack.empty() ? nullptr : m_stack.back(); }
  void Clear();
  int Depth() const { return static_cast<int>(m_stack.size()); }
  std::shared_ptr<Intention> Find(IntentionType type) const;

private:
  double Now() const;

  CCreature* m_owner;  // not owned
  std::deque<std::shared_ptr<Intention>> m_stack;
  std::map<IntentionType, std::shared_ptr<Intention>> m_map;
};

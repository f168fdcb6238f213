#pragma once
// A creature's behaviours. The brain keeps a stack of them; the top one steers the creature each step
// and decides whether another should take over. Operations in the order of their table:
// FollowSteering, Steer, Update, CheckTransition, Query, Enter, Leave.
#include <memory>

#include "sim/SimClock.h"
#include "sim/Vec3.h"

class CBrain;
class CCreature;
class CFoodPellet;
class CPersonality;

enum class IntentionType { Wander, Eating };

constexpr float INTENTION_AVOID_STEER = 1.5f;  // a combined steering longer than this means avoiding
constexpr float INTENTION_MAX_AVOID_TIME = 10.0f;
constexpr float INTENTION_FOLLOW_RATE = 5.0f;

class Intention {
public:
  Intention(Intention* parent, CCreature* fish);
  virtual ~Intention() = default;
  Intention(const Intention&) = delete;
  Intention& operator=(const Intention&) = delete;

  virtual IntentionType Type() const = 0;
  // Blends the creature's last desired vector toward this step's steering and applies it.
  virtual void FollowSteering(const CSimClock& clock);
  virtual void Steer();
  // Combined steering; while avoiding, follow it and count the time, otherwise run Steer.
  virtual void Update(const CSimClock& clock);
  virtual bool CheckTransition(CBrain& brain);
  virtual bool Query(int, int, int) { return false; }
  virtual bool Enter(double now);
  virtual void Leave(double now);

  float weight = 1.0f;  // scales the separation push while current
  bool done = false;
  Intention* parent;    // the intention current when this one was pushed (not owned; null at the bottom)
  CCreature* fish;      // the owner (not owned)
  CPersonality* personality;
  Vec3 steer;           // the combined steering of this step
  float avoidTime = 0.0f;
  float elapsed = 0.0f;
  // Clock time of the last Leave. Kept in double: clock times run to millions of seconds, where a
  // float would lose the cool-down's tenths.
  double leftAt = -1.0;
};

constexpr double WANDER_SPEED_CHANGE_SECONDS = 2.3;
constexpr float WANDER_SPEED_CHANGE_CHANCE = 0.003f;
constexpr float WANDER_MAX_RATE = 0.5f;
constexpr float WANDER_SLOWDOWN_GAIN = 3.0f;
constexpr float WANDER_DASH_BELOW_CRUISE = 0.5f;
constexpr float WANDER_DASH_CHANCE = 0.5f;
constexpr float WANDER_SLOWEST_CRUISE = 0.3f;
constexpr float WANDER_TURN_CHANCE = 0.0015f;
constexpr float WANDER_MAX_TURN = 1.5707964f;
constexpr float WANDER_TURN_RATE_PER_ANGLE = 0.25f;
constexpr float WANDER_SCHOOL_WEIGHT = 0.5f;
constexpr float EATING_SATIETY = 0.8f;  // at or above this a creature does not try to eat

class ItWander : public Intention {
public:
  using Intention::Intention;
  IntentionType Type() const override { return IntentionType::Wander; }
  // Speed changes now and then, random turns, and a drift toward the school and the allowed height.
  void Steer() override;
  // Hungry: push ItEating.
  bool CheckTransition(CBrain& brain) override;

  CIntervalTimer speedTimer{WANDER_SPEED_CHANGE_SECONDS};
  float speedRate = 1.0f;
};

constexpr double EATING_RETARGET_SECONDS = 0.5;
constexpr float EATING_SEEK_RATE = 10.0f;
constexpr float EATING_PATIENCE = 100.0f;   // seconds of eating per unit of hunger
constexpr float EATING_MAX_AVOID_TIME = 3.0f;
constexpr float EATING_COOL_DOWN_RATE = 0.4f;

class ItEating : public ItWander {
public:
  using ItWander::ItWander;
  IntentionType Type() const override { return IntentionType::Eating; }
  // Seek the nearest pellet (retargeted at most every 0.5 s); with no food, wander.
  void Steer() override;
  // Eaten enough, eating too long, or avoiding too long: pop back to wandering.
  bool CheckTransition(CBrain& brain) override;
  // Refused while the avoid time left from the last visit has not decayed at 0.4 per second.
  bool Enter(double now) override;
  void Leave(double now) override;

  CIntervalTimer retargetTimer{EATING_RETARGET_SECONDS};
  std::shared_ptr<CFoodPellet> target;
};

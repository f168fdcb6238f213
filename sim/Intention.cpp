/*
 * Steers a fish according to its current behaviour and decides when that behaviour ends. Update
 * computes the combined steering first; a strong one is followed directly, a weaker one hands
 * control to the virtual Steer, which wanders or seeks food. CheckTransition then pushes or pops
 * behaviours on the brain, while elapsed and avoidTime, maintained by Update, tell eating when to
 * give up.
 */
#include "sim/Intention.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "sim/AgentWorld.h"
#include "sim/Brain.h"
#include "sim/Creature.h"

// The personality pointer is taken once, so the fish needs its personality before its intentions
// are built, and replacing it later is not noticed here.
Intention::Intention(Intention* parentIntention, CCreature* owner)
  : parent(parentIntention), fish(owner), personality(owner ? owner->personality.get() : nullptr)
{
}

void Intention::FollowSteering(const CSimClock& clock)
{
  // The cap holds c to 0.5, so a long frame cannot overshoot the new steering; a 0.02 s step gives
  // 0.1.
  const float c = std::min(clock.Dtc(), 0.1f) * INTENTION_FOLLOW_RATE;
  fish->ApplySteering(fish->steer * (1.0f - c) + steer * c);
}

void Intention::Steer()
{
  const float c = std::min(fish->Dtc(), 0.1f) * INTENTION_FOLLOW_RATE;
  const Vec3 d = fish->steer * (1.0f - c) + steer * c;
  fish->steer = d;
  fish->ApplySteering(d);
}

void Intention::Update(const CSimClock& clock)
{
  const float dtc = clock.Dtc();
  elapsed += dtc;
  steer = fish->ComputeSteering();
  // Avoiding counts up and calm steps count down at the same rate, within 0 to 10 s. The wander
  // and seek versions of Steer do not read steer.
  if (Length(steer) > INTENTION_AVOID_STEER) {
    FollowSteering(clock);
    avoidTime = std::min(avoidTime + dtc, INTENTION_MAX_AVOID_TIME);
  } else {
    avoidTime = std::max(avoidTime - dtc, 0.0f);
    Steer();
  }
}

bool Intention::CheckTransition(CBrain& brain)
{
  if (!done)
    return false;
  brain.Pop();
  return true;
}

bool Intention::Enter(double)
{
  weight = 1.0f;
  leftAt = -1.0;
  steer = {};
  avoidTime = 0.0f;
  done = false;
  elapsed = 0.0f;
  return true;
}

void Intention::Leave(double now)
{
  leftAt = now;
  elapsed = -1.0f;
}

void ItWander::Steer()
{
  const CSimClock& clock = fish->world->Clock();
  const float dtc = clock.Dtc();

  // 1. Speed changes: now and then a new rate for 2.3 s, and a dash when slow.
  if (speedTimer.Expired()) {
    if (RandUnit() < WANDER_SPEED_CHANGE_CHANCE) {
      speedTimer.Restart(clock);
      const float d = 2.0f * RandUnit() - 1.0f;
      // Rates run from -3 to 0.5: a draw of 0.8 is capped at 0.5, while -0.4 becomes -1.2.
      speedRate = d > WANDER_MAX_RATE ? WANDER_MAX_RATE : (d < 0.0f ? WANDER_SLOWDOWN_GAIN * d : d);
      if (fish->speed < fish->cruiseSpeed * WANDER_DASH_BELOW_CRUISE && RandUnit() < WANDER_DASH_CHANCE)
        fish->Dash();
    }
  } else {
    speedTimer.Advance(clock);
    if ((speedRate > 0.0f && fish->speed < fish->cruiseSpeed) ||
        (speedRate < 0.0f && fish->speed > WANDER_SLOWEST_CRUISE * fish->cruiseSpeed))
      fish->SetSpeed(fish->speed * (1.0f + dtc * speedRate));
  }

  // 2. Random turns (a quarter of the angle as rate, so |angle / rate| = 4: an impulse turn).
  if (RandUnit() < WANDER_TURN_CHANCE) {
    const float a = (2.0f * RandUnit() - 1.0f) * WANDER_MAX_TURN;
    fish->Yaw(a, std::fabs(a * WANDER_TURN_RATE_PER_ANGLE));
  }

  // 3. Drift toward the allowed height and the school.
  const float t = std::min(dtc, 0.1f);
  const Vec3 e = fish->HeightCorrection() + fish->School() * WANDER_SCHOOL_WEIGHT;
  const float m = fish->steeringGain * fish->speed * t;
  fish->ApplySteering(fish->steer * (1.0f - t) + e * m);
}

bool ItWander::CheckTransition(CBrain& brain)
{
  if (personality->satiety >= EATING_SATIETY)
    return false;
  return brain.PushEating();
}

void ItEating::Steer()
{
  CFoodManager& food = fish->world->Food();
  if (food.Count() == 0) {
    if (parent)
      parent->Steer();
    else
      ItWander::Steer();
    return;
  }
  const CSimClock& clock = fish->world->Clock();
  if (!retargetTimer.Expired())
    retargetTimer.Advance(clock);
  if (!target || retargetTimer.Expired()) {
    // The shared pointer keeps a pellet valid after it leaves the food list, so the fish may head
    // for it until the timer expires.
    target = food.Nearest(fish->Position());
    retargetTimer.Restart(clock);
  }
  if (!target)
    return;
  // A 0.02 s step gives 0.2, keeping 0.8 of the old steering where wandering keeps 0.98.
  const float a = clock.Dtc() * EATING_SEEK_RATE;
  const Vec3 s = fish->Seek(target) * fish->steeringGain;
  fish->ApplySteering(fish->steer * (1.0f - a) + s * (a * fish->speed));
}

bool ItEating::CheckTransition(CBrain& brain)
{
  // The time allowance shrinks as the fish eats: about 30 s at satiety 0.7, but 10 s at 0.9.
  if ((1.0f - personality->satiety) * EATING_PATIENCE >= elapsed && avoidTime <= EATING_MAX_AVOID_TIME)
    return false;
  brain.Pop();
  return true;
}

bool ItEating::Enter(double now)
{
  const float a = avoidTime - static_cast<float>((now - leftAt) * EATING_COOL_DOWN_RATE);
  if (a > 0.0f) {
    avoidTime = a;
    return false;
  }
  avoidTime = 0.0f;
  elapsed = 0.0f;
  return true;
}

void ItEating::Leave(double now)
{
  // Reset here because this class's Enter does not call the base one, which would do it.
  weight = 1.0f;
  Intention::Leave(now);
}

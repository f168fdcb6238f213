#pragma once
// A world on a clock the test moves by hand, and a creature that records the turn commands.
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "sim/AgentWorld.h"
#include "sim/Creature.h"
#include "sim/NamePool.h"

struct ManualClock {
  double ms = 100000.0;
  CSimClock clock{[this] { return ms; }};
  // Advances by `seconds` and ticks.
  void Advance(double seconds)
  {
    ms += seconds * 1000.0;
    clock.Tick();
  }
};

class CRecordingCreature : public CCreature {
public:
  struct Turn {
    float angle, rate;
  };
  void Yaw(float angle, float rate) override
  {
    yaws.push_back({angle, rate});
    CCreature::Yaw(angle, rate);
  }
  void Pitch(float angle, float rate) override
  {
    pitches.push_back({angle, rate});
    CCreature::Pitch(angle, rate);
  }
  Vec3 ComputeSteering() override { return fixedSteering ? *fixedSteering : CCreature::ComputeSteering(); }

  std::vector<Turn> yaws, pitches;
  const Vec3* fixedSteering = nullptr;
};

struct WorldFixture {
  ManualClock time;
  CAgentWorld world{time.clock};

  WorldFixture()
  {
    SeedRand(42);
    CNamePool::Instance().Reset();
    world.SetBounds({{-100, 0, -100}, {100, 100, 100}});
    time.Advance(1.0 / 30);  // a first accepted tick: dtc = 1/30
  }

  std::shared_ptr<CRecordingCreature> AddCreature(const Vec3& position, const Vec3& forward = {0, 0, 1})
  {
    auto c = std::make_shared<CRecordingCreature>();
    world.AddAgent(c);
    c->Place(position, {0, 1, 0}, forward);
    return c;
  }
};

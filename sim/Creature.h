#pragma once
// A steering agent driven by a brain: it gets hungry, chooses behaviours and turns the behaviour's
// desired vector into speed, turns and displacement. Operations continue the agent's table:
// CheckIntention, RunIntention, IsActive, OnBite, Yaw, Pitch, SetSpeed, Displace, ApplySteering,
// HeightCorrection, two hooks; then the fish's MouthPosition and Dash, used by the behaviours.
#include <memory>

#include "sim/Brain.h"
#include "sim/FishAttributes.h"
#include "sim/Personality.h"
#include "sim/SteerAgent.h"

class CFoodPellet;

constexpr float CREATURE_SIZE = 5.0f;
constexpr float CREATURE_ACCELERATION_GAIN = 0.5f;
constexpr float CREATURE_CRUISE_PER_SIZE = 0.4f;
constexpr float CREATURE_MAX_SPEED_PER_SIZE = 3.0f;
constexpr float CREATURE_STEERING_GAIN = 3.0f;
constexpr float CREATURE_MAX_PITCH = 1.4279966f;
constexpr float CREATURE_IDLE_SPEED_PER_SIZE = 0.15f;  // without a world
constexpr float DASH_TURN = 5.9690261f;
constexpr float DASH_TURN_RATE = 0.2f;
constexpr float DASH_SPEED_UP = 1.3f;
constexpr float DASH_STEER_UP = 1.1f;

class CCreature : public CSteerAgent {
public:
  CCreature();
  ~CCreature() override;

  // Metabolism, intention check, probe phase and behaviour.
  void Update() override;
  Vec3 ComputeSteering() override;
  Vec3 Separate() override;
  Vec3 School() override;
  void SetBodyBox(const CBox3& box) override;
  void ApplyDefaults() override;

  virtual bool CheckIntention() { return brain->CheckIntention(); }
  // The probe phase step, then the current behaviour's update (skipped without a world).
  virtual void RunIntention();
  virtual bool IsActive() const { return true; }
  virtual void OnBite(float, float) {}
  virtual void Yaw(float angle, float rate);
  virtual void Pitch(float angle, float rate);
  virtual void SetSpeed(float value) { speed = value; }
  virtual void Displace(const Vec3& d) { position += d; }
  // Turns the desired vector into speed, yaw, pitch and a step forward.
  virtual void ApplySteering(const Vec3& desired);
  virtual Vec3 HeightCorrection() { return {}; }
  virtual void HookA() {}
  virtual void HookB() {}
  // Where the creature bites (the fish's head node); the frame position here.
  virtual Vec3 MouthPosition() const { return Position(); }
  // A sudden turn and a burst of speed.
  virtual void Dash();

  // Steering toward a pellet, with the approach and the bite when the mouth is close.
  Vec3 Seek(const std::shared_ptr<CFoodPellet>& pellet);
  // The species attributes, when applied (fish only).
  virtual const CFishAttributes* Attributes() const { return nullptr; }
  // Cycles the probe box through its four shapes; false without a world.
  bool ProbePhaseStep();
  // The current behaviour's weight (1 without one).
  float BehaviourWeight() const;

  std::unique_ptr<CPersonality> personality;
  std::unique_ptr<CBrain> brain;
  float accelerationGain = CREATURE_ACCELERATION_GAIN;
  int probePhase = 1;
  Vec3 bodyDims;  // model width x 1.2, height x 1.3, length
};

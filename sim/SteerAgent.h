#pragma once
// The base steering agent: a local frame, a speed and the last desired vector, with the operations
// every agent of the tank shares. Operations are listed in the order of the agent's operation table;
// `CCreature` adds the behaviour-driven ones and `CFish` those of the animated body.
#include <memory>

#include "sim/Collider.h"
#include "sim/ConvexShape.h"

class CAgentWorld;

constexpr float AGENT_DEFAULT_VIEW_COSINE = -0.9f;
constexpr float AGENT_DEFAULT_PERCEPTION = 100.0f;
constexpr float AGENT_DEFAULT_PROBE_HALF = 5.0f;
constexpr float AGENT_CRUISE_PER_SIZE = 0.3f;
constexpr float AGENT_MAX_SPEED_PER_CRUISE = 3.5f;
constexpr float AGENT_STEERING_GAIN = 2.0f;
constexpr float AGENT_SPEED_RELAXATION = 0.1f;

class CSteerAgent {
public:
  CSteerAgent();
  virtual ~CSteerAgent() = default;
  CSteerAgent(const CSteerAgent&) = delete;  // the probe collider points at this agent's frame
  CSteerAgent& operator=(const CSteerAgent&) = delete;

  virtual void SetTransform(const Matrix4& m) { frame = m; }
  virtual void SetPosition(const Vec3& p);
  // Position, up and forward as given; side = up x forward (no orthonormalisation).
  virtual void SetFrame(const Vec3& p, const Vec3& up, const Vec3& forward);
  // Orthonormalising placement.
  virtual void Place(const Vec3& p, const Vec3& up, const Vec3& forward);
  // Angle-driven step of the base agent (fish use their own).
  virtual void Update();
  // Priority blend of the steering components (see SteerLibrary.h).
  virtual Vec3 ComputeSteering();
  virtual Vec3 AvoidBounds();
  virtual Vec3 AvoidObstacles();
  virtual Vec3 Separate();
  virtual Vec3 School();
  virtual void SetSpecies(int id) { species = id; }
  // Size and probe box from a model's bounding box (creature version in CCreature).
  virtual void SetBodyBox(const CBox3& box);
  // The frame from roll, pitch and yaw and the position.
  virtual void SyncFrame();
  float LookAheadDistance() const { return (speed * 3.0f / maxSpeed + 0.5f) * size; }
  virtual void ApplyDefaults();

  Vec3 Position() const { return frame.Position(); }
  Vec3 Forward() const { return frame.Forward(); }
  Vec3 Up() const { return frame.Up(); }
  Vec3 Side() const { return frame.Side(); }
  // The world's clamped step, or 0 without a world.
  float Dtc() const;

  Matrix4 frame;               // rows side, up, forward, position
  float speed = 1.0f;
  Vec3 steer;                  // last desired vector given to ApplySteering
  float roll = 0.0f, pitch = 0.0f, yaw = 0.0f;
  Vec3 position;               // integrated position; the frame's row 3 is refreshed from the body
  int species = -1;
  int index = -1;              // row and column in the perception table
  bool sameSpeciesOnly = true;
  float viewCosineLimit = AGENT_DEFAULT_VIEW_COSINE;
  float perceptionRange = AGENT_DEFAULT_PERCEPTION;
  CAgentWorld* world = nullptr;  // not owned
  float size = 1.0f;
  std::shared_ptr<CForwardBox> probeBox;
  std::shared_ptr<CCollider> obstacleProbe;  // over probeBox and this agent's frame
  float cruiseSpeed = AGENT_CRUISE_PER_SIZE;
  float probeBoxScale = 1.0f;
  float minSpeed = 0.0f;
  float maxSpeed = AGENT_CRUISE_PER_SIZE * AGENT_MAX_SPEED_PER_CRUISE;
  float steeringGain = AGENT_STEERING_GAIN;
  float speedRelaxation = AGENT_SPEED_RELAXATION;
};

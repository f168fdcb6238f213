/*
 * Holds an agent's pose twice, as a position with angles and as a row-vector frame, and blends its
 * desired steering vector. Update runs ComputeSteering on the current frame, moves the position
 * along forward and then rebuilds the frame with SyncFrame. Without a world the steering
 * components and Dtc are zero, so Update does not move the position.
 */
#include "sim/SteerAgent.h"

#include <cmath>

#include "sim/AgentWorld.h"

namespace {
constexpr float PLACE_PARALLEL = 0.99999f;
constexpr float PLACE_MIN_ANGLE = 0.000001f;
}  // namespace

// The probe collider is given this agent's own frame, so moving the frame moves the probe too.
CSteerAgent::CSteerAgent()
  : probeBox(std::make_shared<CForwardBox>(
        Vec3(AGENT_DEFAULT_PROBE_HALF, AGENT_DEFAULT_PROBE_HALF, AGENT_DEFAULT_PROBE_HALF))),
    obstacleProbe(std::make_shared<CCollider>(probeBox, &frame))
{
}

float CSteerAgent::Dtc() const
{
  return world ? world->Clock().Dtc() : 0.0f;
}

void CSteerAgent::SetPosition(const Vec3& p)
{
  position = p;
  frame.SetRow(3, p);
}

void CSteerAgent::SetFrame(const Vec3& p, const Vec3& up, const Vec3& forward)
{
  position = p;
  frame.SetRow(0, Cross(up, forward));
  frame.SetRow(1, up);
  frame.SetRow(2, forward);
  frame.SetRow(3, p);
}

void CSteerAgent::Place(const Vec3& p, const Vec3& upHint, const Vec3& forward)
{
  position = p;
  const float c = Dot(upHint, forward);
  if (c > PLACE_PARALLEL || c < -PLACE_PARALLEL)
    return;
  // Taking out forward's share makes up perpendicular to it: for unit vectors with c = 0.6 a
  // length of 0.8 remains, hence the normalising.
  Vec3 up = upHint;
  if (std::fabs(c) > PLACE_MIN_ANGLE)
    up = NormalisedAbove(up - forward * c, 0.0f);
  frame = Matrix4::FromRows(Cross(up, forward), up, forward, p);
}

void CSteerAgent::Update()
{
  // The base agent flies by its angles: steer, then move along forward.
  const Vec3 d = ComputeSteering();
  steer = d;
  position += Forward() * (speed * Dtc());
  SyncFrame();
}

Vec3 CSteerAgent::ComputeSteering()
{
  if (!world)
    return {};
  // Separate and School read the table row filled here, so this has to come first.
  Perceive(*this, world->Agents(), world->Perception(), world->StepPlaces());
  Vec3 a;
  const Vec3 components[] = {AvoidBounds(), AvoidObstacles(), Separate(), School()};
  // The list order is the priority: once a component fills the budget, the later ones are dropped.
  for (const Vec3& f : components)
    if (AddWithBudget(a, f) >= 1.0f)
      break;
  // Half the cruise speed is the floor, so a nearly stopped agent can still steer.
  return a * std::max(cruiseSpeed * 0.5f, speed * steeringGain);
}

Vec3 CSteerAgent::AvoidBounds()
{
  if (!world || !world->Bounds())
    return {};
  return SteerAvoidBounds(*this, *world->Bounds());
}

Vec3 CSteerAgent::AvoidObstacles()
{
  if (!world)
    return {};
  return SteerAvoidObstacles(*this, world->Obstacles(), Dtc());
}

Vec3 CSteerAgent::Separate()
{
  if (!world)
    return {};
  return SteerSeparate(*this, world->Agents(), world->Perception(), 1.0f, world->StepPlaces());
}

Vec3 CSteerAgent::School()
{
  if (!world)
    return {};
  return SteerSchool(*this, world->Agents(), world->Perception(), nullptr, 0.0f, Dtc(), world->StepPlaces()).steering;
}

void CSteerAgent::SetBodyBox(const CBox3& box)
{
  const Vec3 extent = box.half * 2.0f;
  size = extent.z;
  probeBox->SetHalfExtents(box.half * probeBoxScale);
  ApplyDefaults();
}

void CSteerAgent::SyncFrame()
{
  // Roll about forward, then pitch about side, then yaw about up (row vectors).
  const Matrix4 r = Matrix4::RotationAxis({0, 0, 1}, roll) * Matrix4::RotationAxis({1, 0, 0}, pitch) *
                    Matrix4::RotationY(yaw);
  // This assignment overwrites row 3 as well, so the position has to be set after it.
  frame = r;
  frame.SetRow(3, position);
}

void CSteerAgent::ApplyDefaults()
{
  maxSpeed = cruiseSpeed * AGENT_MAX_SPEED_PER_CRUISE;
  steeringGain = AGENT_STEERING_GAIN;
}

/*
 * Turns a creature's needs and surroundings into motion. A step updates the metabolism, lets the
 * brain change intention, reshapes the probe box and then runs the current behaviour. The steering
 * methods produce a desired vector, and ApplySteering converts such a vector into speed, turns and
 * a displacement before rebuilding the frame. Turning, speed and displacement go through virtual
 * methods, so a derived creature can move a body of its own with the same steering. Nearly all
 * limits scale with size, which therefore has to be set before the defaults are derived.
 */
#include "sim/Creature.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "sim/AgentWorld.h"
#include "sim/FoodPellet.h"

namespace {

constexpr float BODY_WIDTH_GAIN = 1.2f;
constexpr float BODY_HEIGHT_GAIN = 1.3f;
constexpr float PROBE_LENGTH_GAIN = 1.05f;
constexpr float PERCEPTION_PER_SIZE = 30.0f;

constexpr float STEER_MAX_SPEED_FOR_GAIN = 15.0f;
constexpr float STEER_OBSTACLE_WEIGHT = 2.0f;

constexpr float PROBE_SPEED_BASE = 0.3f;  // of size
constexpr float PROBE_STRETCH_POWER = 1.2f;
constexpr float PROBE_MAX_STRETCH = 3.0f;
constexpr float PROBE_MIN_STRETCH = -0.1f;
constexpr float PROBE_THIN = 0.5f;
constexpr float PROBE_PLATE_LENGTH = 0.4f;  // of size

// ApplySteering.
constexpr float ACCELERATE_ABOVE = 0.01f;
constexpr float BRAKE_ABOVE_SIZE = 0.1f;
constexpr float BRAKE_CRUISE_SIZE = 0.5f;
constexpr float BRAKE_POWER_OFFSET = 0.5f;
constexpr float BRAKE_SLOW_GAIN = 1.5f;
constexpr float TIRED_VIGOUR = 0.2f;
constexpr float TIRED_OFFSET = 0.5f;
constexpr float TURN_MIN_LATERAL = 0.5f;
constexpr float TURN_STRAIGHT_SIDE = 0.01f;
constexpr float TURN_ACOS_SCALE = 0.999f;
constexpr float TURN_MAX_YAW = 1.8849558f;
constexpr float TURN_YAW_RATE = 0.43f;
constexpr float TURN_MAX_LATERAL_SIZE = 3.8f;
constexpr float TURN_RATE_STEP = 0.1f;
constexpr float CLIMB_MIN = 0.1f;
constexpr float CLIMB_MIN_LATERAL = 0.1f;
constexpr float CLIMB_PITCH_RATE = 0.3f;
constexpr float CLIMB_MAX_LATERAL_SIZE = 2.0f;
constexpr float PITCH_LEVELLING = 4.0f;

// Seek.
constexpr float SEEK_MIN_DISTANCE = 0.01f;
constexpr float SEEK_PITCH_RATE = 0.5f;
constexpr float SEEK_WEIGHT_GAIN = 0.1f;
constexpr float SEEK_MIN_LENGTH = 0.000001f;
constexpr float SEEK_BEHIND = -0.5f;
constexpr float SEEK_NEAR_SIZE = 0.45f;
constexpr float SEEK_NEAR_MIN = 4.0f;
constexpr float SEEK_BITE_MIN_REACH = 8.0f;
constexpr float SEEK_APPROACH_GAIN = 0.1f;
constexpr float SEEK_APPROACH_SLOW = 1.2f;
constexpr float BITE_A = 0.4f, BITE_B = 0.25f;
constexpr float BITE_LUNGE = 1.3f;
constexpr float BITE_SLOW = 0.3f;

}  // namespace

CCreature::CCreature() : personality(std::make_unique<CPersonality>())
{
  size = CREATURE_SIZE;
  // Created last, because the brain's constructor already makes and enters a behaviour that holds
  // this creature.
  brain = std::make_unique<CBrain>(this);
}

CCreature::~CCreature()
{
  // Leave runs here while the personality and the other members still exist.
  if (brain)
    brain->Clear();
}

void CCreature::Update()
{
  // Runs before the intention check, so that the check sees the values of this step.
  if (world)
    personality->Metabolise(world->Clock());
  CheckIntention();
  RunIntention();
}

float CCreature::BehaviourWeight() const
{
  const auto current = brain ? brain->Current() : nullptr;
  return current ? current->weight : 1.0f;
}

Vec3 CCreature::ComputeSteering()
{
  if (!world)
    return {};
  Perceive(*this, world->Agents(), world->Perception(), world->StepPlaces());
  Vec3 a;
  const float used = AddWithBudget(a, AvoidBounds());
  // When avoiding the tank bounds uses up the whole budget, obstacles and neighbours are left out
  // of this step.
  if (used < 1.0f) {
    // Obstacles outside the budget: a rock ahead must always win over the neighbours.
    a += AvoidObstacles() * STEER_OBSTACLE_WEIGHT;
    AddWithBudget(a, Separate());
  }
  // The speed factor is held between half the size and 15, so that a resting creature can still
  // steer. At size 5 and gain 3, speed 1 gives 2.5 * 3 = 7.5 and speed 20 gives 15 * 3 = 45.
  return a * std::max(std::min(speed, STEER_MAX_SPEED_FOR_GAIN), size * 0.5f) * steeringGain;
}

Vec3 CCreature::Separate()
{
  if (!world)
    return {};
  return SteerSeparate(*this, world->Agents(), world->Perception(), BehaviourWeight(), world->StepPlaces());
}

Vec3 CCreature::School()
{
  if (!world)
    return {};
  const CSchoolResult r =
      SteerSchool(*this, world->Agents(), world->Perception(), Attributes(), accelerationGain, Dtc(),
                  world->StepPlaces());
  // Goes through SetSpeed rather than the field, so that an override can pass the speed on to the
  // body.
  if (r.speedChanged)
    SetSpeed(r.speed);
  return r.steering;
}

void CCreature::SetBodyBox(const CBox3& box)
{
  const Vec3 lo = box.Min(), hi = box.Max(), extent = hi - lo;
  bodyDims = {extent.x * BODY_WIDTH_GAIN, extent.y * BODY_HEIGHT_GAIN, extent.z};
  const float s = probeBoxScale;
  probeBox->SetHalfExtents({(PROBE_LENGTH_GAIN * hi.x - lo.x) * s * 0.5f, extent.y * s * 0.5f,
                            extent.z * PROBE_LENGTH_GAIN * s * 0.5f});
  // Must precede ApplyDefaults, which derives the speeds from it. A box 5 long gives a perception
  // range of 150, a cruise speed of 2 and a top speed of 15.
  size = extent.z;
  perceptionRange = size * PERCEPTION_PER_SIZE;
  ApplyDefaults();
}

void CCreature::ApplyDefaults()
{
  cruiseSpeed = size * CREATURE_CRUISE_PER_SIZE;
  speed = cruiseSpeed;
  minSpeed = 0.0f;
  steeringGain = CREATURE_STEERING_GAIN;
  speedRelaxation = AGENT_SPEED_RELAXATION;
  maxSpeed = size * CREATURE_MAX_SPEED_PER_SIZE;
}

bool CCreature::ProbePhaseStep()
{
  if (!world) {
    SetSpeed(size * CREATURE_IDLE_SPEED_PER_SIZE);
    return false;
  }
  // The rod's length grows with the speed above a third of the body length per second.
  const float a = size * PROBE_SPEED_BASE;
  // At size 5, a is 1.5; a speed of 6.5 then gives b = 2 and c = (2.297 - 1) / 2 - 0.1 = 0.549.
  // The box spans twice its half-extent forward, so the rod reaches 5 * 1.049 = 5.2. At or below
  // speed a it reaches 0.4 of the size, and at most 3.5 times the size.
  const float b = (speed - a) / size + 1.0f;
  const float c = b > 1.0f ? std::min((std::pow(b, PROBE_STRETCH_POWER) - 1.0f) * 0.5f - 0.1f, PROBE_MAX_STRETCH)
                           : PROBE_MIN_STRETCH;
  // One shape is set per step in the order wide plate, rod, tall plate, rod, so a full scan around
  // the body takes four steps.
  switch (probePhase) {
  case 1:  // wide flat plate
    probeBox->SetHalfExtents({bodyDims.x * 0.5f, PROBE_THIN, size * PROBE_PLATE_LENGTH * 0.5f});
    probePhase = 2;
    break;
  case 3:  // tall plate
    probeBox->SetHalfExtents({PROBE_THIN, bodyDims.y * 0.5f, a * 0.5f});
    probePhase = 4;
    break;
  default:  // 2 and 4: rod along the body
    probeBox->SetHalfExtents({PROBE_THIN, PROBE_THIN, size * (c + 0.5f) * 0.5f});
    probePhase = probePhase == 2 ? 3 : 1;
    break;
  }
  return true;
}

void CCreature::RunIntention()
{
  if (!ProbePhaseStep())
    return;
  brain->Update(world->Clock());
}

void CCreature::Yaw(float angle, float rate)
{
  // The angle is spread over `rate` seconds, so a smaller rate turns faster: angle 1 at rate 0.2
  // with a step of 0.02 s adds 0.1. A rate of zero or less is ignored, which also avoids the
  // division by zero.
  if (rate > 0.0f)
    yaw += angle * Dtc() / rate;
}

void CCreature::Pitch(float angle, float rate)
{
  if (rate > 0.0f)
    pitch = std::clamp(pitch + angle * Dtc() / rate, -CREATURE_MAX_PITCH, CREATURE_MAX_PITCH);
}

void CCreature::ApplySteering(const Vec3& desired)
{
  const float t = Dtc();
  const Vec3 side = Side(), up = Up(), forward = Forward();
  // 1. Remember the vector; its parts along the body axes, per unit of body length.
  steer = desired;
  const float along = Dot(desired, forward);
  float u = Dot(desired, side) / size;
  const float v = along / size;

  // 2. Speed from the forward part: accelerate gently, brake hard when fast.
  if (along > ACCELERATE_ABOVE) {
    speed += along * accelerationGain * t;
  } else if (speed > size * BRAKE_ABOVE_SIZE) {
    // The factor is 1.5 up to half a body length per second and rises smoothly from there. At size
    // 5 and speed 10, e is 7.5 and k is 2.5^4 + 0.5 = 39.6.
    const float e = speed - size * BRAKE_CRUISE_SIZE;
    const float k = e > 0.0f ? std::pow(e / size + 1.0f, 4.0f) + BRAKE_POWER_OFFSET : BRAKE_SLOW_GAIN;
    speed += k * along * t;
  }

  // 3. Relax toward cruise; a tired creature relaxes toward a lower cruise and tops out lower.
  const float vigour = personality->vigour;
  if (vigour >= TIRED_VIGOUR) {
    speed += (cruiseSpeed - speed) * speedRelaxation * t;
    speed = std::min(speed, maxSpeed);
  } else {
    // With vigour 0.1, q is 0.6, so both the cruise speed aimed at and the top speed fall to 60
    // percent.
    const float q = vigour + TIRED_OFFSET;
    speed += t * speedRelaxation * (q * cruiseSpeed - speed);
    speed = std::min(speed, maxSpeed * q);
  }
  // Applied after the upper limit, so minSpeed wins if the two ever conflict.
  speed = std::max(speed, minSpeed);
  SetSpeed(speed);

  // 4. Lateral turn toward the horizontal part; a target behind turns a definite way.
  const float h = Dot(desired, up);
  const Vec3 lateral = desired - up * h;
  const float l = Length(lateral);
  // Besides ignoring weak requests, this keeps l away from zero for the division below.
  if (l > TURN_MIN_LATERAL) {
    // For a target behind, the sideways part may be close to zero and would stop the turn, so it
    // is replaced by a full 1 or -1. Straight behind (u = 0) gives 1; u = -0.3 gives -1.
    if (v < 0.0f)
      u = u > -TURN_STRAIGHT_SIDE ? 1.0f : -1.0f;
    const float c = std::clamp(TURN_ACOS_SCALE * Dot(forward, lateral) / l, -1.0f, 1.0f);
    const float angle = std::clamp(std::acos(c) * u, -TURN_MAX_YAW, TURN_MAX_YAW);
    // Stronger lateral requests turn faster: l equal to the size gives 0.33. The cap of 3.8 leaves
    // at least 0.05, so Yaw does not reject the rate.
    const float rate = TURN_YAW_RATE - std::min(l / size, TURN_MAX_LATERAL_SIZE) * TURN_RATE_STEP;
    Yaw(angle, rate);
  }

  // 5. Vertical turn toward the vertical part, or level out.
  const float climb = h * up.y;
  // A climb beyond this threshold also means that the desired vector is not zero, so dividing by
  // dl is sound.
  if (std::fabs(climb) > CLIMB_MIN) {
    const float dl = Length(desired);
    float angle;
    if (l > CLIMB_MIN_LATERAL) {
      // The angle between the desired vector and its lateral part. It is negated for climbing,
      // because a negative pitch raises the creature, as in Seek.
      angle = std::acos(std::clamp(TURN_ACOS_SCALE * Dot(desired / dl, lateral / l), -1.0f, 1.0f));
      if (climb > 0.0f)
        angle = -angle;
    } else {
      // Almost straight up or down there is no usable lateral direction, so the vertical share,
      // between -1 and 1, serves as the angle.
      angle = -desired.y / dl;
    }
    // Falls from 0.3 to no less than 0.1, so it too stays positive.
    const float rate = CLIMB_PITCH_RATE - std::min(l * 0.5f / size, CLIMB_MAX_LATERAL_SIZE) * TURN_RATE_STEP;
    Pitch(angle, rate);
  } else {
    pitch *= 1.0f - PITCH_LEVELLING * t;
  }

  // 6. Step forward; 7. stay in the tank box; 8. rebuild the frame.
  Displace(forward * (speed * t));
  // Clamped after the move and before SyncFrame, so that the frame is built from the corrected
  // position.
  if (world && world->Bounds()) {
    const CBounds& b = *world->Bounds();
    for (int axis = 0; axis < 3; ++axis)
      position[axis] = std::clamp(position[axis], b.min[axis], b.max[axis]);
  }
  SyncFrame();
}

void CCreature::Dash()
{
  // A creature steering by less than its own length gets a turn to a random side; one that already
  // steers harder keeps its course and only speeds up.
  if (Length(steer) < size)
    Yaw((Rand() & 1) ? DASH_TURN : -DASH_TURN, DASH_TURN_RATE);
  SetSpeed(speed * DASH_SPEED_UP);
  steer *= DASH_STEER_UP;
}

Vec3 CCreature::Seek(const std::shared_ptr<CFoodPellet>& pellet)
{
  const float t = Dtc();
  const Vec3 mouth = MouthPosition();
  const Vec3 b = pellet->Position() - mouth;
  const float l = Length(b);
  if (l > SEEK_MIN_DISTANCE)
    Pitch(-b.y / l, SEEK_PITCH_RATE);
  // Close to the food the creature stops shoving its neighbours aside.
  if (const auto current = brain->Current())
    current->weight = std::min(l * SEEK_WEIGHT_GAIN / size, 1.0f);
  // From one body length outward the result is a unit vector. Closer in, b / size shrinks with the
  // distance, and the two agree at l = size.
  if (l >= size)
    return Length(b) > SEEK_MIN_LENGTH ? b / l : b;
  // A cosine above -0.5 accepts pellets up to 120 degrees off the nose. The near range is 4 at
  // size 5 and 9 at size 20.
  if (Dot(Forward(), b / l) > SEEK_BEHIND && l < std::max(size * SEEK_NEAR_SIZE, SEEK_NEAR_MIN)) {
    // With a reach of at least 8, gliding needs a near range above that: at size 20 it can happen
    // between 8 and 9, while at size 5 a near pellet is bitten at once.
    const float reach = std::max(speed * t, SEEK_BITE_MIN_REACH);
    if (l >= reach) {
      // Approach: glide the mouth in, slowing so as not to overshoot.
      const float j = size * t * SEEK_APPROACH_GAIN;
      if (l * SEEK_APPROACH_SLOW < j)
        SetSpeed(l * speed * SEEK_APPROACH_SLOW / j);
      if (l > 0.0f)
        Displace(b * (j / l));
      return {};
    }
    // Bite.
    OnBite(BITE_A, BITE_B);
    Displace(b * BITE_LUNGE);
    personality->Eat(pellet);
    // A managed pellet is bitten through its manager; one without a manager is marked eaten
    // directly.
    if (CFoodManager* manager = pellet->Manager())
      manager->Bite(*pellet);
    else
      pellet->MarkEaten();
    SetSpeed(speed * BITE_SLOW);
    return {};
  }
  return b / size;
}

/*
 * Gives a creature a flexible fish body, with species attributes, an obstacle sensor, bubble
 * reactions and a mesh that bends. Once a model box is bound, the body chain holds the true pose:
 * turns, speed and displacement are forwarded to it, and SyncFrame reads position and frame back
 * from its head. Update runs the behaviour first, then the part motion and the spine, and only
 * records that a bend is due. The bend is computed when vertices are read or written out, always
 * from the rest data, so it does not build up from step to step.
 */
#include "sim/Fish.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Random.h"
#include "mesh/MeshModelData.h"
#include "sim/FishWorld.h"
#include "sim/MeshDeform.h"

namespace {

constexpr float BOUND_SIZE_PER_RADIUS = 2.0f;
constexpr float PITCH_MAX_ANGLE = 1.5707964f;
constexpr float PITCH_RATE_GAIN = 0.2f;
constexpr float HEIGHT_INSIDE_PUSH = 2.0f;
constexpr float HEIGHT_NO_LIMIT = 0.95f;
constexpr float HEIGHT_MODEL_MARGIN = 1.5f;
constexpr float HEIGHT_GAIN = 0.5f;
constexpr float NO_WORLD_MAX_SPEED_PER_SIZE = 2.0f;
constexpr float BUBBLE_FAR_X = 1e9f;
constexpr float BUBBLE_BASE = 0.5f;
constexpr float BUBBLE_FALL_OFF = 0.1f;
constexpr float BUBBLE_NEAR_GAIN = 0.3f;

constexpr int kReversedScrollSpecies[] = {1300, 3265, 1021, 1057, 1058, 1108, 1120, 1247};

}  // namespace

CFish::CFish()
{
  texturePhase[0] = RandUnit();
  texturePhase[1] = RandUnit();
}

void CFish::BindModelBox(const CBox3& box, float boundingRadius)
{
  ApplyKeptBend();  // binding resets the chain's segments, which a kept bend still needs
  modelBox = box;
  hasModelBox = true;
  animator.Bind(box, 6.2831853f * RandUnit());
  // Comes after Bind, because it calls ApplyDefaults, which writes the swim values into the chain.
  SetBodyBox(box);
  // Replaces the box length that SetBodyBox stored as size. The perception range and speeds set
  // there still come from that length; a later ApplyDefaults derives the speeds from this size.
  size = BOUND_SIZE_PER_RADIUS * boundingRadius;
  animator.Chain()->Orient({1, 0, 0}, true);
  SyncFrame();
}

void CFish::ApplyAttributes(const CFishAttributes& a)
{
  if (!attributes)
    attributes = std::make_unique<CFishAttributes>();
  *attributes = a;
  // Speeds and swim values are derived from the attributes, so they have to be set again after the
  // copy.
  ApplyDefaults();
}

void CFish::ApplyDefaults()
{
  if (!attributes) {
    CCreature::ApplyDefaults();
    return;
  }
  cruiseSpeed = attributes->cruiseFactor * size;
  if (CBodyChain* chain = animator.Chain()) {
    chain->baseSwimFrequency = chain->swimFrequency = attributes->swimFrequency;
    chain->swimAmplitude = attributes->swimAmplitude;
  }
  speed = cruiseSpeed;
  minSpeed = 0.0f;
  speedRelaxation = AGENT_SPEED_RELAXATION;
  if (fishWorld) {
    maxSpeed = fishWorld->speedFactor * size;
    steeringGain = fishWorld->steeringGain;
  } else {
    maxSpeed = NO_WORLD_MAX_SPEED_PER_SIZE * size;
    steeringGain = FISH_WORLD_STEERING_GAIN;
  }
}

void CFish::SetSpecies(int id)
{
  species = id;
  reversedScroll = std::find(std::begin(kReversedScrollSpecies), std::end(kReversedScrollSpecies), id) !=
                   std::end(kReversedScrollSpecies);
}

void CFish::Place(const Vec3& p, const Vec3& up, const Vec3& forward)
{
  CBodyChain* chain = animator.Chain();
  if (!chain) {
    CSteerAgent::Place(p, up, forward);
    return;
  }
  // The head is moved first so that the rest pose is recomposed at the new place (the other way
  // round, the body and the frame read from it would stay behind until the next step).
  chain->PlaceHead(p);
  chain->Orient(NormalisedAbove(forward, 0.000001f), true);
  position = p;
  SyncFrame();
}

void CFish::SyncFrame()
{
  CBodyChain* chain = animator.Chain();
  if (!chain) {
    CSteerAgent::SyncFrame();
    return;
  }
  if (world && world->Bounds()) {
    // A fish that escaped the tank box grown by half is put back inside and turned to the centre.
    const CBounds& b = *world->Bounds();
    const Vec3 centre = (b.min + b.max) * 0.5f, half = (b.max - b.min) * (0.5f * FISH_SAFETY_BOX_SCALE);
    const Vec3 lo = centre - half, hi = centre + half;
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
      if (position[axis] < lo[axis]) {
        position[axis] = lo[axis] + FISH_SAFETY_INSET;
        moved = true;
      } else if (position[axis] > hi[axis]) {
        position[axis] = hi[axis] - FISH_SAFETY_INSET;
        moved = true;
      }
    }
    // The chain has to be moved as well; otherwise the Place below would copy the old head
    // position back over the correction.
    if (moved) {
      chain->PlaceHead(position);
      chain->Orient(centre - position, true);
    }
  }
  CSteerAgent::Place(chain->HeadPosition(), chain->HeadUp(), chain->Heading());
}

void CFish::Yaw(float angle, float rate)
{
  if (CBodyChain* chain = animator.Chain())
    chain->Turn(angle, rate, world ? world->Clock().Time() : 0.0);
  else
    CCreature::Yaw(angle, rate);
}

void CFish::Pitch(float angle, float rate)
{
  CBodyChain* chain = animator.Chain();
  if (!chain) {
    CCreature::Pitch(angle, rate);
    return;
  }
  // Both values are divisors below. Angle 0.5 at rate 0.25 gives min(3.14, 0.8) = 0.8, so 0.4 is
  // passed on; angle 3 at rate 0.1 gives min(0.52, 2), so the quarter turn of 1.57 is passed on.
  if (angle == 0.0f || rate <= 0.0f)
    return;
  // At most a quarter turn, and faster requests are cut to 0.2 / rate of the angle.
  chain->Pitch(angle * std::min(std::fabs(PITCH_MAX_ANGLE / angle), PITCH_RATE_GAIN / rate), Dtc());
}

void CFish::SetSpeed(float value)
{
  speed = value;
  if (CBodyChain* chain = animator.Chain())
    chain->SetSpeed(value, cruiseSpeed);
}

void CFish::Displace(const Vec3& d)
{
  // Position and head move by the same vector, so the code that runs before the next SyncFrame
  // already sees the new place.
  position += d;
  if (CBodyChain* chain = animator.Chain())
    chain->DragHead(d, Dtc());
}

Vec3 CFish::MouthPosition() const
{
  const CBodyChain* chain = animator.Chain();
  return chain ? chain->HeadNodePosition() : Position();
}

Vec3 CFish::HeightCorrection()
{
  // Inside an obstacle the push is straight up, whatever the height limit says.
  if (sensor.inside)
    return {0, HEIGHT_INSIDE_PUSH, 0};
  if (!hasModelBox || !attributes || attributes->heightLimit >= HEIGHT_NO_LIMIT || !world || !world->Bounds())
    return {};
  const CBounds& b = *world->Bounds();
  // The limit is a share of the tank height, but at least one and a half body heights. In a tank
  // 100 high, a share of 0.3 and a half height of 4 give max(30, 12) = 30.
  const float h = std::max((b.max.y - b.min.y) * attributes->heightLimit, modelBox.half.y * 2 * HEIGHT_MODEL_MARGIN);
  const float f = sensor.floorHeight;
  // With h = 30 and f = 60 the pull is (0.5 - 1) * 0.5 = -0.25, and for a positive h it stays
  // above -0.5. Below the limit there is no correction.
  if (h < f)
    return {0, (h / f - 1.0f) * HEIGHT_GAIN, 0};
  return {};
}

void CFish::Update()
{
  if (world)
    personality->Metabolise(world->Clock());
  CheckIntention();
  // Sits between the intention check and the behaviour, so the behaviour works with this step's
  // probe while the check saw the earlier one.
  if (world)
    sensor.Update(Position(), size, world->Obstacles(), world->Clock().Time());
  RunIntention();
  if (world) {
    // Parts first (on the rest geometry), then the spine, then the bend of the whole mesh.
    const bool normals = fishWorld && fishWorld->lighting;
    // Normals bent while the lighting was on stay the fish's normals once it is off.
    if (m_bendPending && m_bendNormals && !normals)
      ApplyKeptBend();
    if (m_parts && !m_source.empty())
      m_parts->Apply(m_source, world->Clock().Time(), world->Clock().Dtc());
    animator.Update(world->Clock());
    // Replaces a bend that was not read since the last step, so a fish whose vertices nobody asks
    // for does not pay for bending.
    KeepBend(normals);
  }
  BubbleReaction();
}

void CFish::SetModel(std::shared_ptr<const MeshModelData> model, std::shared_ptr<const CDeformSet> prepared,
                     const CSourceMotion* parts)
{
  // Each fish gets its own copy of the part motion, so it does not share the motion object passed
  // in.
  m_parts = parts ? parts->Clone() : nullptr;
  m_model = std::move(model);
  const size_t n = m_model ? m_model->mesh.positions.size() : 0;
  m_positions.clear();
  m_normals.clear();
  m_rest.reset();
  // A bend still waiting belongs to the old model and must not run on the new buffers.
  m_bendPending = false;
  if (!m_model)
    return;
  // Two copies with different roles: m_source is what the part motion changes, and m_positions
  // receives the bent result.
  m_source = m_model->mesh.positions;
  m_positions = m_model->mesh.positions;
  // Normals that do not match the vertices one to one are left out; the empty array then turns off
  // normal bending in KeepBend.
  if (m_model->mesh.normals.size() == n)
    m_normals = m_model->mesh.normals;
  // A prepared set can be shared between fish, but only if it was made for the same number of
  // vertices; otherwise a new one is built below from the animator's present half length and body
  // centre.
  if (prepared && prepared->vertexCount == n) {
    m_rest = std::move(prepared);
    return;
  }
  // Without part motion no vertex ever leaves its rest position; with one that cannot tell, all may.
  std::vector<uint8_t> moved(n, 0);
  if (m_parts && !m_parts->MarkMovedVertices(moved))
    moved.assign(n, 1);
  auto set = std::make_shared<CDeformSet>();
  PrepareDeform(m_model->mesh.positions.data(), n, BODY_SEGMENT_COUNT, animator.HalfLength(),
                animator.BodyCentreZ(), set.get(), moved.data());
  m_rest = std::move(set);
}

namespace {

// The mesh can be bent with these segments: a model, a chain and a deformation set that fit them.
bool CanBend(const CDeformSet* set, size_t segments, size_t sourceVertices, size_t bentVertices)
{
  // Guards the raw pointers handed to the deform routines, which carry no sizes: segments and
  // source vertices must both match the set.
  return set && bentVertices != 0 && segments == static_cast<size_t>(set->SegmentCount()) &&
         set->vertexCount == sourceVertices;
}

}  // namespace

void CFish::DeformMesh(bool normals)
{
  KeepBend(normals);
  ApplyKeptBend();
}

void CFish::KeepBend(bool normals)
{
  const CBodyChain* chain = animator.Chain();
  // Also clears an earlier request when the model, chain and set no longer fit together.
  m_bendPending =
      m_model && chain && CanBend(m_rest.get(), chain->Segments().size(), m_source.size(), m_positions.size());
  m_bendNormals = normals && !m_normals.empty();
}

void CFish::ApplyKeptBend()
{
  // Makes repeated reads cheap: the first one after an update bends the mesh, and later ones
  // return the same arrays.
  if (!m_bendPending)
    return;
  DeformPrepared(*m_rest, m_source.data(), m_bendNormals ? m_model->mesh.normals.data() : nullptr,
                 animator.Chain()->Segments().data(), m_positions.data(), m_bendNormals ? m_normals.data() : nullptr,
                 m_model->mesh.positions.data());
  m_bendPending = false;
}

const std::vector<Float3>& CFish::DeformedPositions()
{
  ApplyKeptBend();
  return m_positions;
}

const std::vector<Float3>& CFish::DeformedNormals()
{
  ApplyKeptBend();
  return m_normals;
}

void CFish::WriteBentVertices(uint8_t* vertices, size_t stride, size_t normalOffset, bool withNormals)
{
  withNormals = withNormals && m_normals.size() == m_positions.size();
  // Normals are bent only if the kept bend covers them and the caller wants them.
  const bool bendNormals = m_bendPending && m_bendNormals && withNormals;
  // Bends straight into the caller's buffer and leaves the fish's own arrays and the pending flag
  // alone, so a later DeformedPositions still does its own bend.
  if (m_bendPending)
    DeformPreparedInterleaved(*m_rest, m_source.data(), bendNormals ? m_model->mesh.normals.data() : nullptr,
                              animator.Chain()->Segments().data(), vertices, stride, normalOffset,
                              m_model->mesh.positions.data());
  // Whatever was not bent just now is copied from the stored arrays. With a bend pending but
  // without bent normals, the positions come from the bend and the normals from the copy.
  const bool copyPositions = !m_bendPending, copyNormals = withNormals && !bendNormals;
  if (!copyPositions && !copyNormals)
    return;
  uint8_t* p = vertices;
  for (size_t v = 0; v < m_positions.size(); ++v, p += stride) {
    // Copied bytewise because the caller's stride and offset need not suit the alignment of a
    // Float3.
    if (copyPositions)
      std::memcpy(p, &m_positions[v], sizeof(Float3));
    if (copyNormals)
      std::memcpy(p + normalOffset, &m_normals[v], sizeof(Float3));
  }
}

void CFish::BubbleReaction()
{
  if (!fishWorld || !world || !animator.Chain())
    return;
  const Vec3 column = fishWorld->BubbleColumn();
  Vec3 o = position - column;
  // The y of the column carries the flow, not a height, so it must not enter the distance.
  o.y = 0.0f;
  if (o.x > BUBBLE_FAR_X)
    o.x = 0.0f;  // curtain mode: only the distance in z counts
  // Measured from about the edge of the body, so it is negative when the column lies within half a
  // body length.
  const float d = Length(o) - size * 0.5f;
  if (d >= FISH_BUBBLE_REACH)
    return;
  const auto current = brain->Current();
  const float steering = current ? Length(current->steer) : 0.0f;
  // The timer advances only while the fish is within reach. When it expires it is restarted even
  // if the fish steers too hard to dash.
  proximityTimer.Advance(world->Clock());
  if (proximityTimer.Expired()) {
    proximityTimer.SetDuration(FISH_BUBBLE_DASH_SECONDS);
    proximityTimer.Restart(world->Clock());
    if (steering < FISH_BUBBLE_CALM_STEER)
      Dash();
  }
  if (steering >= FISH_BUBBLE_CALM_STEER)
    return;
  const float flow = column.y;
  // k is 0.2 at distance 0, 0.35 at 5 and 0.5 at 10.
  const float k = BUBBLE_BASE - (1.0f - d * BUBBLE_FALL_OFF) * BUBBLE_NEAR_GAIN;
  float v = k * flow;
  // Without an upward flow the effect is scaled by the height in the tank: in full at the top,
  // half at mid-height and nothing at the bottom.
  if (flow <= 0.0f && world->Bounds()) {
    const CBounds& b = *world->Bounds();
    v = k * ((frame.Position().y - b.min.y) / (b.max.y - b.min.y)) * flow;
  }
  animator.Chain()->Lift({0, v, 0}, Dtc());
}

void CFish::ScrollTexture(float dtc)
{
  if (!fishWorld)
    return;
  constexpr float SCROLL_GAIN = 1.15f;
  Vec3 o = frame.Position() - fishWorld->BubbleColumn();
  o.z = -o.z;
  // Close to the column the direction is not reliable, so the short vector is used as it is and
  // the scrolling almost stops.
  if (Length(o) > 0.01f)
    o = NormalisedAbove(o, 0.000001f);
  o = TransformVector(TransformVector(o, Matrix4::RotationY(-1.5707964f)), frame);
  // A unit direction along x moves the phase by 1.15 per second, or 0.023 in a step of 0.02 s. The
  // reversal applies to this phase only.
  texturePhase[0] += (reversedScroll ? -1.0f : 1.0f) * dtc * o.x * SCROLL_GAIN;
  texturePhase[1] -= dtc * o.y * SCROLL_GAIN;
}

Matrix4 CFish::TextureMatrix() const
{
  Matrix4 m;
  // Row 2 shifts two-dimensional texture coordinates taken as the row vector (u, v, 1), so the
  // phases act as a plain offset.
  m.m[2][0] = texturePhase[0];
  m.m[2][1] = texturePhase[1];
  return m;
}

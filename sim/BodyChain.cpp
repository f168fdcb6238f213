/*
 * Simulates a fish's spine as linked point masses and turns the result into frames along a smooth
 * curve. Turn, Pitch, Lift and DragHead only leave turn state, velocity or acceleration behind;
 * the next Update adds its own forces and spends them in Integrate, which calls Constrain to hold
 * each child to its parent. The bone positions then become spline control points, and from these
 * come the heading and the segment frames. BuildSegments also writes the head's frame back, so
 * each step starts from the frame the last one left.
 */
#include "sim/BodyChain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/SimClock.h"

namespace {

constexpr float MIN_LENGTH = 0.000001f;
constexpr float HEADING_MIN = 0.0001f;
constexpr float WAG_FORCE_PER_LENGTH = 5.5f;
constexpr float WAG_ANGULAR = 12.566371f;  // 4 pi per unit of swim frequency
constexpr float NOSE_LEVEL_MIN = 0.01f;
constexpr float NOSE_LEVEL_FORCE = 10.0f;
constexpr float SWIM_FORCE_B0 = 2.2f, SWIM_FORCE_B1 = 2.2f, SWIM_FORCE_B2 = 6.2f;
constexpr float IMPULSE_TAIL = 0.2f;
constexpr float CONTINUOUS_TAIL = 0.05f;
constexpr float IMPULSE_PER_Q = -0.15f;
constexpr float CONTINUOUS_PER_Q = -0.05f;
constexpr float CONTINUOUS_KEEP = 0.9f;
constexpr float MAX_INTEGRATION_STEP = 0.04f;
constexpr float DAMPING_PER_MASS = 0.000001f;
constexpr float BEND_Y = 0.2f, BEND_Z = 0.5f;  // of the bone length
constexpr float REST_SPRING = 10.0f;
constexpr float HEAD_VELOCITY_KEEP = 0.5f;
constexpr float ROLL_RIGHTING_MAX_FORWARD_Y = 0.9f;
constexpr float ROLL_RIGHTING_SIDE_Y = 0.1f;
constexpr int MARCH_MAX_STEPS = 2000;
constexpr float PITCH_GATE = 0.75f;
constexpr float PITCH_FAST = 4.0f;
constexpr float PITCH_FAST_GAIN = 0.8f;
constexpr float PITCH_SLOW_GAIN = 3.2f;
constexpr float PITCH_LIFT = 0.2f;
constexpr float LIFT_GAIN = 0.5f;
constexpr float DRAG_GAIN = 20.0f;
constexpr float MAX_SWIM_SPEED_RATIO = 2.0f;
constexpr float SPLINE_HEAD_FROM = 0.65f, SPLINE_HEAD_TO = 0.85f;
constexpr float HEAD_FRAME_FROM = 0.95f;

float BoneLength(const CBoneNode& b)
{
  return Length(b.local.Position());
}

// Children are searched before siblings, and a link of -1 ends a branch. Returns the node's index,
// or -1 when the name is not found.
int FindDepthFirst(const std::vector<CBoneNode>& nodes, int at, const std::string& name)
{
  if (at < 0 || at >= static_cast<int>(nodes.size()))
    return -1;
  if (nodes[at].name == name)
    return at;
  const int inChild = FindDepthFirst(nodes, nodes[at].firstChild, name);
  return inChild >= 0 ? inChild : FindDepthFirst(nodes, nodes[at].nextSibling, name);
}

// Point q of world space in the frame m (rows assumed orthogonal), and back.
Vec3 ToFrame(const Vec3& q, const Matrix4& m)
{
  const Vec3 d = q - m.Position();
  Vec3 r;
  for (int i = 0; i < 3; ++i) {
    const Vec3 axis = m.Row(i);
    const float l2 = LengthSq(axis);
    // Dividing by the squared length lets FromFrame undo this for scaled rows too: 4 units along a
    // row of length 2 give 8 / 4 = 2, and 2 times the row is 4 again. A zero row yields 0 instead
    // of a division by zero.
    r[i] = l2 > 0.0f ? Dot(d, axis) / l2 : 0.0f;
  }
  return r;
}

Vec3 FromFrame(const Vec3& q, const Matrix4& m)
{
  return m.Position() + m.Row(0) * q.x + m.Row(1) * q.y + m.Row(2) * q.z;
}

}  // namespace

// The hint loses its part along f, so the rows end up perpendicular. The second fallback is
// reached only when f is itself vertical. The order in Cross matters: up (0, 1, 0) and f (0, 0, 1)
// give side (1, 0, 0), the unrotated frame.
Matrix4 LookFrame(const Vec3& fIn, const Vec3& v, const Vec3& p)
{
  const Vec3 f = NormalisedAbove(fIn, MIN_LENGTH);
  Vec3 up = v - f * Dot(f, v);
  if (Length(up) < MIN_LENGTH) {
    up = Vec3(0, 1, 0) - f * f.y;
    if (Length(up) < MIN_LENGTH)
      up = Vec3(0, 0, 1) - f * f.z;
  }
  up = NormalisedAbove(up, MIN_LENGTH);
  return Matrix4::FromRows(Cross(up, f), up, f, p);
}

std::vector<CBoneNode> BuildDefaultSkeleton(const Vec3& boxMin, const Vec3& boxMax)
{
  const float length = boxMax.z - boxMin.z;
  // Fractions of the box length that add up to 1, so b4 lands on the rear face: for z from -5 to 5
  // the bones sit at 5, 1.5, -2, -3.5 and -5.
  const float behind[BODY_BONE_COUNT] = {0.0f, 0.35f, 0.35f, 0.15f, 0.15f};
  std::vector<CBoneNode> nodes(BODY_BONE_COUNT);
  for (int i = 0; i < BODY_BONE_COUNT; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "b%d", i);
    nodes[i].name = name;
    nodes[i].local = Matrix4::Translation(i == 0 ? Vec3(0, 0, boxMax.z) : Vec3(0, 0, -behind[i] * length));
    nodes[i].firstChild = i + 1 < BODY_BONE_COUNT ? i + 1 : -1;
  }
  return nodes;
}

// Copies only the local matrix of each bone it finds and links the copies into a plain chain, so a
// missing bone closes up and the skeleton's own links are not carried over. The order of the later
// steps matters: world matrices first, then control points, then the heading read from their
// spline.
CBodyChain::CBodyChain(const std::vector<CBoneNode>& skeleton, int segmentCount, float phase)
  : m_swimPhase(phase), m_segmentCount(std::clamp(segmentCount, 2, BODY_MAX_SEGMENTS))
{
  for (int i = 0; i < BODY_BONE_COUNT; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "b%d", i);
    const int found = FindDepthFirst(skeleton, 0, name);
    if (found < 0)
      continue;  // the mass list still advances by bone number
    CBoneNode bone;
    bone.local = skeleton[found].local;
    bone.name = name;
    bone.mass = kBoneMasses[i];
    m_bones.push_back(bone);
  }
  for (size_t i = 0; i < m_bones.size(); ++i) {
    m_bones[i].firstChild = i + 1 < m_bones.size() ? static_cast<int>(i + 1) : -1;
    // The head's own offset is left out, since it places the chain and is no part of the body.
    if (i > 0)
      m_totalLength += BoneLength(m_bones[i]);
  }
  m_wagForceScale = m_totalLength * WAG_FORCE_PER_LENGTH;
  m_segments.assign(m_segmentCount, Matrix4());
  if (m_bones.empty())
    m_bones.push_back(CBoneNode());  // keeps the accessors valid for a skeleton without bones
  // The chain starts with its head at the origin, whatever offset b0 has in the skeleton.
  m_bones[0].world = Matrix4::Identity();
  Recompose(0);
  m_control.assign(m_bones.size() + 4, Vec3());
  RefreshControlPoints();
  UpdateHeading();
}

// Puts everything below the bone back in its rest pose; the bone's own world matrix must already
// be right.
void CBodyChain::Recompose(int bone)
{
  for (int c = m_bones[bone].firstChild; c >= 0; c = m_bones[c].nextSibling) {
    m_bones[c].world = m_bones[c].local * m_bones[bone].world;
    Recompose(c);
  }
}

void CBodyChain::RefreshControlPoints()
{
  // Tail first, with both ends tripled so that the spline reaches them.
  const int n = static_cast<int>(m_bones.size());
  for (int i = 0; i < n; ++i) {
    const Vec3 p = m_bones[n - 1 - i].world.Position();
    if (i == 0) {
      m_control[0] = m_control[1] = m_control[2] = p;
    } else if (i == n - 1) {
      m_control[n + 1] = m_control[n + 2] = m_control[n + 3] = p;
    } else {
      m_control[i + 2] = p;
    }
  }
  if (n == 1)
    m_control[2] = m_control[3] = m_control[4] = m_control[0];
}

// For n bones there are n + 1 spans over n + 4 control points. With five bones, u = 0.5 gives x =
// 3, so k = 3 and s = 0, and the weights 1/6, 4/6, 1/6, 0 centre on b2. Limiting k to n makes u =
// 1 the end of the last span (s = 1) and keeps k + 3 inside the array.
Vec3 CBodyChain::Spline(float u) const
{
  const int n = static_cast<int>(m_bones.size());
  const float x = u * static_cast<float>(n + 1);
  const int k = std::min(std::max(static_cast<int>(std::floor(x)), 0), n);
  const float s = x - static_cast<float>(k), s2 = s * s, s3 = s2 * s;
  const float b0 = (1 - 3 * s + 3 * s2 - s3) / 6, b1 = (3 * s3 - 6 * s2 + 4) / 6,
              b2 = (-3 * s3 + 3 * s2 + 3 * s + 1) / 6, b3 = s3 / 6;
  return m_control[k] * b0 + m_control[k + 1] * b1 + m_control[k + 2] * b2 + m_control[k + 3] * b3;
}

void CBodyChain::UpdateHeading()
{
  const Vec3 d = Spline(SPLINE_HEAD_TO) - Spline(SPLINE_HEAD_FROM);
  // When the two points nearly coincide the previous heading stays.
  if (Length(d) > HEADING_MIN)
    m_heading = d / Length(d);
}

void CBodyChain::Update(const CSimClock& clock)
{
  const float t = clock.Dtc();
  CBoneNode& head = m_bones[0];
  const Vec3 side = head.world.Side();

  // 1. Wag: a side force at the swim frequency.
  m_swimPhase += t * swimFrequency * WAG_ANGULAR;
  // The phase advances by 4 pi times the frequency per unit of time, two full wags per unit: a
  // frequency of 0.4 gives 0.8 wags.
  const float w = swimFrequency * std::cos(m_swimPhase) * swimAmplitude * m_wagForceScale;
  const Vec3 wag = side * w;
  // 2. Nose levelling.
  if (m_heading.y > NOSE_LEVEL_MIN)
    head.force.y -= NOSE_LEVEL_FORCE;
  else if (m_heading.y < -NOSE_LEVEL_MIN)
    head.force.y += NOSE_LEVEL_FORCE;
  // 3. Swim forces on the front bones.
  const int n = static_cast<int>(m_bones.size());
  // Neighbouring bones are pushed to opposite sides, which bends the body into a wave instead of
  // shifting it sideways.
  head.force += wag * SWIM_FORCE_B0;
  if (n > 1)
    m_bones[1].force -= wag * SWIM_FORCE_B1;
  if (n > 2)
    m_bones[2].force += wag * SWIM_FORCE_B2;
  // 4. Turning: an impulse bends the front against the tail; otherwise the continuous turn.
  if (m_impulseActive) {
    const Vec3 turn = side * (m_wagForceScale * m_impulseStrength);
    head.force -= turn;
    if (n > 1)
      m_bones[1].force += turn;
    if (n > 3)
      m_bones[3].force -= turn * IMPULSE_TAIL;
    // Tested after the forces are applied, so even a very short impulse acts for one step.
    if (clock.Time() - m_impulseStart > m_impulseDuration)
      m_impulseActive = false;
  } else {
    const Vec3 turn = side * (m_continuousTurn * m_wagForceScale);
    head.force -= turn;
    if (n > 3)
      m_bones[3].force -= turn * CONTINUOUS_TAIL;
  }
  // 5.-8.
  Integrate(0, std::min(t, MAX_INTEGRATION_STEP));
  // Must follow Integrate, which has already used the full velocity; what remains for the next
  // step is half.
  m_bones[0].velocity *= HEAD_VELOCITY_KEEP;
  RefreshControlPoints();
  UpdateHeading();
  // A turn that is not renewed fades: with t = 0.04 each step keeps 96 percent.
  m_continuousTurn *= 1.0f - t;
  // 9.
  BuildSegments(t);
}

// Moves one bone, then constrains its children to the new position before integrating them, so the
// spring force from Constrain acts on a child within the same step. Force and acceleration are
// cleared once used, so whatever callers add counts for one step only.
void CBodyChain::Integrate(int index, float h)
{
  if (index < 0)
    return;
  CBoneNode& b = m_bones[index];
  const Vec3 a = b.acceleration + b.force / b.mass;
  b.velocity += a * h;
  // The damping factor is a power of h, so it compounds evenly over steps of different sizes. Mass
  // 1 with h = 0.04 keeps about 0.58 of the velocity; lighter bones keep less.
  b.velocity *= std::pow(b.mass * DAMPING_PER_MASS, h);
  Vec3 p = b.world.Position();
  p += a * (h * h * 0.5f) + b.velocity * h;
  b.world.SetRow(3, p);
  b.force = {};
  b.acceleration = {};
  for (int c = b.firstChild; c >= 0; c = m_bones[c].nextSibling)
    Constrain(index, c);
  Integrate(b.nextSibling, h);
  Integrate(b.firstChild, h);
}

void CBodyChain::Constrain(int parentIndex, int childIndex)
{
  const CBoneNode& parent = m_bones[parentIndex];
  CBoneNode& child = m_bones[childIndex];
  // The child's rest frame under the parent; its bend is limited up/down and along the body.
  const Matrix4 rest = child.local * parent.world;
  const float l = BoneLength(child);
  Vec3 q = ToFrame(child.world.Position(), rest);
  // Only y and z are limited, leaving the sideways bend free for wagging and turning. A bone of
  // length 2 may stray 0.4 in y and 1 in z from its rest place.
  q.y = std::clamp(q.y, -BEND_Y * l, BEND_Y * l);
  q.z = std::clamp(q.z, -BEND_Z * l, BEND_Z * l);
  const Vec3 limited = FromFrame(q, rest);
  const Vec3 origin = parent.world.Position();
  const Vec3 d = NormalisedAbove(limited - origin, MIN_LENGTH);
  // The limits can change the distance to the parent, so only the direction is kept and the bone
  // length is set anew. Looking along -d points the child's forward axis at its parent, toward the
  // nose.
  const Vec3 position = origin + d * l;
  child.world = LookFrame(-d, rest.Up(), position);
  child.force += (rest.Position() - position) * REST_SPRING;
}

void CBodyChain::BuildSegments(float dtc)
{
  // The spline's head end, used four times below (the spline is a pure function of u, so one
  // evaluation gives the same values as four).
  const Vec3 head = Spline(1.0f);
  // Head frame, righted slowly when rolled over.
  Matrix4 e = LookFrame(head - Spline(HEAD_FRAME_FROM), m_bones[0].world.Up(), head);
  const Vec3 forward = e.Forward();
  // With the nose nearly straight up or down the side axis says little about roll, so no righting
  // is done then.
  if (std::fabs(forward.y) < ROLL_RIGHTING_MAX_FORWARD_Y) {
    float angle = 0.0f;
    if (e.Side().y < -ROLL_RIGHTING_SIDE_Y)
      angle = dtc;
    else if (e.Side().y > ROLL_RIGHTING_SIDE_Y)
      angle = -dtc;
    if (angle != 0.0f) {
      const Matrix4 r = Matrix4::RotationAxis(forward, angle);
      e.SetRow(0, TransformVector(e.Side(), r));
      e.SetRow(1, TransformVector(e.Up(), r));
    }
  }
  // Stored in the bone as well, so the righting adds up over steps and the next Constrain hangs b1
  // from the righted frame.
  m_bones[0].world = e;
  m_segments[0] = e;

  // The rest of the segments by arc length along the spline, from the head backwards.
  const float spacing = m_totalLength / static_cast<float>(m_segmentCount - 1);
  // A third of a segment in u, so 20 segments are marched in steps of 1/57.
  const float step = (1.0f / 3.0f) / static_cast<float>(m_segmentCount - 1);
  const Vec3 chord = head - Spline(0.0f);
  Vec3 up = m_bones[0].local.Up();
  // One shared up vector, made perpendicular to the tail-to-head line, keeps the segments from
  // twisting against each other.
  if (LengthSq(chord) > 0.0f)
    up = up - chord * (Dot(up, chord) / LengthSq(chord));
  up = NormalisedAbove(up, MIN_LENGTH);
  // Each segment looks from its own point on the spline to the previous segment's (the head end for
  // the first), kept rather than evaluated again.
  float u = 1.0f, accumulated = 0.0f, target = spacing;
  int made = 1;
  Vec3 at = head, previous = head;
  for (int i = 0; i < MARCH_MAX_STEPS && made < m_segmentCount; ++i) {
    const Vec3 next = Spline(u - step);
    const float piece = Length(next - at);
    if (accumulated + piece >= target && piece > 0.0f) {
      // Interpolates within the piece just measured: with 0.4 accumulated, a target of 0.5 and a
      // piece of 0.2, the point lies half a step back. The march resumes from that point.
      const float exact = u - step * (target - accumulated) / piece;
      const Vec3 p = Spline(exact);
      m_segments[made++] = LookFrame(previous - p, up, p);
      previous = p;
      accumulated = target;
      target += spacing;
      u = exact;
      at = p;
      continue;
    }
    accumulated += piece;
    u -= step;
    at = next;
  }
  // If the points coincide the march makes no progress and stops at its step limit; the remaining
  // segments then repeat the last frame, so the array is always filled.
  for (; made < m_segmentCount; ++made)
    m_segments[made] = m_segments[made - 1];
}

// The rate is the time the turn should take. Angle 2 at rate 0.5 gives q = 4, above the threshold,
// and starts an impulse of strength -0.6 lasting 0.5. Angle 1 gives q = 2 and blends -0.1 into the
// continuous turn. Requests made during an impulse go there too and take effect once it ends.
void CBodyChain::Turn(float angle, float rate, double now)
{
  if (rate == 0.0f)
    return;
  const float q = angle / rate;
  if (std::fabs(q) > BODY_IMPULSE_THRESHOLD && !m_impulseActive) {
    m_impulseDuration = rate;
    m_impulseStrength = q * IMPULSE_PER_Q;
    m_impulseStart = now;
    m_impulseActive = true;
  } else {
    m_continuousTurn = q * CONTINUOUS_PER_Q + m_continuousTurn * CONTINUOUS_KEEP;
  }
}

void CBodyChain::Pitch(float angle, float dtc)
{
  const float hy = m_heading.y;
  // A steep nose may only be tilted back toward level: above 0.75 only angles of zero or more
  // (downward) pass, below -0.75 only zero or less (upward).
  const bool allowed = (hy <= PITCH_GATE && (hy >= -PITCH_GATE || angle <= 0.0f)) || (hy > PITCH_GATE && angle >= 0.0f);
  if (!allowed)
    return;
  Vec3& v = m_bones[0].velocity;
  const float l = Length(v);
  const float s = std::sin(-angle);
  // A fast head is redirected at unchanged speed: at speed 5 with s = 0.5, v.y gains 2 and the
  // vector is scaled back to 5. A slow one simply gains vertical speed.
  if (l > PITCH_FAST) {
    v.y += s * l * PITCH_FAST_GAIN;
    v = NormalisedAbove(v, MIN_LENGTH) * l;
  } else {
    v.y += s * PITCH_SLOW_GAIN;
  }
  Lift({0, dtc * v.y * PITCH_LIFT, 0}, dtc);
}

// Adds the same acceleration to every bone whatever its mass, so the body shifts as a whole.
// Dividing by dtc squared cancels the h squared in Integrate: at 0.04 a bone of mass 1 moves about
// 0.54 v.
void CBodyChain::Lift(const Vec3& v, float dtc)
{
  if (dtc <= 0.0f)
    return;
  for (CBoneNode& b : m_bones)
    b.acceleration += v * (LIFT_GAIN / (dtc * dtc));
}

void CBodyChain::DragHead(const Vec3& d, float dtc)
{
  if (dtc <= 0.0f)
    return;
  // Over a step of the same dtc, up to the integration cap, this adds 20 d to the head's velocity
  // before damping.
  m_bones[0].acceleration += d * (DRAG_GAIN / dtc);
}

// Velocities survive, but any bend is lost as the other bones return to their rest pose. The
// control points must be refreshed before the heading is read from them.
void CBodyChain::Orient(const Vec3& direction, bool reset)
{
  CBoneNode& head = m_bones[0];
  head.world = LookFrame(direction, head.world.Up(), head.world.Position());
  Recompose(0);
  RefreshControlPoints();
  UpdateHeading();
  if (reset) {
    m_impulseActive = false;
    m_continuousTurn = 0.0f;
    m_impulseStrength = 0.0f;
  }
}

// Moves the head alone: the other bones and the control points follow at the next Update.
void CBodyChain::PlaceHead(const Vec3& position)
{
  m_bones[0].world.SetRow(3, position);
  m_continuousTurn = 0.0f;
}

void CBodyChain::SetSpeed(float speed, float cruise)
{
  // A cruise speed of zero or less counts as the top ratio, avoiding a division by zero. Speed 3
  // at cruise 2 gives 1.5 times the base frequency.
  const float ratio = cruise > 0.0f ? std::min(speed / cruise, MAX_SWIM_SPEED_RATIO) : MAX_SWIM_SPEED_RATIO;
  swimFrequency = baseSwimFrequency * ratio;
}

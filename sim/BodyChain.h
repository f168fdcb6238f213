#pragma once
// The fish's physical spine: five point masses b0 (nose) to b4 (tail) joined by distance constraints
// and springs toward their rest pose. A periodic side force wags it, turn commands bend it, the
// fish's displacement drags the head, and a uniform cubic B-spline through the bones gives the
// heading and the body segment frames that deform the mesh.
#include <string>
#include <vector>

#include "sim/Matrix4.h"

class CSimClock;

// A node of the rest skeleton (and of the chain): local matrix relative to the parent, world matrix,
// and the point-mass state. Children are linked first child / next sibling (indices into the array
// that holds the nodes; -1 for none).
struct CBoneNode {
  Matrix4 local;
  std::string name;
  Vec3 velocity, acceleration, force;
  float mass = 1.0f;
  Matrix4 world;
  int firstChild = -1;
  int nextSibling = -1;
};

constexpr int BODY_BONE_COUNT = 5;
constexpr float kBoneMasses[BODY_BONE_COUNT] = {1.0f, 1.0f, 1.0f, 0.15f, 0.075f};
constexpr int BODY_MAX_SEGMENTS = 30;
constexpr float BODY_IMPULSE_THRESHOLD = 3.9f;  // |angle / rate| above this starts an impulse turn

// Frame looking along f with up hint v at position p (rows side, up, forward, position). When the
// hint is parallel to f, (0, 1, 0) and then (0, 0, 1) are tried.
Matrix4 LookFrame(const Vec3& f, const Vec3& v, const Vec3& p);

// The five-node rest skeleton for a model box: b0 at the front (z = max z), then b1 and b2 each 0.35
// of the length behind their parent, b3 and b4 each 0.15.
std::vector<CBoneNode> BuildDefaultSkeleton(const Vec3& boxMin, const Vec3& boxMax);

class CBodyChain {
public:
  // Bones "b0" to "b4" looked up depth-first in the skeleton (index 0 is its root); segmentCount
  // frames (at most 30) are produced each update. `phase` is the starting swim phase in [0, 2 pi).
  CBodyChain(const std::vector<CBoneNode>& skeleton, int segmentCount, float phase);

  // One step of t = the clock's dtc: wag, nose levelling, swim and turn forces, integration, spline,
  // segment frames.
  void Update(const CSimClock& clock);
  void Turn(float angle, float rate, double now);
  // Tilts the head's velocity (gated by the heading so the nose never flips over).
  void Pitch(float angle, float dtc);
  void Lift(const Vec3& v, float dtc);
  void DragHead(const Vec3& d, float dtc);
  // The head frame rebuilt along `direction` and the rest pose recomposed under it.
  void Orient(const Vec3& direction, bool reset);
  void PlaceHead(const Vec3& position);
  // Swim frequency = base x min(speed / cruise, 2).
  void SetSpeed(float speed, float cruise);

  // Control point number (bone count): on the bone next to the head.
  Vec3 HeadPosition() const { return m_control[m_bones.size()]; }
  Vec3 HeadUp() const { return m_bones[0].world.Up(); }
  Vec3 Heading() const { return m_heading; }
  Vec3 HeadNodePosition() const { return m_bones[0].world.Position(); }
  // The spline from the tail (0) to the head (1).
  Vec3 Spline(float u) const;

  const std::vector<CBoneNode>& Bones() const { return m_bones; }
  std::vector<CBoneNode>& Bones() { return m_bones; }
  const std::vector<Matrix4>& Segments() const { return m_segments; }
  const std::vector<Vec3>& ControlPoints() const { return m_control; }
  float TotalLength() const { return m_totalLength; }
  bool ImpulseActive() const { return m_impulseActive; }
  float ImpulseStrength() const { return m_impulseStrength; }
  float ContinuousTurn() const { return m_continuousTurn; }
  float SwimPhase() const { return m_swimPhase; }

  float swimAmplitude = 0.6f;
  float swimFrequency = 0.8f;
  float baseSwimFrequency = 0.8f;

private:
  void Integrate(int bone, float h);
  void Constrain(int parent, int child);
  void RefreshControlPoints();
  void UpdateHeading();
  void BuildSegments(float dtc);
  void Recompose(int bone);

  std::vector<CBoneNode> m_bones;  // b0..b4 in order; links are indices into this array
  std::vector<Vec3> m_control;     // bone count + 4
  float m_totalLength = 0.0f;
  Vec3 m_heading{0, 0, 1};
  bool m_impulseActive = false;
  double m_impulseStart = 0.0;
  float m_impulseDuration = 0.0f;
  float m_impulseStrength = 0.0f;
  float m_continuousTurn = 0.0f;
  float m_wagForceScale = 0.0f;
  float m_swimPhase = 0.0f;
  int m_segmentCount;
  std::vector<Matrix4> m_segments;
};

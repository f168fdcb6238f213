#pragma once
// Drives a fish's body: the body chain bound to the model's box, and (with the mesh model) the part
// deformers and the per-vertex deformation along the chain's segment frames.
#include <memory>

#include "sim/BodyChain.h"
#include "sim/Box3.h"

constexpr int BODY_SEGMENT_COUNT = 20;
constexpr float BODY_BOUND_SWIM_FREQUENCY = 0.4f;
constexpr float BODY_BOUND_SWIM_AMPLITUDE = 0.5f;

class CBodyAnimator {
public:
  // Builds the default skeleton and the chain from the model's bounding box. `phase` is the chain's
  // starting swim phase.
  void Bind(const CBox3& modelBox, float phase);
  bool Bound() const { return m_chain != nullptr; }
  void Update(const CSimClock& clock)
  {
    if (m_chain)
      m_chain->Update(clock);
  }
  CBodyChain* Chain() { return m_chain.get(); }
  const CBodyChain* Chain() const { return m_chain.get(); }
  float BodyCentreZ() const { return m_centreZ; }
  float HalfLength() const { return m_halfLength; }

private:
  std::unique_ptr<CBodyChain> m_chain;
  std::vector<CBoneNode> m_skeleton;
  float m_centreX = 0, m_centreY = 0, m_centreZ = 0, m_halfLength = 0;
};

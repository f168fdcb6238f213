/*
 * Turns a model's box into a fresh body chain and keeps the box measurements, taking z as the
 * body's length axis.
 */
#include "sim/BodyAnimator.h"

void CBodyAnimator::Bind(const CBox3& box, float phase)
{
  const Vec3 lo = box.Min(), hi = box.Max();
  m_halfLength = (hi.z - lo.z) * 0.5f;
  m_centreZ = (hi.z + lo.z) * 0.5f;
  m_centreX = box.centre.x;
  m_centreY = box.centre.y;
  m_skeleton = BuildDefaultSkeleton(lo, hi);
  m_chain = std::make_unique<CBodyChain>(m_skeleton, BODY_SEGMENT_COUNT, phase);
  // Both are set because SetSpeed derives swimFrequency from baseSwimFrequency.
  m_chain->baseSwimFrequency = m_chain->swimFrequency = BODY_BOUND_SWIM_FREQUENCY;
  m_chain->swimAmplitude = BODY_BOUND_SWIM_AMPLITUDE;
}

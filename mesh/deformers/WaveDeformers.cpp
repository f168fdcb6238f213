/*
 * Moves the tail, three kinds of fin and the sides by sine motions of the clock time. For the wave
 * parts, Setup asks the concrete class's WaveOf for each record's amplitude and phase and stores
 * them as sine and cosine terms; Apply then combines these with the step's single time phase. The
 * sides need no terms, since all their vertices move by the same amount in a step.
 */
#include "mesh/deformers/WaveDeformers.h"

#include <algorithm>
#include <cmath>

// Each Apply starts every record from its rest position, so a vertex is rest + motion at t, whatever
// happened in earlier steps.

void CWaveDeformer::Setup(MeshModelData& model, const std::vector<uint16_t>& body)
{
  // The base set-up must come first: WaveOf measures against the box, and the terms are built from
  // the records. Wave(k) relies on term k belonging to record k.
  CPartDeformer::Setup(model, body);
  m_terms.clear();
  m_terms.reserve(m_records.size());
  for (const CPartRecord& r : m_records) {
    float amplitude = 0.0f, phase = 0.0f;
    WaveOf(r.rest, &amplitude, &phase);
    m_terms.push_back({amplitude * std::sin(phase), amplitude * std::cos(phase)});
  }
}

// All tail vertices swing equally far; only the phase varies, by 0.9 of a turn from bottom to top.
void CTailDeformer::WaveOf(const Float3& rest, float* amplitude, float* phase) const
{
  *amplitude = 0.1f * m_box.Height();
  *phase = 5.6548667f * U(rest.y);
}

void CTailDeformer::Apply(Float3* positions, size_t count, double t, float)
{
  if (count < m_required)
    return;
  const float p = PartTimePhase(14.0, t), cosP = std::cos(p), sinP = std::sin(p);
  for (size_t k = 0, n = m_records.size(); k < n; ++k) {
    const CPartRecord& r = m_records[k];
    const float g = Wave(k, cosP, sinP);
    // With a box height of 2, g peaks at 0.2: y is then scaled by 0.98 and z drops by 0.06.
    positions[r.index] = {r.rest.x + g, r.rest.y * (1.0f - 0.1f * g), r.rest.z - std::fabs(0.3f * g)};
  }
}

void CDorsalFinDeformer::WaveOf(const Float3& rest, float* amplitude, float* phase) const
{
  // A negative w would make the square root NaN, and that would end up in the positions. The root
  // makes the swing grow fast near the front: at w = 0.25 it already has half its full amplitude.
  const float w = std::max(W(rest.z), 0.0f);
  *amplitude = m_box.Length() * std::sqrt(w) * 0.04f;
  *phase = 6.2831855f * (0.5f * U(rest.y) + w);
}

void CDorsalFinDeformer::Apply(Float3* positions, size_t count, double t, float)
{
  if (count < m_required)
    return;
  const float p = PartTimePhase(10.0, t), cosP = std::cos(p), sinP = std::sin(p);
  for (size_t k = 0, n = m_records.size(); k < n; ++k) {
    const CPartRecord& r = m_records[k];
    positions[r.index] = {r.rest.x + Wave(k, cosP, sinP), r.rest.y, r.rest.z};
  }
}

void CAnalFinDeformer::WaveOf(const Float3& rest, float* amplitude, float* phase) const
{
  // Here the amplitude grows linearly, so w = 0.25 gives a quarter of the full swing, and the
  // front edge stays still.
  const float w = W(rest.z);
  *amplitude = m_box.Length() * w * 0.04f;
  *phase = 3.7699115f * (U(rest.y) + w);
}

void CAnalFinDeformer::Apply(Float3* positions, size_t count, double t, float)
{
  if (count < m_required)
    return;
  const float p = PartTimePhase(5.0, t), cosP = std::cos(p), sinP = std::sin(p);
  for (size_t k = 0, n = m_records.size(); k < n; ++k) {
    const CPartRecord& r = m_records[k];
    positions[r.index] = {r.rest.x + Wave(k, cosP, sinP), r.rest.y, r.rest.z};
  }
}

void CPelvicFinDeformer::WaveOf(const Float3& rest, float* amplitude, float* phase) const
{
  *amplitude = 0.2f * W(rest.z);
  *phase = 4.712389f * U(rest.y);
}

void CPelvicFinDeformer::Apply(Float3* positions, size_t count, double t, float)
{
  if (count < m_required)
    return;
  const float p = PartTimePhase(8.0, t), cosP = std::cos(p), sinP = std::sin(p);
  for (size_t k = 0, n = m_records.size(); k < n; ++k) {
    const CPartRecord& r = m_records[k];
    const float l = Wave(k, cosP, sinP);
    // The absolute value lowers the vertex on both halves of the swing, so y dips twice per wave.
    positions[r.index] = {r.rest.x + l, r.rest.y - 0.4f * std::fabs(l), r.rest.z};
  }
}

void CSidesDeformer::Apply(Float3* positions, size_t count, double t, float)
{
  if (count < m_required)
    return;
  // The bracket runs from -0.2 to 1.8, so the sides mostly bulge outward: for a height of 2, f
  // goes from -0.06 to 0.54.
  const float f = 0.15f * m_box.Height() * (std::sin(PartTimePhase(6.0, t)) + 0.8f);
  for (const CPartRecord& r : m_records) {
    // x exactly 0 belongs to the left side.
    const float x = r.rest.x > 0.0f ? r.rest.x + f : r.rest.x - f;
    positions[r.index] = {x, r.rest.y, r.rest.z - 0.2f * f};
  }
}

#pragma once
// CPartDeformer: the common part of the eight fish part deformers. A fish mesh carries small marker
// surfaces whose materials' texture names hold a part fragment ("-ta", "-do", ...). Set-up collects the
// marker vertices, hides the marker subsets, and records every body vertex that lies on a marker vertex
// together with the marker's position as its rest position. Each step the concrete deformer's Apply
// writes rest position plus motion into the recorded vertices of the fish's source positions, so the
// motion never accumulates.
//
// Positions are model space: x left (negative) to right, y up, z along the fish.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/MeshData.h"
#include "mesh/deformers/SharedVector.h"

struct MeshModelData;

// One recorded body vertex of a fin, the eyes or the sides.
struct CPartRecord {
  uint16_t index;  // body vertex
  uint16_t pad;
  Float3 rest;
};
static_assert(sizeof(CPartRecord) == 16, "part records are 16 bytes");

// One recorded body vertex of the mouth: the closed shape ("-mo2") and the open shape ("-mo1").
struct CMouthRecord {
  uint16_t index;
  uint16_t pad;
  Float3 closed;  // A
  Float3 open;    // B
};
static_assert(sizeof(CMouthRecord) == 28, "mouth records are 28 bytes");

struct PartBox {
  Float3 min{0, 0, 0}, max{0, 0, 0};
  float Height() const { return max.y - min.y; }
  float Length() const { return max.z - min.z; }
};

// The time part of a motion's phase, rate x t reduced to one turn in double precision: the simulation
// time starts at the system clock and can be millions of seconds, where a float phase would only move
// in steps of whole radians.
float PartTimePhase(double rate, double t);

// Sine and cosine of an angle within +-pi/2 (the pectoral fins' range) by their Taylor series to the
// x^11 and x^12 terms: within 1e-7 of the exact values there, several times faster than the library's
// sincos in the per-vertex loop. Outside that range the error grows quickly.
inline void PartSinCos(float x, float* s, float* c)
{
  const float x2 = x * x;
  *s = x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
  *c = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 + x2 * (-1.0f / 3628800 + x2 * (1.0f / 479001600))))));
}

// Marker and body vertices count as the same point when they differ by less than this on every axis.
constexpr float PART_MATCH_TOLERANCE = 0.0001f;

class CPartDeformer {
public:
  explicit CPartDeformer(const char* fragment) : m_fragment(fragment) {}
  virtual ~CPartDeformer() = default;

  // Once per model, after BuildBodyList: finds and disables the marker subsets, fills the index list,
  // the part box and the records. `body` is the sorted body list.
  virtual void Setup(MeshModelData& model, const std::vector<uint16_t>& body);
  // Back to the state of a freshly set-up deformer for another fish of the same model: the recorded
  // geometry stays, the motion state starts again.
  virtual void RestartMotion() {}
  virtual size_t RecordCount() const { return m_records.size(); }

  const char* Fragment() const { return m_fragment; }
  const std::vector<uint16_t>& Indices() const { return m_indices; }
  const std::vector<CPartRecord>& Records() const { return m_records; }
  // Whether this deformer reads the same recorded geometry as `other` (a copy for another fish does).
  bool SharesGeometryWith(const CPartDeformer& other) const { return m_records.SharesWith(other.m_records); }
  const PartBox& Box() const { return m_box; }
  // Apply leaves a vertex array with fewer vertices untouched (the records could not all be written).
  size_t RequiredVertexCount() const { return m_required; }

protected:
  // Appends the indices of the faces of every subset found by `fragment` (substring) to `out`, disables
  // those subsets, then sorts `out` and removes duplicates. Indices outside the mesh are left out.
  static void CollectMarkers(MeshModelData& model, const char* fragment, std::vector<uint16_t>& out);
  // The box over the positions of `indices` (all of them valid); zero when the list is empty.
  static PartBox BoxOf(const std::vector<Float3>& positions, const std::vector<uint16_t>& indices);
  static bool SamePoint(const Float3& a, const Float3& b);

  // Height and length of the part box as divisors: a flat part (no height or length) gives 0 for u or w
  // instead of a division by zero.
  float U(float y) const { return m_box.Height() > 0.0f ? (y - m_box.min.y) / m_box.Height() : 0.0f; }
  float W(float z) const { return m_box.Length() > 0.0f ? (m_box.max.z - z) / m_box.Length() : 0.0f; }

  const char* m_fragment;
  CSharedVector<uint16_t> m_indices;
  CSharedVector<CPartRecord> m_records;
  PartBox m_box;
  size_t m_required = 0;
};

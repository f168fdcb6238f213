#pragma once
// The deformers that add a wave to their rest positions: tail, dorsal fin, anal fin and pelvic fins,
// and the pulsing sides. With H and L the part box's height and length, u = (y - min y) / H runs up
// the part and w = (max z - z) / L from its front (high z) end to its back.
//
// Each wave is a sin(a + p) with a per-vertex amplitude and spatial phase a and a time phase p that is
// the same for all vertices of the step. Set-up keeps amplitude x (sin a, cos a) per record, so a step
// costs one sine and cosine per part instead of one per vertex:
// amplitude x sin(a + p) = (amplitude sin a) cos p + (amplitude cos a) sin p.
#include <vector>

#include "mesh/deformers/PartDeformer.h"

struct WaveTerm {
  float sinPart;  // amplitude x sin a
  float cosPart;  // amplitude x cos a
};

class CWaveDeformer : public CPartDeformer {
public:
  using CPartDeformer::CPartDeformer;
  void Setup(MeshModelData& model, const std::vector<uint16_t>& body) override;
  // One per record, in record order.
  const std::vector<WaveTerm>& Terms() const { return m_terms; }

protected:
  // The amplitude and spatial phase of a record's wave.
  virtual void WaveOf(const Float3& rest, float* amplitude, float* phase) const = 0;
  // amplitude x sin(a + p) of record k, for the step's time phase p given as cos p and sin p.
  float Wave(size_t k, float cosP, float sinP) const { return m_terms[k].sinPart * cosP + m_terms[k].cosPart * sinP; }

  CSharedVector<WaveTerm> m_terms;
};

// "-ta": g = 0.1 H sin(14 t + 5.6548667 u); x += g, z -= |0.3 g|, y x= 1 - 0.1 g.
class CTailDeformer : public CWaveDeformer {
public:
  CTailDeformer() : CWaveDeformer("-ta") {}
  void Apply(Float3* positions, size_t count, double t, float dt);

protected:
  void WaveOf(const Float3& rest, float* amplitude, float* phase) const override;
};

// "-do": x += L sin(6.2831855 (0.5 u + w) + 10 t) sqrt(w) 0.04.
class CDorsalFinDeformer : public CWaveDeformer {
public:
  CDorsalFinDeformer() : CWaveDeformer("-do") {}
  void Apply(Float3* positions, size_t count, double t, float dt);

protected:
  void WaveOf(const Float3& rest, float* amplitude, float* phase) const override;
};

// "-py": x += sin(3.7699115 (u + w) + 5 t) L w 0.04.
class CAnalFinDeformer : public CWaveDeformer {
public:
  CAnalFinDeformer() : CWaveDeformer("-py") {}
  void Apply(Float3* positions, size_t count, double t, float dt);

protected:
  void WaveOf(const Float3& rest, float* amplitude, float* phase) const override;
};

// "-ab": l = sin(8 t + 4.712389 u) 0.2 w; x += l, y -= 0.4 |l|.
class CPelvicFinDeformer : public CWaveDeformer {
public:
  CPelvicFinDeformer() : CWaveDeformer("-ab") {}
  void Apply(Float3* positions, size_t count, double t, float dt);

protected:
  void WaveOf(const Float3& rest, float* amplitude, float* phase) const override;
};

// "-si": f = 0.15 H (sin(6 t) + 0.8); x += f on the right (x > 0), x -= f otherwise; z -= 0.2 f.
class CSidesDeformer : public CPartDeformer {
public:
  CSidesDeformer() : CPartDeformer("-si") {}
  void Apply(Float3* positions, size_t count, double t, float dt);
};

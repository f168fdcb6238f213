#pragma once
// The fish's part motion seam (CSourceMotion) filled by the mesh library's eight part deformers: set
// up once per model, each fish's clone restarts the motion state.
#include <memory>
#include <vector>

#include "mesh/deformers/PartDeformerSet.h"
#include "sim/SourceMotion.h"

class CPartMotion : public CSourceMotion {
public:
  // Reorders the model's body faces and disables its marker subsets (once per model).
  explicit CPartMotion(MeshModelData& model) { m_set.Setup(model); }

  void Apply(std::vector<Float3>& positions, double t, float dt) override { m_set.Apply(positions, t, dt); }
  std::unique_ptr<CSourceMotion> Clone() const override
  {
    return std::unique_ptr<CSourceMotion>(new CPartMotion(m_set.ForAnotherFish()));
  }
  // The vertices of every deformer's records and the mouth's (the only ones Apply writes).
  bool MarkMovedVertices(std::vector<uint8_t>& moved) const override
  {
    auto mark = [&moved](size_t i) {
      if (i < moved.size())
        moved[i] = 1;
    };
    for (int d = 0; d < CPartDeformerSet::COUNT; ++d)
      for (const CPartRecord& r : m_set.At(d).Records())
        mark(r.index);
    for (const CMouthRecord& r : m_set.mouth.MouthRecords())
      mark(r.index);
    return true;
  }
  const CPartDeformerSet& Set() const { return m_set; }

private:
  explicit CPartMotion(CPartDeformerSet set) : m_set(std::move(set)) {}
  CPartDeformerSet m_set;
};

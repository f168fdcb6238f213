#pragma once
// "-pe": the pectoral fins. Each side turns about the vertical axis through its root (the marker vertex
// nearest the mid-plane on that side) with a periodic beat driven by the accumulated step time P.
#include "mesh/deformers/PartDeformer.h"

class CPectoralFinDeformer : public CPartDeformer {
public:
  CPectoralFinDeformer() : CPartDeformer("-pe") {}
  void Setup(MeshModelData& model, const std::vector<uint16_t>& body) override;
  void RestartMotion() override { m_phase = 0.0f; }

  // P += dt; then for each record with s = 0.3 u, q = s + P, f = q - floor(q) - 0.5, e = 0.5 - |4 f^3|:
  // angle = e (s + 0.7) pi, positive on the right (x > 0), negative otherwise; the rest position is
  // turned by it about its side's root (x' = x cos + z sin, z' = z cos - x sin).
  void Apply(Float3* positions, size_t count, double t, float dt);

  // The beat depends only on the fraction of P, so P is kept in [0, 1): the same motion as an ever
  // growing sum, without the float losing the fraction after hours of running.
  float Phase() const { return m_phase; }
  const Float3& RightRoot() const { return m_rightRoot; }
  const Float3& LeftRoot() const { return m_leftRoot; }

private:
  float m_phase = 0.0f;
  Float3 m_rightRoot{0, 0, 0};  // marker vertex with x >= 0 and the smallest x
  Float3 m_leftRoot{0, 0, 0};   // marker vertex with x < 0 and the largest x
};

#pragma once
// "-mo1" and "-mo2": the mouth. Its records carry two shapes, closed (A, the "-mo2" marker) and open
// (B, the "-mo1" marker); at random moments a gape starts and the vertices blend from A to B and back.
#include <cmath>

#include "mesh/deformers/PartDeformer.h"

class CMouthDeformer : public CPartDeformer {
public:
  CMouthDeformer() : CPartDeformer("-mo2") {}
  // Pairs the i-th smallest "-mo2" vertex with the i-th smallest "-mo1" vertex, up to the end of the
  // shorter list (extra vertices of the longer one have no partner and do not move). The part box
  // covers the "-mo2" vertices. Draws the starting openness.
  void Setup(MeshModelData& model, const std::vector<uint16_t>& body) override;
  // Idle again with a new random openness (one draw).
  void RestartMotion() override;
  size_t RecordCount() const override { return m_mouth.size(); }

  // While idle a gape starts with probability 0.8 dt (duration 0.8 to 1.8 s, from t); while gaping the
  // openness a = (t - start) / duration, and the gape ends when that passes 1. Each record's vertex is
  // A + k (B - A) with k = 1 - |2 a - 1|.
  void Apply(Float3* positions, size_t count, double t, float dt);

  const std::vector<CMouthRecord>& MouthRecords() const { return m_mouth; }
  const std::vector<uint16_t>& OpenIndices() const { return m_openIndices; }
  float Openness() const { return m_openness; }
  float Gape() const { return 1.0f - std::abs(2.0f * m_openness - 1.0f); }
  bool Idle() const { return m_idle; }
  double StartTime() const { return m_start; }
  double Duration() const { return m_duration; }

private:
  CSharedVector<uint16_t> m_openIndices;  // "-mo1"
  CSharedVector<CMouthRecord> m_mouth;
  float m_openness = 0.0f;
  bool m_idle = true;
  double m_start = 0.0, m_progress = 0.0, m_duration = 1.0;
};

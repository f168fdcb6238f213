#pragma once
// The fish part deformers: marker subsets of a fish mesh (materials whose texture names carry "-ta",
// "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo1"/"-mo2") tell which body vertices belong to a fin, the
// eyes, the sides or the mouth. Set-up hides the markers and records the body vertices that lie on
// them with their rest positions; every frame each deformer rewrites its vertices from the rest
// positions plus its own motion (so motion never accumulates), before the body chain bends the mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/MeshData.h"
#include "sim/Matrix4.h"

struct MeshModelData;

// Sorted distinct vertex indices of the "-b" (body) subsets; their faces are reordered in place: faces
// with max |x| at most (max x - 0.2 width) first, furthest from the mid-plane first, then the rest
// nearest first.
std::vector<uint32_t> BuildBodyList(MeshModelData& model);

struct CPartRecord {
  uint32_t index;  // body vertex
  Float3 rest;     // rest position (the mouth: closed shape A)
  Float3 open;     // the mouth's open shape B
};

class CPartDeformer {
public:
  explicit CPartDeformer(const char* fragment) : m_fragment(fragment) {}
  virtual ~CPartDeformer() = default;
  // Finds and hides the marker subsets, and records the body vertices on their vertices.
  virtual void Setup(MeshModelData& model, const std::vector<uint32_t>& body);
  // Rewrites the recorded vertices of `positions` (the fish's source positions) for time t and step dt.
  virtual void Apply(std::vector<Float3>& positions, double t, float dt) = 0;
  virtual std::unique_ptr<CPartDeformer> Clone() const = 0;

  const std::vector<CPartRecord>& Records() const { return m_records; }
  const std::vector<uint32_t>& PartIndices() const { return m_partIndices; }

protected:
  // Collects the indices of the subsets matching `fragment` into `out` (sorted, distinct) and hides them.
  static void CollectMarkers(MeshModelData& model, const char* fragment, std::vector<uint32_t>& out);
  // The position of vertex `index` relative to the part box: u up the part, w from the high-z end.
  void PartCoordinates(const Float3& p, float* u, float* w) const;
  float Height() const { return m_max.y - m_min.y; }
  float Length() const { return m_max.z - m_min.z; }

  std::string m_fragment;
  std::vector<uint32_t> m_partIndices;
  std::vector<CPartRecord> m_records;
  Float3 m_min{0, 0, 0}, m_max{0, 0, 0};
};

// The eight deformers in their order of set-up and application: tail, dorsal fin, pectoral fins,
// eyes, anal fin, pelvic fins, sides, mouth.
std::vector<std::unique_ptr<CPartDeformer>> MakePartDeformers();

// The set of one model: built once (BuildBodyList and every Setup), then cloned for each fish, which
// keeps its own motion state.
class CPartDeformerSet {
public:
  void Setup(MeshModelData& model);
  CPartDeformerSet Clone() const;
  void Apply(std::vector<Float3>& positions, double t, float dt);
  const std::vector<std::unique_ptr<CPartDeformer>>& Deformers() const { return m_deformers; }

private:
  std::vector<std::unique_ptr<CPartDeformer>> m_deformers;
};

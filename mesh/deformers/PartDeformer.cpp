/*
 * Turns a model's marker surfaces into a list of body vertices to move. Setup gathers the marker
 * vertices, takes their box, then matches each one by position against the body list; a match
 * keeps the body index with the marker's position as rest. On the way it works out how long a
 * vertex array must be for every recorded index to fit.
 */
#include "mesh/deformers/PartDeformer.h"

#include <algorithm>
#include <cmath>

#include "mesh/MeshModelData.h"

float PartTimePhase(double rate, double t)
{
  // For rate 14 and t = 1 the phase is 14 - 2 x 6.2832, about 1.434. A negative product keeps its
  // sign, which sine and cosine accept.
  return static_cast<float>(std::fmod(rate * t, 6.283185307179586));
}

void CPartDeformer::CollectMarkers(MeshModelData& model, const char* fragment, std::vector<uint16_t>& out)
{
  const std::vector<uint32_t>& idx = model.mesh.indices;
  const size_t vertexCount = model.mesh.positions.size();
  for (size_t s : model.FindSubsets(fragment, false)) {
    CMeshSubset& subset = model.subsets[s];
    const size_t first = static_cast<size_t>(subset.range.faceStart) * 3;
    const size_t end = first + static_cast<size_t>(subset.range.faceCount) * 3;
    // Ranges count faces of three indices: faceStart 10 with faceCount 2 reads indices 30 to 35.
    // An index above 0xFFFF is skipped because the cast would wrap it, 65536 becoming 0.
    for (size_t i = first; i < end && i < idx.size(); ++i)
      if (idx[i] < vertexCount && idx[i] <= 0xFFFF)
        out.push_back(static_cast<uint16_t>(idx[i]));
    subset.enabled = false;  // markers only tell which vertices move; they are never drawn
  }
  std::sort(out.begin(), out.end());
  // unique drops only neighbouring equals, so the sort has to come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

PartBox CPartDeformer::BoxOf(const std::vector<Float3>& positions, const std::vector<uint16_t>& indices)
{
  PartBox box;
  bool first = true;
  for (uint16_t i : indices) {
    const Float3& p = positions[i];
    if (first) {
      // The first point seeds both corners; starting from the default zero box would always
      // include the origin.
      box.min = box.max = p;
      first = false;
      continue;
    }
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
  }
  return box;
}

bool CPartDeformer::SamePoint(const Float3& a, const Float3& b)
{
  return std::fabs(a.x - b.x) < PART_MATCH_TOLERANCE && std::fabs(a.y - b.y) < PART_MATCH_TOLERANCE &&
         std::fabs(a.z - b.z) < PART_MATCH_TOLERANCE;
}

void CPartDeformer::Setup(MeshModelData& model, const std::vector<uint16_t>& body)
{
  m_records.clear();
  m_indices.clear();
  m_required = 0;
  CollectMarkers(model, m_fragment, m_indices.Edit());
  const std::vector<Float3>& pos = model.mesh.positions;
  m_box = BoxOf(pos, m_indices);
  // Quadratic, but only once per model.
  for (uint16_t i : m_indices)
    for (uint16_t v : body)
      if (v < pos.size() && SamePoint(pos[i], pos[v])) {
        // The loop goes on after a match, so body vertices sharing one point are all recorded.
        m_records.push_back({v, 0, pos[i]});
        // The highest index plus one: a record for vertex 41 needs 42 positions.
        m_required = std::max(m_required, static_cast<size_t>(v) + 1);
      }
}

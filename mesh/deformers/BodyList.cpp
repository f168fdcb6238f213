/*
 * Reorders the triangles of each matching subset and gathers their vertices in the same pass. The
 * triangles are copied out with a sort key, sorted by FaceComesFirst and written back to the same
 * index range. Duplicates are removed only at the end, since faces and subsets can share vertices.
 */
#include "mesh/deformers/BodyList.h"

#include <algorithm>
#include <cmath>

#include "mesh/MeshModelData.h"

namespace {

constexpr float BODY_BAND = 0.2f;
constexpr uint32_t INDEX_LIMIT = 0xFFFF;

struct BodyFace {
  uint32_t v[3];
  float m;
};

}  // namespace

bool FaceComesFirst(float mA, float mB, float maxX, float band)
{
  // With a box from x = -10 to 10 the band is 4, so keys 2, 5, 7, 9 sort as 5, 2, 7, 9. In a mixed
  // pair the inner face has the smaller m, so the last comparison puts it first.
  const bool innerA = maxX - mA >= band, innerB = maxX - mB >= band;
  if (innerA && innerB)
    return mB < mA;
  return mA < mB;
}

std::vector<uint16_t> BuildBodyList(MeshModelData& model, const MeshBox& modelBox)
{
  std::vector<uint16_t> list;
  const std::vector<Float3>& pos = model.mesh.positions;
  std::vector<uint32_t>& idx = model.mesh.indices;
  const float maxX = modelBox.max.x, band = BODY_BAND * (modelBox.max.x - modelBox.min.x);
  std::vector<BodyFace> faces;
  for (size_t s : model.FindSubsets("-b", false)) {
    const AttributeRange& range = model.subsets[s].range;
    const size_t first = range.faceStart, count = range.faceCount;
    // Comparing count with what is left after first avoids a sum that could wrap around.
    if (first > idx.size() / 3 || count > idx.size() / 3 - first)
      continue;
    faces.resize(count);
    for (size_t f = 0; f < count; ++f) {
      BodyFace& face = faces[f];
      float m = 0.0f;
      for (int k = 0; k < 3; ++k) {
        face.v[k] = idx[(first + f) * 3 + k];
        if (face.v[k] < pos.size())
          m = std::max(m, std::fabs(pos[face.v[k]].x));
      }
      // A NaN key would break the sort's ordering; such a face sorts as if on the mid-plane.
      face.m = std::isnan(m) ? 0.0f : m;
    }
    std::stable_sort(faces.begin(), faces.end(), [maxX, band](const BodyFace& a, const BodyFace& b) {
      return FaceComesFirst(a.m, b.m, maxX, band);
    });
    for (size_t f = 0; f < count; ++f)
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = faces[f].v[k];
        // Written back even when the list leaves the index out, so each triangle keeps its three
        // corners in order.
        idx[(first + f) * 3 + k] = v;
        if (v < pos.size() && v <= INDEX_LIMIT)
          list.push_back(static_cast<uint16_t>(v));
      }
  }
  std::sort(list.begin(), list.end());
  // unique drops only neighbouring repeats, so the sort has to come first.
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

#include "mesh/DrawPlan.h"

#include <algorithm>
#include <cstdint>

namespace {

bool Translucent(const MeshModelData& model, uint32_t material)
{
  return material < model.mesh.materials.size() && model.mesh.materials[material].diffuse[3] < 1.0f;
}

MeshDrawCall Call(const MeshModelData& model, size_t index, bool translucent)
{
  const CMeshSubset& s = model.subsets[index];
  MeshDrawCall c;
  c.subset = index;
  c.material = s.range.attribute;
  c.translucent = translucent;
  c.startIndex = s.range.faceStart * 3;
  c.primitiveCount = s.range.faceCount;
  c.minIndex = 0;
  c.vertexCount = static_cast<uint32_t>(model.mesh.positions.size());
  return c;
}

} // namespace

std::vector<MeshDrawCall> PlanModelDraw(const MeshModelData& model, bool drawWithMaterials)
{
  std::vector<MeshDrawCall> calls;
  for (size_t i = 0; i < model.subsets.size(); ++i) {
    if (!model.subsets[i].enabled)
      continue;
    if (drawWithMaterials && Translucent(model, model.subsets[i].range.attribute))
      continue;
    calls.push_back(Call(model, i, false));
  }
  if (!drawWithMaterials)
    return calls;
  // Subsets are matched to their own material rather than by position, because a material without
  // faces has no range and would shift every later one.
  for (size_t i = 0; i < model.subsets.size(); ++i)
    if (Translucent(model, model.subsets[i].range.attribute))
      calls.push_back(Call(model, i, true));
  return calls;
}

std::vector<TankDrawCall> PlanTankNodeDraw(const TankNode& node)
{
  std::vector<TankDrawCall> calls;
  for (size_t j = 0; j < node.materials.size() && j < node.subsets.size(); ++j) {
    const TankSubset& s = node.subsets[j];
    // A subset without faces has nothing to draw (the device refuses a draw of no triangles).
    if (s.triangleCount == 0)
      continue;
    TankDrawCall c;
    c.subset = j;
    c.blended = node.materials[j].Blended();
    c.minIndex = s.firstVertex;
    c.vertexCount = s.vertexCount;
    c.startIndex = s.firstIndex;
    c.primitiveCount = s.triangleCount;
    // The vertex range the faces really use: a file whose stored range disagrees with its faces would
    // otherwise be refused by the device or drawn from the wrong vertices.
    const size_t first = size_t(s.firstIndex), end = first + size_t(s.triangleCount) * 3;
    if (end <= node.indices.size()) {
      uint32_t low = UINT32_MAX, high = 0;
      for (size_t i = first; i < end; ++i) {
        low = std::min<uint32_t>(low, node.indices[i]);
        high = std::max<uint32_t>(high, node.indices[i]);
      }
      if (low < c.minIndex || high >= uint64_t(c.minIndex) + c.vertexCount) {
        c.minIndex = low;
        c.vertexCount = high - low + 1;
      }
    }
    calls.push_back(c);
  }
  return calls;
}

// Arbitrary bytes as an .x member: read, optimise, and use the result as the model would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/MeshModelData.h"
#include "mesh/VertexFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MeshModelData model;
  if (!LoadMeshModelData(data, size, model))
    return 0;
  model.FindSubsets("-mo1", false);
  model.FindSubsets("0000-b.bmp", true);
  MeshBox box;
  model.BoundingBox(box);
  model.BoundingRadius();
  std::vector<uint8_t> vertices;
  if (PackVertices(model.mesh, Fvf::RenderMesh, vertices))
    FillDetailCoordinates(vertices, Fvf::RenderMesh, 0.25f, 0.75f);
  // Every index and range must lie inside the vertex data.
  for (uint32_t i : model.mesh.indices)
    if (i >= model.mesh.positions.size())
      __builtin_trap();
  for (const CMeshSubset& s : model.subsets)
    if (s.range.vertexStart + s.range.vertexCount > model.mesh.positions.size() ||
        s.range.attribute >= model.mesh.materials.size())
      __builtin_trap();
  return 0;
}

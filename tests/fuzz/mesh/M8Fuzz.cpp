// Arbitrary bytes as an .m8 member: read the tree and compute its subset boxes.
#include <cstddef>
#include <cstdint>

#include "mesh/TankMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CTankMesh mesh;
  if (!ReadTankMesh(data, size, mesh))
    return 0;
  if (mesh.BytesRead() > size)
    __builtin_trap();
  ComputeSubsetBoxes(mesh);
  for (const auto& node : mesh.Nodes()) {
    node->keyframes.AnimationLength();
    if (node->vertices.size() != static_cast<size_t>(node->vertexCount) * node->stride)
      __builtin_trap();
  }
  return 0;
}

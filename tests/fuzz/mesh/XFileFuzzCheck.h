#pragma once
// What every .x fuzz target does with its bytes: read, optimise, and use the result as the model would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/MeshModelData.h"
#include "mesh/VertexFormat.h"

inline void LoadAndUseXFile(const uint8_t* data, size_t size)
{
  MeshModelData model;
  if (!LoadMeshModelData(data, size, model))
    return;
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
}

// The bytes after a fixed header: `format` is "bin ", "tzip" or "bzip"; the first input byte picks
// 32- or 64-bit floats, so the fuzzer spends no effort on getting the header right.
inline void LoadWithHeader(const char* format, const uint8_t* data, size_t size)
{
  if (size < 1)
    return;
  std::vector<uint8_t> file = {'x', 'o', 'f', ' ', '0', '3', '0', '3'};
  file.insert(file.end(), format, format + 4);
  const char* floats = data[0] & 1 ? "0064" : "0032";
  file.insert(file.end(), floats, floats + 4);
  file.insert(file.end(), data + 1, data + size);
  LoadAndUseXFile(file.data(), file.size());
}

#pragma once
// Everything of a fish or food model that does not need the device, in the order the loader makes it:
// read the "x" member, set each material's ambient colour to its diffuse colour, keep the texture names
// lower-cased (empty where a material has none), optimise (compact, sort faces by material) and build one
// enabled subset per attribute range.
//
// The device-side CMeshModel is built on this: its source mesh is `mesh` packed with PackVertices in
// Fvf::SourceMesh layout (16-bit indices from mesh.indices), its render mesh a clone of that in
// Fvf::RenderMesh with FillDetailCoordinates, its materials and texture slots come from mesh.materials
// and textureNames (textures by name from the model texture cache), its subsets are `subsets`
// (whose `mesh` points here), and BoundingBox/BoundingRadius cache the functions below.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/MeshBounds.h"
#include "mesh/MeshData.h"
#include "mesh/MeshSubset.h"

struct MeshModelData
{
  MeshData mesh; // after the optimisation: faces grouped by material
  std::vector<std::string> textureNames;
  std::vector<CMeshSubset> subsets;

  MeshModelData() = default;
  // Subsets point at their model data, so a copy re-points them.
  MeshModelData(const MeshModelData& other);
  MeshModelData& operator=(const MeshModelData& other);
  MeshModelData(MeshModelData&& other) noexcept;
  MeshModelData& operator=(MeshModelData&& other) noexcept;

  std::vector<size_t> FindSubsets(std::string_view name, bool exact) const
  {
    return ::FindSubsets(textureNames, subsets, name, exact);
  }
  bool BoundingBox(MeshBox& box) const { return ComputeBoundingBox(mesh.positions, box); }
  float BoundingRadius() const { return ComputeBoundingRadius(mesh.positions); }

private:
  void Repoint();
};

// Reads an .x text member into model data; false with the reader's reason.
bool LoadMeshModelData(const uint8_t* data, size_t size, MeshModelData& model, const char** reason = nullptr);

// Lower-cases ASCII letters (texture names are looked up in this form).
std::string LowerCaseName(std::string_view name);

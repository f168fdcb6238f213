#pragma once
// CMeshSubset: one attribute range of a model's source mesh, drawn as a unit and found by the texture
// name of its material.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mesh/MeshData.h"

struct MeshModelData;

class CMeshSubset
{
public:
  bool enabled = true;               // disabled subsets (fish part markers) are skipped by the opaque pass
  uint32_t indicesPerFace = 3;
  const MeshModelData* mesh = nullptr; // the model data it belongs to (not owned)
  AttributeRange range;              // attribute = material index
};

// FindSubsets: the first material (in material order) whose texture name equals `name` (exact) or
// contains it (not exact) decides; the result is every subset whose attribute is that material's index,
// in subset order. Texture names are compared as stored (the model keeps them lower-case). Empty when no
// material matches. Returns indices into `subsets`.
std::vector<size_t> FindSubsets(const std::vector<std::string>& textureNames, const std::vector<CMeshSubset>& subsets,
                                std::string_view name, bool exact);

#pragma once
// Bounds of a mesh's positions, as the model caches them.
#include <vector>

#include "mesh/MeshData.h"

struct MeshBox
{
  Float3 min{0, 0, 0}, max{0, 0, 0};
};

// False (box untouched) for an empty position list.
bool ComputeBoundingBox(const std::vector<Float3>& positions, MeshBox& box);
// Radius of the bounding sphere centred on the mean of the positions (the device library's rule);
// -1 when there are no positions.
float ComputeBoundingRadius(const std::vector<Float3>& positions, Float3* centre = nullptr);

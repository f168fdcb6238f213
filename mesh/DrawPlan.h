#pragma once
// The order of draw calls for a fish or food model and for a tank mesh node, worked out without the
// device: the device layer walks the list, sets the material and texture of each call and draws an
// indexed triangle list with the given ranges.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/MeshModelData.h"
#include "mesh/TankMesh.h"

struct MeshDrawCall
{
  size_t subset = 0;
  uint32_t material = 0;   // index into the model's materials and texture slots
  bool translucent = false; // drawn in the second (translucent) pass
  uint32_t startIndex = 0;  // first face x 3
  uint32_t primitiveCount = 0;
  uint32_t minIndex = 0, vertexCount = 0; // the whole vertex range of the mesh
};

// Opaque pass: every enabled subset in subset order, except (with materials) those whose material's
// diffuse alpha is below 1. Translucent pass (with materials only): every subset, enabled or not, whose
// material's diffuse alpha is below 1, with that subset's own material.
std::vector<MeshDrawCall> PlanModelDraw(const MeshModelData& model, bool drawWithMaterials);

struct TankDrawCall
{
  size_t subset = 0;   // subset j is drawn with material j
  bool blended = false; // the material's blending flag or a colour key
  uint32_t minIndex = 0, vertexCount = 0, startIndex = 0, primitiveCount = 0;
};

// For each material j in order that has a subset j with faces: subset j with its own ranges, the vertex
// range widened to the vertices its faces use where the stored one does not hold them.
std::vector<TankDrawCall> PlanTankNodeDraw(const TankNode& node);

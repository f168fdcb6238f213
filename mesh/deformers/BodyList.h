#pragma once
// The body list: the vertices of a fish mesh's visible body (the subsets whose texture name contains
// "-b"), which every part deformer matches its marker vertices against.
#include <cstdint>
#include <vector>

#include "mesh/MeshBounds.h"

struct MeshModelData;

// Sorted distinct vertex indices of the faces of the "-b" subsets. The faces inside those subsets are
// reordered in place (see FaceComesFirst). Indices that do not name a vertex of the mesh, or that a
// 16-bit index buffer cannot hold, are left out; a subset whose face range lies outside the index data
// is skipped untouched.
std::vector<uint16_t> BuildBodyList(MeshModelData& model, const MeshBox& modelBox);

// The body face order. m is the largest |x| of a face's vertices, maxX the model box's maximum x and
// band 0.2 x the box width. Faces whose m lies at least `band` inside maxX come first, furthest from the
// mid-plane first; the others follow, nearest first. Since the group depends on m alone this is a strict
// weak order, so a stable sort gives a well defined result (equal m keep their order).
bool FaceComesFirst(float mA, float mB, float maxX, float band);

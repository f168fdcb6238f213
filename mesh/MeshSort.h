#pragma once
// The mesh optimisation the loader applies after reading: drop vertices no triangle uses (keeping the
// order of the rest), then sort the triangles by material, stably, so that each material's triangles
// form one contiguous range. The attribute table lists the ranges in ascending material order; the
// vertex range of an entry is the smallest and largest vertex index its triangles use.
#include <vector>

#include "mesh/MeshData.h"

void CompactVertices(MeshData& mesh);
void SortFacesByMaterial(MeshData& mesh);
std::vector<AttributeRange> BuildAttributeTable(const MeshData& mesh);

// All three in order: the optimisation of the loaded mesh.
std::vector<AttributeRange> OptimizeMesh(MeshData& mesh);

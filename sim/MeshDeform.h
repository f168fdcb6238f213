#pragma once
// The per-vertex deformation of a fish mesh along its body segment frames: each vertex moves with the
// segment its rest z coordinate falls in, its normal (when asked) rotated by the same frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/MeshData.h"
#include "sim/Matrix4.h"

// Segment of a rest z: floor((n - 1) (L + c - z) / 2L) + 1 truncated toward zero, kept within 1 to n - 1
// (so a vertex ahead of the body uses segment 1 and one behind the tail segment n - 1).
int SegmentOfZ(float z, int segmentCount, float halfLength, float centreZ);

// The vertices of a mesh grouped by body segment, so that the per-step loop runs through each
// segment's vertices with that segment's matrix held fixed. It depends only on the rest z coordinates,
// so one set serves every fish of a model.
struct CDeformSet {
  std::vector<uint32_t> order;  // vertex indices, sorted by segment, mesh order within a segment
  std::vector<uint32_t> runs;   // runs[w] .. runs[w + 1]: the vertices of segment w in `order`
  std::vector<float> placeZ;    // each segment's own place along the rest body
};
void PrepareDeform(const Float3* restPositions, size_t count, int segmentCount, float halfLength, float centreZ,
                   CDeformSet* out);
// The per-step loop over the (part-deformed) source vertices. Normal arrays may be null.
void DeformPrepared(const CDeformSet& set, const Float3* srcPositions, const Float3* srcNormals,
                    const Matrix4* segments, Float3* dstPositions, Float3* dstNormals);

// Deforms `count` vertices from the rest arrays into the destination arrays (which may not alias the
// sources). `srcNormals`/`dstNormals` may be null: then normals are left alone. A single tight loop
// over contiguous data, no allocation.
void DeformVertices(const Float3* srcPositions, const Float3* srcNormals, size_t count, const Matrix4* segments,
                    int segmentCount, float halfLength, float centreZ, Float3* dstPositions, Float3* dstNormals);

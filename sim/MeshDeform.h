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

// Rest vertices prepared for the deformation, grouped by segment so that the per-step loop runs
// through each segment's vertices with that segment's matrix held fixed: x, y, z relative to the
// segment's own place along the rest body, and where the result goes. The rest pose never changes, so
// this is done once per fish model.
struct CDeformVertex {
  float x, y, z;
  uint32_t target;  // vertex index in the mesh
};
struct CDeformSet {
  std::vector<CDeformVertex> vertices;  // sorted by segment, mesh order within a segment
  std::vector<Float3> normals;          // rest normals in the same order (empty: none)
  std::vector<uint32_t> runs;           // runs[w] .. runs[w + 1]: the vertices of segment w
};
void PrepareDeform(const Float3* srcPositions, const Float3* srcNormals, size_t count, int segmentCount,
                   float halfLength, float centreZ, CDeformSet* out);
// The per-step loop. dstNormals may be null (positions only).
void DeformPrepared(const CDeformSet& set, const Matrix4* segments, Float3* dstPositions, Float3* dstNormals);

// Deforms `count` vertices from the rest arrays into the destination arrays (which may not alias the
// sources). `srcNormals`/`dstNormals` may be null: then normals are left alone. A single tight loop
// over contiguous data, no allocation.
void DeformVertices(const Float3* srcPositions, const Float3* srcNormals, size_t count, const Matrix4* segments,
                    int segmentCount, float halfLength, float centreZ, Float3* dstPositions, Float3* dstNormals);

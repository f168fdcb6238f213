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

// The vertices of a mesh as runs of consecutive vertices that share a body segment (from their rest
// z), with each segment's own place along the rest body. It depends only on the rest z coordinates,
// so one set serves every fish of a model. The per-step loop walks the contiguous vertex arrays in
// order, each run with its matrix held fixed, so that the compiler can vectorise the run's loop (a
// fish mesh built ring by ring along its body gives a few long runs).
constexpr int DEFORM_MAX_SEGMENTS = 64;
struct CDeformRun {
  uint32_t end;      // one past the run's last vertex; the run starts at the previous run's end
  uint32_t segment;  // 1 .. n - 1
  uint32_t moved;    // 1: the run's vertices come from the fish's own source array, 0: from the rest
};
struct CDeformSet {
  std::vector<CDeformRun> runs;
  std::vector<float> placeZ;  // per segment
  size_t vertexCount = 0;
  int SegmentCount() const { return static_cast<int>(placeZ.size()); }
};
// With fewer than 2 or more than DEFORM_MAX_SEGMENTS segments the set stays empty (nothing deforms).
// `moved` (one entry per vertex, may be null: all moved) marks the vertices the part motion may write;
// runs also break where the mark changes, so that the others can be read from the shared rest array.
void PrepareDeform(const Float3* restPositions, size_t count, int segmentCount, float halfLength, float centreZ,
                   CDeformSet* out, const uint8_t* moved = nullptr);
// The per-step loop over the (part-deformed) source vertices, `segments` holding SegmentCount()
// matrices. Normal arrays may be null. No allocation. Runs not marked moved read `restPositions`
// instead of `srcPositions` (the same values, in one array shared by every fish of the model, so that
// the fish's own source array is only touched where the parts move); null reads `srcPositions` for all.
void DeformPrepared(const CDeformSet& set, const Float3* srcPositions, const Float3* srcNormals,
                    const Matrix4* segments, Float3* dstPositions, Float3* dstNormals,
                    const Float3* restPositions = nullptr);
// The same loop writing straight into interleaved vertices (a locked vertex buffer): each vertex's
// position at its start, its normal `normalOffset` bytes in (when `srcNormals` is given), vertices
// `stride` bytes apart. Only those two fields are written, with the same values DeformPrepared gives.
void DeformPreparedInterleaved(const CDeformSet& set, const Float3* srcPositions, const Float3* srcNormals,
                               const Matrix4* segments, uint8_t* dst, size_t stride, size_t normalOffset,
                               const Float3* restPositions = nullptr);

// Deforms `count` vertices from the rest arrays into the destination arrays (which may not alias the
// sources). `srcNormals`/`dstNormals` may be null: then normals are left alone. A single tight loop
// over contiguous data, no allocation.
void DeformVertices(const Float3* srcPositions, const Float3* srcNormals, size_t count, const Matrix4* segments,
                    int segmentCount, float halfLength, float centreZ, Float3* dstPositions, Float3* dstNormals);

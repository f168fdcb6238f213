#include "sim/MeshDeform.h"

int SegmentOfZ(float z, int n, float halfLength, float centreZ)
{
  if (n < 2 || halfLength <= 0.0f)
    return n > 1 ? 1 : 0;
  const float x = static_cast<float>(n - 1) * (halfLength + centreZ - z) / (2.0f * halfLength);
  int w = static_cast<int>(x) + 1;  // truncation toward zero
  if (w > n - 1)
    w = n - 1;
  if (w < 1)
    w = 1;
  return w;
}

void DeformVertices(const Float3* srcPositions, const Float3* srcNormals, size_t count, const Matrix4* segments,
                    int n, float halfLength, float centreZ, Float3* dstPositions, Float3* dstNormals)
{
  if (n < 2 || halfLength <= 0.0f)
    return;
  const float toSegment = static_cast<float>(n - 1) / (2.0f * halfLength);
  const float step = 2.0f / static_cast<float>(n - 1);
  const bool normals = srcNormals && dstNormals;
  for (size_t i = 0; i < count; ++i) {
    const Float3 p = srcPositions[i];
    int w = static_cast<int>((halfLength + centreZ - p.z) * toSegment) + 1;
    w = w > n - 1 ? n - 1 : (w < 1 ? 1 : w);
    // The vertex relative to its segment's own place along the rest body.
    const float z = p.z - ((1.0f - step * static_cast<float>(w)) * halfLength + centreZ);
    const float(*m)[4] = segments[w].m;
    dstPositions[i] = {p.x * m[0][0] + p.y * m[1][0] + z * m[2][0] + m[3][0],
                       p.x * m[0][1] + p.y * m[1][1] + z * m[2][1] + m[3][1],
                       p.x * m[0][2] + p.y * m[1][2] + z * m[2][2] + m[3][2]};
    if (normals) {
      const Float3 q = srcNormals[i];
      dstNormals[i] = {q.x * m[0][0] + q.y * m[1][0] + q.z * m[2][0], q.x * m[0][1] + q.y * m[1][1] + q.z * m[2][1],
                       q.x * m[0][2] + q.y * m[1][2] + q.z * m[2][2]};
    }
  }
}

void PrepareDeform(const Float3* src, const Float3* srcNormals, size_t count, int n, float halfLength,
                   float centreZ, CDeformSet* out)
{
  out->vertices.clear();
  out->normals.clear();
  out->runs.assign(n > 0 ? n + 1 : 1, 0);
  if (n < 2)
    return;
  const float step = 2.0f / static_cast<float>(n - 1);
  std::vector<int> segment(count);
  for (size_t i = 0; i < count; ++i) {
    segment[i] = SegmentOfZ(src[i].z, n, halfLength, centreZ);
    ++out->runs[segment[i] + 1];
  }
  for (int w = 0; w < n; ++w)
    out->runs[w + 1] += out->runs[w];
  std::vector<uint32_t> next(out->runs.begin(), out->runs.end() - 1);
  out->vertices.resize(count);
  if (srcNormals)
    out->normals.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const int w = segment[i];
    const uint32_t at = next[w]++;
    out->vertices[at] = {src[i].x, src[i].y, src[i].z - ((1.0f - step * static_cast<float>(w)) * halfLength + centreZ),
                         static_cast<uint32_t>(i)};
    if (srcNormals)
      out->normals[at] = srcNormals[i];
  }
}

namespace {

// One segment's run: the matrix is held in locals; the pointers do not alias (restrict), so the loop
// keeps everything in registers.
template <bool Normals>
void DeformRun(const CDeformVertex* __restrict v, const Float3* __restrict q, uint32_t begin, uint32_t end,
               const Matrix4& seg, Float3* __restrict dst, Float3* __restrict dstN)
{
  const float a00 = seg.m[0][0], a01 = seg.m[0][1], a02 = seg.m[0][2];
  const float a10 = seg.m[1][0], a11 = seg.m[1][1], a12 = seg.m[1][2];
  const float a20 = seg.m[2][0], a21 = seg.m[2][1], a22 = seg.m[2][2];
  const float a30 = seg.m[3][0], a31 = seg.m[3][1], a32 = seg.m[3][2];
  for (uint32_t i = begin; i < end; ++i) {
    const float x = v[i].x, y = v[i].y, z = v[i].z;
    const uint32_t t = v[i].target;
    dst[t] = {x * a00 + y * a10 + z * a20 + a30, x * a01 + y * a11 + z * a21 + a31, x * a02 + y * a12 + z * a22 + a32};
    if constexpr (Normals) {
      const float nx = q[i].x, ny = q[i].y, nz = q[i].z;
      dstN[t] = {nx * a00 + ny * a10 + nz * a20, nx * a01 + ny * a11 + nz * a21, nx * a02 + ny * a12 + nz * a22};
    }
  }
}

}  // namespace

void DeformPrepared(const CDeformSet& set, const Matrix4* segments, Float3* dstPositions, Float3* dstNormals)
{
  const CDeformVertex* v = set.vertices.data();
  const Float3* q = set.normals.empty() ? nullptr : set.normals.data();
  const bool normals = q && dstNormals;
  for (size_t w = 0; w + 1 < set.runs.size(); ++w) {
    if (normals)
      DeformRun<true>(v, q, set.runs[w], set.runs[w + 1], segments[w], dstPositions, dstNormals);
    else
      DeformRun<false>(v, q, set.runs[w], set.runs[w + 1], segments[w], dstPositions, dstNormals);
  }
}

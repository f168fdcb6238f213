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

void PrepareDeform(const Float3* src, size_t count, int n, float halfLength, float centreZ, CDeformSet* out)
{
  out->order.clear();
  out->runs.assign(n > 0 ? n + 1 : 1, 0);
  out->placeZ.assign(n > 0 ? n : 0, 0.0f);
  if (n < 2)
    return;
  const float step = 2.0f / static_cast<float>(n - 1);
  for (int w = 0; w < n; ++w)
    out->placeZ[w] = (1.0f - step * static_cast<float>(w)) * halfLength + centreZ;
  std::vector<int> segment(count);
  for (size_t i = 0; i < count; ++i) {
    segment[i] = SegmentOfZ(src[i].z, n, halfLength, centreZ);
    ++out->runs[segment[i] + 1];
  }
  for (int w = 0; w < n; ++w)
    out->runs[w + 1] += out->runs[w];
  std::vector<uint32_t> next(out->runs.begin(), out->runs.end() - 1);
  out->order.resize(count);
  for (size_t i = 0; i < count; ++i)
    out->order[next[segment[i]]++] = static_cast<uint32_t>(i);
}

namespace {

// One segment's run: the matrix is held in locals; the pointers do not alias (restrict), so the loop
// keeps everything in registers.
template <bool Normals>
void DeformRun(const uint32_t* __restrict order, uint32_t begin, uint32_t end, float placeZ,
               const Float3* __restrict src, const Float3* __restrict srcN, const Matrix4& seg,
               Float3* __restrict dst, Float3* __restrict dstN)
{
  const float a00 = seg.m[0][0], a01 = seg.m[0][1], a02 = seg.m[0][2];
  const float a10 = seg.m[1][0], a11 = seg.m[1][1], a12 = seg.m[1][2];
  const float a20 = seg.m[2][0], a21 = seg.m[2][1], a22 = seg.m[2][2];
  const float a30 = seg.m[3][0] - placeZ * a20, a31 = seg.m[3][1] - placeZ * a21, a32 = seg.m[3][2] - placeZ * a22;
  for (uint32_t i = begin; i < end; ++i) {
    const uint32_t t = order[i];
    const float x = src[t].x, y = src[t].y, z = src[t].z;
    dst[t] = {x * a00 + y * a10 + z * a20 + a30, x * a01 + y * a11 + z * a21 + a31, x * a02 + y * a12 + z * a22 + a32};
    if constexpr (Normals) {
      const float nx = srcN[t].x, ny = srcN[t].y, nz = srcN[t].z;
      dstN[t] = {nx * a00 + ny * a10 + nz * a20, nx * a01 + ny * a11 + nz * a21, nx * a02 + ny * a12 + nz * a22};
    }
  }
}

}  // namespace

void DeformPrepared(const CDeformSet& set, const Float3* src, const Float3* srcNormals, const Matrix4* segments,
                    Float3* dst, Float3* dstNormals)
{
  const bool normals = srcNormals && dstNormals;
  for (size_t w = 0; w + 1 < set.runs.size(); ++w) {
    // (z - place) through the matrix equals z through it with the place folded into the translation.
    if (normals)
      DeformRun<true>(set.order.data(), set.runs[w], set.runs[w + 1], set.placeZ[w], src, srcNormals, segments[w],
                      dst, dstNormals);
    else
      DeformRun<false>(set.order.data(), set.runs[w], set.runs[w + 1], set.placeZ[w], src, nullptr, segments[w], dst,
                       nullptr);
  }
}

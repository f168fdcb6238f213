#include "sim/MeshDeform.h"

#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

void PrepareDeform(const Float3* src, size_t count, int n, float halfLength, float centreZ, CDeformSet* out,
                   const uint8_t* moved)
{
  out->runs.clear();
  out->placeZ.clear();
  out->vertexCount = 0;
  if (n < 2 || n > DEFORM_MAX_SEGMENTS)
    return;
  const float step = 2.0f / static_cast<float>(n - 1);
  out->placeZ.resize(n);
  for (int w = 0; w < n; ++w)
    out->placeZ[w] = (1.0f - step * static_cast<float>(w)) * halfLength + centreZ;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t w = static_cast<uint32_t>(SegmentOfZ(src[i].z, n, halfLength, centreZ));
    const uint32_t m = moved ? (moved[i] ? 1u : 0u) : 1u;
    if (out->runs.empty() || out->runs.back().segment != w || out->runs.back().moved != m)
      out->runs.push_back({static_cast<uint32_t>(i + 1), w, m});
    else
      out->runs.back().end = static_cast<uint32_t>(i + 1);
  }
  out->vertexCount = count;
}

namespace {

#if defined(__SSE2__)
static_assert(sizeof(Float3) == 3 * sizeof(float), "vertices are packed");

// One vertex through the run's rows held in vector registers: x, y, z broadcast and the scaled rows
// summed in the scalar order ((x a0 + y a1) + z a2) + a3, so that every lane gives exactly the scalar
// result. The 16-byte load and store also touch the next vertex's x (read and ignored; written and
// then rewritten by that vertex), so the array's final vertex goes through `Whole`.
template <bool Translate>
inline __m128 Transform(__m128 v, __m128 r0, __m128 r1, __m128 r2, __m128 r3)
{
  const __m128 s = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(v, v, 0x00), r0),
                                         _mm_mul_ps(_mm_shuffle_ps(v, v, 0x55), r1)),
                              _mm_mul_ps(_mm_shuffle_ps(v, v, 0xaa), r2));
  if constexpr (Translate)
    return _mm_add_ps(s, r3);
  return s;
}

inline __m128 Whole(const Float3& f) { return _mm_setr_ps(f.x, f.y, f.z, 0.0f); }

inline void StoreWhole(Float3* d, __m128 v)
{
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  *d = {f[0], f[1], f[2]};
}

template <bool Normals>
void DeformRun(size_t begin, size_t end, size_t count, float placeZ, const Matrix4& seg, const Float3* __restrict src,
               const Float3* __restrict srcN, Float3* __restrict dst, Float3* __restrict dstN)
{
  const __m128 r0 = _mm_loadu_ps(seg.m[0]), r1 = _mm_loadu_ps(seg.m[1]), r2 = _mm_loadu_ps(seg.m[2]);
  // (z - place) through the matrix equals z through it with -place x row 2 added to the translation.
  const __m128 r3 = _mm_sub_ps(_mm_loadu_ps(seg.m[3]), _mm_mul_ps(_mm_set1_ps(placeZ), r2));
  const size_t stop = end < count ? end : count - 1;
  for (size_t t = begin; t < stop; ++t) {
    _mm_storeu_ps(&dst[t].x, Transform<true>(_mm_loadu_ps(&src[t].x), r0, r1, r2, r3));
    if constexpr (Normals)
      _mm_storeu_ps(&dstN[t].x, Transform<false>(_mm_loadu_ps(&srcN[t].x), r0, r1, r2, r3));
  }
  if (stop < end) {
    StoreWhole(dst + stop, Transform<true>(Whole(src[stop]), r0, r1, r2, r3));
    if constexpr (Normals)
      StoreWhole(dstN + stop, Transform<false>(Whole(srcN[stop]), r0, r1, r2, r3));
  }
}

// Into interleaved vertices only the three floats of each field are written (other fields of the
// vertex, such as texture coordinates, lie right behind them).
inline void StoreExact(uint8_t* d, __m128 v)
{
  _mm_storel_pi(reinterpret_cast<__m64*>(d), v);
  _mm_store_ss(reinterpret_cast<float*>(d + 8), _mm_movehl_ps(v, v));
}

template <bool Normals>
void DeformRunInterleaved(size_t begin, size_t end, size_t count, float placeZ, const Matrix4& seg,
                          const Float3* __restrict src, const Float3* __restrict srcN, uint8_t* __restrict dst,
                          size_t stride, size_t normalOffset)
{
  const __m128 r0 = _mm_loadu_ps(seg.m[0]), r1 = _mm_loadu_ps(seg.m[1]), r2 = _mm_loadu_ps(seg.m[2]);
  const __m128 r3 = _mm_sub_ps(_mm_loadu_ps(seg.m[3]), _mm_mul_ps(_mm_set1_ps(placeZ), r2));
  // The 16-byte loads read the next vertex's x too, so the array's final vertex is read by `Whole`.
  const size_t stop = end < count ? end : count - 1;
  uint8_t* d = dst + begin * stride;
  for (size_t t = begin; t < stop; ++t, d += stride) {
    StoreExact(d, Transform<true>(_mm_loadu_ps(&src[t].x), r0, r1, r2, r3));
    if constexpr (Normals)
      StoreExact(d + normalOffset, Transform<false>(_mm_loadu_ps(&srcN[t].x), r0, r1, r2, r3));
  }
  if (stop < end) {
    StoreExact(d, Transform<true>(Whole(src[stop]), r0, r1, r2, r3));
    if constexpr (Normals)
      StoreExact(d + normalOffset, Transform<false>(Whole(srcN[stop]), r0, r1, r2, r3));
  }
}
#else
// One run: the matrix (with the segment's place folded into its translation, since (z - place)
// through the matrix equals z through it with -place x row 2 added) is held in locals.
template <bool Normals>
void DeformRun(size_t begin, size_t end, size_t, float placeZ, const Matrix4& seg, const Float3* __restrict src,
               const Float3* __restrict srcN, Float3* __restrict dst, Float3* __restrict dstN)
{
  const float a00 = seg.m[0][0], a01 = seg.m[0][1], a02 = seg.m[0][2];
  const float a10 = seg.m[1][0], a11 = seg.m[1][1], a12 = seg.m[1][2];
  const float a20 = seg.m[2][0], a21 = seg.m[2][1], a22 = seg.m[2][2];
  const float a30 = seg.m[3][0] - placeZ * a20, a31 = seg.m[3][1] - placeZ * a21, a32 = seg.m[3][2] - placeZ * a22;
  for (size_t t = begin; t < end; ++t) {
    const float x = src[t].x, y = src[t].y, z = src[t].z;
    dst[t] = {x * a00 + y * a10 + z * a20 + a30, x * a01 + y * a11 + z * a21 + a31, x * a02 + y * a12 + z * a22 + a32};
    if constexpr (Normals) {
      const float nx = srcN[t].x, ny = srcN[t].y, nz = srcN[t].z;
      dstN[t] = {nx * a00 + ny * a10 + nz * a20, nx * a01 + ny * a11 + nz * a21, nx * a02 + ny * a12 + nz * a22};
    }
  }
}

// One vertex at a time through the run loop above, so that both give the same values.
template <bool Normals>
void DeformRunInterleaved(size_t begin, size_t end, size_t, float placeZ, const Matrix4& seg,
                          const Float3* __restrict src, const Float3* __restrict srcN, uint8_t* __restrict dst,
                          size_t stride, size_t normalOffset)
{
  uint8_t* d = dst + begin * stride;
  for (size_t t = begin; t < end; ++t, d += stride) {
    Float3 p, n;
    DeformRun<Normals>(0, 1, 1, placeZ, seg, src + t, Normals ? srcN + t : nullptr, &p, &n);
    std::memcpy(d, &p, sizeof p);
    if constexpr (Normals)
      std::memcpy(d + normalOffset, &n, sizeof n);
  }
}
#endif

template <bool Normals>
void DeformAll(const CDeformSet& set, const Float3* src, const Float3* rest, const Float3* srcN,
               const Matrix4* segments, Float3* dst, Float3* dstN)
{
  size_t begin = 0;
  for (const CDeformRun& run : set.runs) {
    DeformRun<Normals>(begin, run.end, set.vertexCount, set.placeZ[run.segment], segments[run.segment],
                       run.moved ? src : rest, srcN, dst, dstN);
    begin = run.end;
  }
}

template <bool Normals>
void DeformAllInterleaved(const CDeformSet& set, const Float3* src, const Float3* rest, const Float3* srcN,
                          const Matrix4* segments, uint8_t* dst, size_t stride, size_t normalOffset)
{
  size_t begin = 0;
  for (const CDeformRun& run : set.runs) {
    DeformRunInterleaved<Normals>(begin, run.end, set.vertexCount, set.placeZ[run.segment], segments[run.segment],
                                  run.moved ? src : rest, srcN, dst, stride, normalOffset);
    begin = run.end;
  }
}

}  // namespace

void DeformPreparedInterleaved(const CDeformSet& set, const Float3* src, const Float3* srcNormals,
                               const Matrix4* segments, uint8_t* dst, size_t stride, size_t normalOffset,
                               const Float3* rest)
{
  if (!rest)
    rest = src;
  if (srcNormals)
    DeformAllInterleaved<true>(set, src, rest, srcNormals, segments, dst, stride, normalOffset);
  else
    DeformAllInterleaved<false>(set, src, rest, nullptr, segments, dst, stride, normalOffset);
}

void DeformPrepared(const CDeformSet& set, const Float3* src, const Float3* srcNormals, const Matrix4* segments,
                    Float3* dst, Float3* dstNormals, const Float3* rest)
{
  if (!rest)
    rest = src;
  if (srcNormals && dstNormals)
    DeformAll<true>(set, src, rest, srcNormals, segments, dst, dstNormals);
  else
    DeformAll<false>(set, src, rest, nullptr, segments, dst, nullptr);
}

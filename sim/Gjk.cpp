#include "sim/Gjk.h"

#include <algorithm>

namespace {

// Johnson's sub-algorithm over the bit set of points in use. The determinant table det[s][i] holds the
// cofactor of point i in subset s; the point of subset s nearest the origin is
// sum(det[s][i] y[i]) / sum(det[s][i]). Kept per query (no shared storage), so queries may nest.
class CSimplex {
public:
  bool Contains(const Vec3& w) const
  {
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if ((m_allBits & bit) && m_y[i] == w)
        return true;
    return false;
  }
  bool Full() const { return m_bits == 15; }
  bool Empty() const { return m_bits == 0; }

  // Adds w = pa - pb in the first free slot.
  void Add(const Vec3& w, const Vec3& pa, const Vec3& pb)
  {
    m_last = 0;
    m_lastBit = 1;
    while (m_bits & m_lastBit) {
      ++m_last;
      m_lastBit <<= 1;
    }
    m_y[m_last] = w;
    m_pa[m_last] = pa;
    m_pb[m_last] = pb;
    m_allBits = m_bits | m_lastBit;
  }

  // Reduces the simplex to the smallest subset holding the nearest point; v becomes that point.
  bool Closest(Vec3& v)
  {
    ComputeDeterminants();
    for (int s = m_bits; s; --s) {
      if ((s & m_bits) == s && Valid(s | m_lastBit)) {
        m_bits = s | m_lastBit;
        v = Combine(m_y);
        return true;
      }
    }
    if (Valid(m_lastBit)) {
      m_bits = m_lastBit;
      v = m_y[m_last];
      return true;
    }
    return Backup(v);
  }

  // Rounding can leave no subset valid when the nearest point lies on a boundary between subsets.
  // Then the proper subset (all own cofactors positive) nearest the origin is taken, as in
  // van den Bergen's backup procedure.
  bool Backup(Vec3& v)
  {
    float best = 0.0f;
    int bestBits = 0;
    for (int s = 1; s < 16; ++s) {
      if ((s & m_allBits) != s || !Proper(s))
        continue;
      const Vec3 p = Combine(m_y, s);
      if (!bestBits || LengthSq(p) < best) {
        best = LengthSq(p);
        bestBits = s;
      }
    }
    if (!bestBits)
      return false;
    m_bits = bestBits;
    v = Combine(m_y, m_bits);
    return true;
  }

  bool Proper(int s) const
  {
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if ((s & bit) && m_det[s][i] <= 0.0f)
        return false;
    return true;
  }

  // Witness points from the weights of the current subset.
  void Points(Vec3* pa, Vec3* pb) const
  {
    *pa = Combine(m_pa);
    *pb = Combine(m_pb);
  }

  float MaxLengthSq() const
  {
    float m = 0;
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if ((m_bits & bit) && LengthSq(m_y[i]) > m)
        m = LengthSq(m_y[i]);
    return m;
  }

private:
  void ComputeDeterminants()
  {
    const int last = m_last, lastBit = m_lastBit;
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if (m_bits & bit)
        m_dp[i][last] = m_dp[last][i] = Dot(m_y[i], m_y[last]);
    m_dp[last][last] = Dot(m_y[last], m_y[last]);
    m_det[lastBit][last] = 1.0f;
    for (int j = 0, sj = 1; j < 4; ++j, sj <<= 1) {
      if (!(m_bits & sj))
        continue;
      const int s2 = sj | lastBit;
      m_det[s2][j] = m_dp[last][last] - m_dp[last][j];
      m_det[s2][last] = m_dp[j][j] - m_dp[j][last];
      for (int k = 0, sk = 1; k < j; ++k, sk <<= 1) {
        if (!(m_bits & sk))
          continue;
        const int s3 = sk | s2;
        m_det[s3][k] = m_det[s2][j] * (m_dp[j][j] - m_dp[j][k]) + m_det[s2][last] * (m_dp[last][j] - m_dp[last][k]);
        m_det[s3][j] = m_det[sk | lastBit][k] * (m_dp[k][k] - m_dp[k][j]) +
                       m_det[sk | lastBit][last] * (m_dp[last][k] - m_dp[last][j]);
        m_det[s3][last] =
            m_det[sk | sj][k] * (m_dp[k][k] - m_dp[k][last]) + m_det[sk | sj][j] * (m_dp[j][k] - m_dp[j][last]);
      }
    }
    // The cofactors of a subset of m points carry lengths to the power 2 (m - 1). At tank scale the
    // absolute epsilon is negligible against them; for small shapes it would reject proper subsets
    // whose nearest point lies near their boundary and leave no subset at all, so there it gives way
    // to a tiny fraction of the subset's own scale.
    float maxLenSq = 0.0f;
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if (m_allBits & bit)
        maxLenSq = std::max(maxLenSq, m_dp[i][i]);
    for (int s = 1; s < 16; ++s) {
      float scale = 1.0f;
      for (int bits = s & (s - 1); bits; bits &= bits - 1)
        scale *= maxLenSq;
      m_epsilon[s] = std::min(GJK_DETERMINANT_EPSILON, GJK_RELATIVE_DETERMINANT_EPSILON * scale);
    }
    if (m_allBits == 15) {
      m_det[15][0] = m_det[14][1] * (m_dp[1][1] - m_dp[1][0]) + m_det[14][2] * (m_dp[2][1] - m_dp[2][0]) +
                     m_det[14][3] * (m_dp[3][1] - m_dp[3][0]);
      m_det[15][1] = m_det[13][0] * (m_dp[0][0] - m_dp[0][1]) + m_det[13][2] * (m_dp[2][0] - m_dp[2][1]) +
                     m_det[13][3] * (m_dp[3][0] - m_dp[3][1]);
      m_det[15][2] = m_det[11][0] * (m_dp[0][0] - m_dp[0][2]) + m_det[11][1] * (m_dp[1][0] - m_dp[1][2]) +
                     m_det[11][3] * (m_dp[3][0] - m_dp[3][2]);
      m_det[15][3] = m_det[7][0] * (m_dp[0][0] - m_dp[0][3]) + m_det[7][1] * (m_dp[1][0] - m_dp[1][3]) +
                     m_det[7][2] * (m_dp[2][0] - m_dp[2][3]);
    }
  }

  // A subset is accepted when each of its own cofactors exceeds the epsilon and no point outside it
  // would pull the nearest point further (its cofactor in the enlarged subset is not positive).
  bool Valid(int s) const
  {
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1) {
      if (!(m_allBits & bit))
        continue;
      if (s & bit) {
        if (m_det[s][i] <= m_epsilon[s])
          return false;
      } else if (m_det[s | bit][i] > 0.0f) {
        return false;
      }
    }
    return true;
  }

  Vec3 Combine(const Vec3* points) const { return Combine(points, m_bits); }
  Vec3 Combine(const Vec3* points, int s) const
  {
    float sum = 0.0f;
    Vec3 r;
    for (int i = 0, bit = 1; i < 4; ++i, bit <<= 1)
      if (s & bit) {
        sum += m_det[s][i];
        r += points[i] * m_det[s][i];
      }
    return sum > 0.0f ? r / sum : r;
  }

  Vec3 m_y[4], m_pa[4], m_pb[4];
  float m_dp[4][4] = {};
  float m_det[16][4] = {};
  float m_epsilon[16] = {};
  int m_bits = 0, m_last = 0, m_lastBit = 0, m_allBits = 0;
};

Vec3 StartVector(const Vec3& v)
{
  return LengthSq(v) > 0.0f ? v : Vec3(1, 0, 0);
}

// The shared loop of the intersect and common-point kinds.
bool RunIntersect(const CConvexShape& a, const Matrix4* ta, const CConvexShape& b, const Matrix4* tb, Vec3& v,
                  int maxIterations, CSimplex& simplex)
{
  v = StartVector(v);
  for (int iteration = 0; iteration < maxIterations; ++iteration) {
    const Vec3 pa = a.WorldSupport(-v, ta);
    const Vec3 pb = b.WorldSupport(v, tb);
    const Vec3 w = pa - pb;
    if (Dot(v, w) > 0.0f)
      return false;  // v separates the shapes
    if (simplex.Contains(w))
      return false;  // no progress: the simplex is degenerate
    simplex.Add(w, pa, pb);
    if (!simplex.Closest(v))
      return false;
    if (simplex.Full() || LengthSq(v) <= GJK_ZERO_DISTANCE_SQ)
      return true;
  }
  return true;
}

}  // namespace

bool GjkIntersect(const CConvexShape& a, const Matrix4* ta, const CConvexShape& b, const Matrix4* tb, Vec3& v)
{
  CSimplex simplex;
  return RunIntersect(a, ta, b, tb, v, GJK_INTERSECT_ITERATIONS, simplex);
}

bool GjkCommonPoint(const CConvexShape& a, const Matrix4* ta, const CConvexShape& b, const Matrix4* tb, Vec3& v,
                    Vec3* pa, Vec3* pb)
{
  CSimplex simplex;
  if (!RunIntersect(a, ta, b, tb, v, GJK_CLOSEST_ITERATIONS, simplex))
    return false;
  simplex.Points(pa, pb);
  return true;
}

bool GjkClosestPoints(const CConvexShape& a, const Matrix4* ta, const CConvexShape& b, const Matrix4* tb,
                      Vec3& v, Vec3* pa, Vec3* pb)
{
  CSimplex simplex;
  v = StartVector(v);
  float dist = Length(v);
  for (int iteration = 0; iteration < GJK_CLOSEST_ITERATIONS; ++iteration) {
    const Vec3 sa = a.WorldSupport(-v, ta);
    const Vec3 sb = b.WorldSupport(v, tb);
    const Vec3 w = sa - sb;
    const float delta = Dot(v, w);
    // Stop when the lower bound delta / |v| is within the relative error of the upper bound |v|.
    if (!simplex.Empty() && (simplex.Contains(w) || dist * dist - delta <= dist * dist * GJK_RELATIVE_ERROR * GJK_RELATIVE_ERROR))
      break;
    simplex.Add(w, sa, sb);
    if (!simplex.Closest(v)) {
      if (simplex.Empty())
        return false;
      break;
    }
    dist = Length(v);
    if (simplex.Full() || LengthSq(v) <= GJK_ZERO_DISTANCE_SQ * simplex.MaxLengthSq())
      break;
  }
  simplex.Points(pa, pb);
  return true;
}

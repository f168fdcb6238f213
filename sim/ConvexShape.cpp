/*
 * Implements bounds, GJK queries and contact normals for convex shapes on top of their support
 * mapping. Test picks the algorithm from the query kind; a ContactPair query records which two
 * shapes met, so that a later ContactNormal query can be put to exactly that pair.
 */
#include "sim/ConvexShape.h"

#include "sim/Gjk.h"
#include "sim/Query.h"

namespace {
constexpr float NORMAL_MIN_LENGTH = 0.000001f;
}

CBox3 CConvexShape::Bounds(const Matrix4* transform) const
{
  Vec3 lo, hi;
  for (int axis = 0; axis < 3; ++axis) {
    Vec3 d;
    d[axis] = -1.0f;
    lo[axis] = WorldSupport(d, transform)[axis];
    d[axis] = 1.0f;
    hi[axis] = WorldSupport(d, transform)[axis];
  }
  return CBox3::FromMinMax(lo, hi);
}

bool CConvexShape::Test(const CConvexShape& other, CQuery& q) const
{
  // Start vector for queries that carry none; what the search leaves in it is lost on return.
  Vec3 scratch(1, 0, 0);
  Vec3& v = q.separating ? *q.separating : scratch;
  switch (q.kind) {
  case QueryKind::Intersect:
    return GjkIntersect(*this, q.transformA, other, q.transformB, v);
  case QueryKind::ContactPair:
    if (!GjkIntersect(*this, q.transformA, other, q.transformB, v))
      return false;
    q.metA = this;
    q.metB = &other;
    return true;
  case QueryKind::CommonPoint:
    return GjkCommonPoint(*this, q.transformA, other, q.transformB, v, &q.pointA, &q.pointB);
  case QueryKind::ContactNormal:
    return Contact(other, q);
  }
  return false;
}

bool CConvexShape::Contact(const CConvexShape& other, CQuery& q) const
{
  Vec3 scratch(1, 0, 0);
  Vec3& v = q.separating ? *q.separating : scratch;
  if (!GjkClosestPoints(*this, q.transformA, other, q.transformB, v, &q.pointA, &q.pointB))
    return false;
  q.normal = q.pointA - q.pointB;
  return true;
}

Vec3 CPolytope::Support(const Vec3& d) const
{
  Vec3 best = Point(0);
  float bestDot = Dot(best, d);
  for (int i = 1; i < m_count; ++i) {
    const Vec3 p = Point(i);
    const float dp = Dot(p, d);
    if (dp > bestDot) {
      bestDot = dp;
      best = p;
    }
  }
  return best;
}

Vec3 CPolytope::FaceNormal() const
{
  // The cached normal is not recomputed, so the points must stay fixed after the first call. For a
  // = (0,0,0), b = (1,0,0), c = (0,1,0) the product (-1,0,0) x (0,1,0) gives (0,0,-1).
  if (!m_haveNormal) {
    const Vec3 a = Point(0), b = Point(1), c = Point(2);
    m_normal = NormalisedAbove(Cross(a - b, c - a), NORMAL_MIN_LENGTH);
    m_haveNormal = true;
  }
  return m_normal;
}

bool CPolytope::Contact(const CConvexShape& other, CQuery& q) const
{
  // Only three points span a face; a segment falls back to the closest-point difference.
  if (m_count != 3)
    return CConvexShape::Contact(other, q);
  // The normal is kept in the triangle's own space and rotated on each call, so that a moving owner
  // never sees a stale world normal.
  const Vec3 n = FaceNormal();
  q.normal = q.transformA ? NormalisedAbove(TransformVector(n, *q.transformA), NORMAL_MIN_LENGTH) : n;
  return true;
}

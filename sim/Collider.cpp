/*
 * Answers overlap, common-point and contact questions about two colliders. The pair is ordered,
 * packed into a CQuery and run by the first shape's Test against the second, which has to be
 * convex. Results come back in that internal order and are swapped, or negated for the normal, to
 * match the caller's A and B.
 */
#include "sim/Collider.h"

#include <utility>

#include "sim/ConvexShape.h"
#include "sim/Gjk.h"
#include "sim/Query.h"

namespace {

// Orders the pair so that the shape with the lower type id runs it; false for two meshes.
bool Order(CCollider*& first, CCollider*& second, bool* swapped)
{
  *swapped = first->Shape().Type() > second->Shape().Type();
  if (*swapped)
    std::swap(first, second);
  return second->Shape().Type() == SHAPE_CONVEX;
}

CQuery MakeQuery(QueryKind kind, CCollider& first, CCollider& second)
{
  CQuery q;
  q.kind = kind;
  q.transformA = first.Transform();
  q.transformB = second.Transform();
  q.separating = &first.Separating();
  return q;
}

const CConvexShape& Convex(const CCollider& c)
{
  // The cast is unchecked, so call this only on the second collider after Order has returned true.
  return static_cast<const CConvexShape&>(c.Shape());
}

}  // namespace

bool Intersect(CCollider& a, CCollider& b)
{
  CCollider *first = &a, *second = &b;
  bool swapped;
  if (!Order(first, second, &swapped))
    return false;
  CQuery q = MakeQuery(QueryKind::Intersect, *first, *second);
  return first->Shape().Test(Convex(*second), q);
}

bool CommonPoint(CCollider& a, CCollider& b, Vec3* pointA, Vec3* pointB)
{
  CCollider *first = &a, *second = &b;
  bool swapped;
  if (!Order(first, second, &swapped))
    return false;
  CQuery q = MakeQuery(QueryKind::CommonPoint, *first, *second);
  if (!first->Shape().Test(Convex(*second), q))
    return false;
  *pointA = swapped ? q.pointB : q.pointA;
  *pointB = swapped ? q.pointA : q.pointB;
  return true;
}

bool Contact(CCollider& a, CCollider& b, Vec3* normal, Vec3* point)
{
  if (!normal) {
    Vec3 other;
    return CommonPoint(a, b, point, &other);
  }
  CCollider *first = &a, *second = &b;
  bool swapped;
  if (!Order(first, second, &swapped))
    return false;
  CQuery q = MakeQuery(QueryKind::ContactPair, *first, *second);
  if (!first->Shape().Test(Convex(*second), q) || !q.metA || !q.metB)
    return false;
  // The pair that met gives the normal; the common point comes from their closest points, which
  // coincide for overlapping shapes.
  q.kind = QueryKind::ContactNormal;
  if (!q.metA->Test(*q.metB, q))
    return false;
  *normal = swapped ? -q.normal : q.normal;
  // A copy, so that this extra search leaves the separating vector stored in the collider as the
  // overlap test left it. If no closest points are found, the point of the met shape lying
  // farthest against the normal serves instead.
  Vec3 v = first->Separating(), pa, pb;
  if (!GjkClosestPoints(*q.metA, q.transformA, *q.metB, q.transformB, v, &pa, &pb))
    pa = pb = q.metA->WorldSupport(-q.normal, q.transformA);
  *point = pa;
  return true;
}

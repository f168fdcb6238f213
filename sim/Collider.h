#pragma once
// A collider places a shared shape in the world through its owner's live transform, and keeps the
// separating vector of its last query so that the next one can start from it.
#include <memory>

#include "sim/Shape.h"

class CCollider {
public:
  // `transform` is the owner's matrix (not owned; it must outlive the collider), or null for shapes
  // given in world coordinates (obstacle meshes).
  CCollider(std::shared_ptr<const CShape> shape, const Matrix4* transform)
    : m_shape(std::move(shape)), m_transform(transform) {}

  const CShape& Shape() const { return *m_shape; }
  const std::shared_ptr<const CShape>& SharedShape() const { return m_shape; }
  const Matrix4* Transform() const { return m_transform; }
  void SetTransform(const Matrix4* transform) { m_transform = transform; }
  Vec3& Separating() { return m_separating; }

private:
  std::shared_ptr<const CShape> m_shape;
  const Matrix4* m_transform;
  Vec3 m_separating{1, 0, 0};
};

// Whether the two shapes overlap. A pair of meshes is never tested (false).
bool Intersect(CCollider& a, CCollider& b);
// Whether they overlap, with a common point as seen on A and on B.
bool CommonPoint(CCollider& a, CCollider& b, Vec3* pointA, Vec3* pointB);
// Whether they overlap, with the contact normal as seen from A (a triangle's face normal, negated when
// A is the convex shape against a mesh) and the contact point. `normal` may be null: then only the
// common point is found.
bool Contact(CCollider& a, CCollider& b, Vec3* normal, Vec3* point);

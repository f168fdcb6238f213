#pragma once
// Convex shapes defined by their support mapping: the indexed polytope (triangles and segments), the
// forward box of the fish's probe and the centred box of a food pellet.
#include <cstdint>

#include "sim/Shape.h"

class CConvexShape : public CShape {
public:
  int Type() const override { return SHAPE_CONVEX; }
  // Step by step: for each world axis the supports along minus and plus that axis give the extent.
  CBox3 Bounds(const Matrix4* transform) const override;
  // GJK of this shape against `other` (Gjk.cpp), in world space through the query's transforms.
  bool Test(const CConvexShape& other, CQuery& q) const override;
  // Farthest point of the shape in direction d, in the shape's own space.
  virtual Vec3 Support(const Vec3& d) const = 0;
  // Fills q.normal (and the witness points): by default the difference of the closest points.
  virtual bool Contact(const CConvexShape& other, CQuery& q) const;

  // Support in world space under `transform` (null = identity).
  Vec3 WorldSupport(const Vec3& d, const Matrix4* transform) const
  {
    if (!transform)
      return Support(d);
    return TransformPoint(Support(TransformTransposed(d, *transform)), *transform);
  }
};

// Points shared with the owner (base pointer and stride in bytes; not owned) picked by 16-bit indices
// (not owned). Three indices make an obstacle triangle, two the sensor's segment.
class CPolytope : public CConvexShape {
public:
  CPolytope(const void* base, int stride, const uint16_t* indices, int count)
    : m_base(static_cast<const unsigned char*>(base)), m_stride(stride), m_indices(indices), m_count(count) {}

  Vec3 Point(int i) const
  {
    const float* p = reinterpret_cast<const float*>(m_base + static_cast<long>(m_indices[i]) * m_stride);
    return {p[0], p[1], p[2]};
  }
  int Count() const { return m_count; }
  // The first point with the largest dot product wins (a later one must be strictly larger).
  Vec3 Support(const Vec3& d) const override;
  // Triangles answer with their face normal (a - b) x (c - a), rotated by A's transform.
  bool Contact(const CConvexShape& other, CQuery& q) const override;
  // Face normal in the shape's own space, normalised when longer than 0.000001; computed once.
  Vec3 FaceNormal() const;

private:
  const unsigned char* m_base;
  int m_stride;
  const uint16_t* m_indices;
  int m_count;
  mutable bool m_haveNormal = false;
  mutable Vec3 m_normal;
};

// The probe box: x in [-hx, hx], y in [-hy, hy], z in [0, 2 hz], reaching forward from the frame origin.
class CForwardBox : public CConvexShape {
public:
  explicit CForwardBox(const Vec3& half = {5, 5, 5}) : m_half(half) {}
  void SetHalfExtents(const Vec3& half) { m_half = half; }
  const Vec3& HalfExtents() const { return m_half; }
  Vec3 Support(const Vec3& d) const override
  {
    return {d.x >= 0 ? m_half.x : -m_half.x, d.y >= 0 ? m_half.y : -m_half.y, d.z >= 0 ? 2.0f * m_half.z : 0.0f};
  }

private:
  Vec3 m_half;
};

// A box centred on its origin (the food pellet); a sign of 0 counts as positive.
class CCentredBox : public CConvexShape {
public:
  explicit CCentredBox(const Vec3& half) : m_half(half) {}
  const Vec3& HalfExtents() const { return m_half; }
  Vec3 Support(const Vec3& d) const override
  {
    return {d.x >= 0 ? m_half.x : -m_half.x, d.y >= 0 ? m_half.y : -m_half.y, d.z >= 0 ? m_half.z : -m_half.z};
  }

private:
  Vec3 m_half;
};

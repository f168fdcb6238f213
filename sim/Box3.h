#pragma once
// Axis-aligned box as centre and half-extents (the form the bounding-box tree keeps).
#include "sim/Matrix4.h"

struct CBox3 {
  Vec3 centre;
  Vec3 half;

  static CBox3 FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  Vec3 Min() const { return centre - half; }
  Vec3 Max() const { return centre + half; }
};

// Boxes overlap unless on some axis |centre difference| > sum of half-extents (touching counts).
inline bool Overlap(const CBox3& a, const CBox3& b)
{
  for (int i = 0; i < 3; ++i) {
    const float d = a.centre[i] - b.centre[i];
    if ((d < 0 ? -d : d) > a.half[i] + b.half[i])
      return false;
  }
  return true;
}

// The box taken through an affine transform, as an oriented box enclosed again axis-aligned.
inline CBox3 TransformBox(const CBox3& b, const Matrix4& m)
{
  return {TransformPoint(b.centre, m), TransformVector(b.half, AbsRotation(m))};
}

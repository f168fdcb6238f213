#pragma once
// 4 x 4 floats in row-vector convention: a point p maps to p * M. For frames the rows are side, up,
// forward and position, with the fourth column (0, 0, 0, 1).
#include "sim/Vec3.h"

struct Matrix4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4 Identity() { return {}; }
  // Rows side, up, forward, position.
  static Matrix4 FromRows(const Vec3& side, const Vec3& up, const Vec3& forward, const Vec3& position);
  static Matrix4 Translation(const Vec3& t);
  static Matrix4 Scaling(float s);
  static Matrix4 RotationY(float angle);
  // Rotation of `angle` radians about a unit axis (right-handed sense for row vectors, as the
  // Direct3D helpers use).
  static Matrix4 RotationAxis(const Vec3& axis, float angle);

  Vec3 Row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
  void SetRow(int i, const Vec3& v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; }
  Vec3 Side() const { return Row(0); }
  Vec3 Up() const { return Row(1); }
  Vec3 Forward() const { return Row(2); }
  Vec3 Position() const { return Row(3); }
};

// a * b: first a, then b (row vectors).
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
// p * M with w = 1 (the translation applies; no projective divide).
Vec3 TransformPoint(const Vec3& p, const Matrix4& m);
// v * M without the translation.
Vec3 TransformVector(const Vec3& v, const Matrix4& m);
// M * v: v dotted with each of the first three rows, which maps a world direction into the local
// space of a frame for support mappings (max of d . (p R) = max of (R d) . p).
Vec3 TransformTransposed(const Vec3& v, const Matrix4& m);
// General inverse; false (and identity) when the matrix is singular.
bool Inverse(const Matrix4& m, Matrix4* out);
// The upper 3 x 3 with every element made non-negative (for transformed box extents).
Matrix4 AbsRotation(const Matrix4& m);

/*
 * Builds and applies 4x4 transforms for row vectors: points multiply from the left and the
 * translation sits in row 3. The builders write only the entries they need, so they rely on a
 * default Matrix4 being the identity. The point and vector transforms ignore column 3, so there is
 * no perspective divide.
 */
#include "sim/Matrix4.h"

#include <cmath>

Matrix4 Matrix4::FromRows(const Vec3& side, const Vec3& up, const Vec3& forward, const Vec3& position)
{
  Matrix4 r;
  r.SetRow(0, side);
  r.SetRow(1, up);
  r.SetRow(2, forward);
  r.SetRow(3, position);
  return r;
}

Matrix4 Matrix4::Translation(const Vec3& t)
{
  Matrix4 r;
  r.SetRow(3, t);
  return r;
}

Matrix4 Matrix4::Scaling(float s)
{
  Matrix4 r;
  r.m[0][0] = r.m[1][1] = r.m[2][2] = s;
  return r;
}

Matrix4 Matrix4::RotationY(float angle)
{
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix4 r;
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

// The axis must have unit length, or the result is not a pure rotation. With the axis (0, 1, 0) it
// equals RotationY.
Matrix4 Matrix4::RotationAxis(const Vec3& a, float angle)
{
  // Rodrigues' formula written for row vectors (the transpose of the column-vector matrix).
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  Matrix4 r;
  r.m[0][0] = t * a.x * a.x + c;
  r.m[0][1] = t * a.x * a.y + s * a.z;
  r.m[0][2] = t * a.x * a.z - s * a.y;
  r.m[1][0] = t * a.x * a.y - s * a.z;
  r.m[1][1] = t * a.y * a.y + c;
  r.m[1][2] = t * a.y * a.z + s * a.x;
  r.m[2][0] = t * a.x * a.z + s * a.y;
  r.m[2][1] = t * a.y * a.z - s * a.x;
  r.m[2][2] = t * a.z * a.z + c;
  return r;
}

// The left factor applies first: Scaling(2) * Translation((1, 0, 0)) takes x = 3 to 7, the reverse
// order to 8.
Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

Vec3 TransformPoint(const Vec3& p, const Matrix4& m)
{
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

Vec3 TransformVector(const Vec3& v, const Matrix4& m)
{
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// Undoes TransformVector only for a pure rotation. A uniform scale s is applied again rather than
// removed, so at 0.1 a round trip returns 0.01 of the vector.
Vec3 TransformTransposed(const Vec3& v, const Matrix4& m)
{
  return {Dot(v, m.Row(0)), Dot(v, m.Row(1)), Dot(v, m.Row(2))};
}

bool Inverse(const Matrix4& src, Matrix4* out)
{
  // Gauss-Jordan elimination with partial pivoting on [M | I].
  float a[4][8];
  // src is copied before out is written, so both may be the same matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = src.m[i][j];
      a[i][j + 4] = (i == j) ? 1.0f : 0.0f;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
        pivot = r;
    // The limit is absolute, not relative to the matrix's size: a uniform scale of 1e-13 counts as
    // singular.
    if (std::fabs(a[pivot][col]) < 1e-12f) {
      *out = Matrix4::Identity();
      return false;
    }
    if (pivot != col)
      for (int j = 0; j < 8; ++j) {
        const float t = a[col][j];
        a[col][j] = a[pivot][j];
        a[pivot][j] = t;
      }
    const float inv = 1.0f / a[col][col];
    for (int j = 0; j < 8; ++j)
      a[col][j] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0.0f)
        continue;
      // Saved because the loop clears a[r][col] when j reaches col, and later columns still need
      // the factor.
      const float f = a[r][col];
      for (int j = 0; j < 8; ++j)
        a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out->m[i][j] = a[i][j + 4];
  return true;
}

// Transforming a box's half extents by this gives the half extents of its axis-aligned bounds: a
// unit half cube turned 45 degrees about y reaches 1.414 along x.
Matrix4 AbsRotation(const Matrix4& m)
{
  Matrix4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = std::fabs(m.m[i][j]);
  return r;
}

/*
 * Checks the vector and matrix helpers, comparing results component by component within a small
 * tolerance. Points are row vectors on the left of a matrix, so the left factor of a product acts
 * first; the composition, inverse and transpose cases rest on that order.
 */
#include <gtest/gtest.h>

#include "sim/Matrix4.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f)
{
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Vec3, CrossFollowsRightHandRule)
{
  ExpectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  ExpectNear(Cross({0, 1, 0}, {0, 0, 1}), {1, 0, 0});
  // side = up x forward gives +x for the default frame.
  ExpectNear(Cross({0, 1, 0}, {0, 0, 1}), Matrix4::Identity().Side());
}

TEST(Vec3, NormalisedAboveKeepsShortVectors)
{
  // Length 5 exceeds the 0.1 threshold, so each component is divided by 5.
  ExpectNear(NormalisedAbove({3, 0, 4}, 0.1f), {0.6f, 0, 0.8f});
  ExpectNear(NormalisedAbove({0.05f, 0, 0}, 0.1f), {0.05f, 0, 0});
  ExpectNear(NormalisedAbove({0, 0, 0}, 0.000001f), {0, 0, 0});
}

TEST(Matrix4, RowVectorConventionTranslatesLast)
{
  const Matrix4 m = Matrix4::RotationY(1.5707964f) * Matrix4::Translation({10, 0, 0});
  // (0,0,1) rotated a quarter turn about y lands on +x (Direct3D's RotationY), then moves by 10.
  ExpectNear(TransformPoint({0, 0, 1}, m), {11, 0, 0});
  // A direction takes the rotation but not the translation, so the 10 is absent.
  ExpectNear(TransformVector({0, 0, 1}, m), {1, 0, 0});
}

TEST(Matrix4, RotationAxisMatchesRotationY)
{
  const Matrix4 a = Matrix4::RotationAxis({0, 1, 0}, 0.7f), b = Matrix4::RotationY(0.7f);
  for (int i = 0; i < 3; ++i)
    ExpectNear(a.Row(i), b.Row(i));
}

TEST(Matrix4, InverseUndoesAffineTransforms)
{
  const Matrix4 m = Matrix4::Scaling(0.1f) * Matrix4::RotationAxis(NormalisedAbove({1, 2, 3}, 0), 0.9f) *
                    Matrix4::Translation({4, -5, 6});
  Matrix4 inv;
  ASSERT_TRUE(Inverse(m, &inv));
  const Vec3 p{1.5f, -2, 7};
  // The inverse scales by 10 to undo the 0.1, magnifying earlier rounding error, hence the looser
  // tolerance.
  ExpectNear(TransformPoint(TransformPoint(p, m), inv), p, 1e-4f);
  Matrix4 zero;
  // A default Matrix4 is the identity; clearing this diagonal leaves a zero 3x3 part, which has no
  // inverse.
  zero.m[0][0] = zero.m[1][1] = zero.m[2][2] = 0;
  EXPECT_FALSE(Inverse(zero, &inv));
}

TEST(Matrix4, TransposedMapsWorldDirectionsToLocal)
{
  const Matrix4 r = Matrix4::RotationAxis(NormalisedAbove({0, 1, 1}, 0), 0.5f);
  const Vec3 d{0.3f, -0.2f, 0.9f};
  // d . (p R) == (R d) . p for any p.
  const Vec3 p{1, 2, 3};
  EXPECT_NEAR(Dot(d, TransformVector(p, r)), Dot(TransformTransposed(d, r), p), 1e-5f);
}

}  // namespace

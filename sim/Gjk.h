#pragma once
// GJK (Gilbert, Johnson and Keerthi) on support mappings, with Johnson's sub-algorithm for the point of
// a simplex of up to four points nearest the origin. Follows van den Bergen, "A fast and robust GJK
// implementation for collision detection of convex objects" (1999). Shapes are placed in world space
// by their transforms (null = identity); v is the separating vector, kept between queries.
#include "sim/ConvexShape.h"

constexpr int GJK_INTERSECT_ITERATIONS = 100;
constexpr int GJK_CLOSEST_ITERATIONS = 10000;
// A subset of the simplex is accepted only when each of its own determinants exceeds this, relative to
// the simplex's size (see Gjk.cpp).
constexpr float GJK_DETERMINANT_EPSILON = 0.005f;
constexpr float GJK_RELATIVE_DETERMINANT_EPSILON = 1e-6f;
constexpr float GJK_ZERO_DISTANCE_SQ = 1e-10f;
constexpr float GJK_RELATIVE_ERROR = 0.001f;

// True when the shapes overlap (touching counts). Degenerate simplices give false; running out of
// iterations gives true.
bool GjkIntersect(const CConvexShape& a, const Matrix4* ta, const CConvexShape& b, const Matrix4* tb, Vec3& v);
// As GjkIntersect with up to 10000 iterations; on success *pa and *pb are a common point of both.
bool GjkCommonPoint(const CConvexShape& a, const Matrix4* ta, const CConvexShape& b, const Matrix4* tb, Vec3& v,
                    Vec3* pa, Vec3* pb);
// Closest points of two shapes (relative error 0.001); both equal a common point when they overlap.
// False only when the sub-algorithm fails before any point is found.
bool GjkClosestPoints(const CConvexShape& a, const Matrix4* ta, const CConvexShape& b, const Matrix4* tb,
                      Vec3& v, Vec3* pa, Vec3* pb);

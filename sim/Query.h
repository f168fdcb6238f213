#pragma once
// The record one collision query carries through the shapes.
#include "sim/Matrix4.h"

class CConvexShape;

enum class QueryKind {
  Intersect,      // yes or no (pellets against obstacles)
  CommonPoint,    // yes or no with a point on each shape (sensor floor and wall rays)
  ContactPair,    // yes or no, recording the two convex shapes that met
  ContactNormal,  // the normal (and point) of the pair that met
};

struct CQuery {
  QueryKind kind = QueryKind::Intersect;
  const Matrix4* transformA = nullptr;  // not owned; null = identity
  const Matrix4* transformB = nullptr;
  Vec3* separating = nullptr;           // the collider's stored separating vector (not owned)
  Vec3 pointA, pointB;                  // witness points, world space
  Vec3 normal;
  const CConvexShape* metA = nullptr;   // the pair that met (contact pair kind)
  const CConvexShape* metB = nullptr;
};

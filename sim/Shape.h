#pragma once
// Collision shapes. Every shape carries a type id; a pair is always run by the shape with the lower id
// (a mesh against a convex shape is run by the mesh).
#include "sim/Box3.h"

struct CQuery;
class CConvexShape;

enum ShapeType { SHAPE_MESH = 1, SHAPE_CONVEX = 2 };

class CShape {
public:
  virtual ~CShape() = default;
  virtual int Type() const = 0;
  // World box of the shape under `transform` (null = identity).
  virtual CBox3 Bounds(const Matrix4* transform) const = 0;
  // Runs the query of kind q.kind with this shape as A and `other` as B.
  virtual bool Test(const CConvexShape& other, CQuery& q) const = 0;
};

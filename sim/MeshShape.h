#pragma once
// A triangle mesh as a collision shape: the triangles (indexed polytopes over a shared position array)
// and a bounding-box tree over them, so that a query runs GJK only on triangles near the other shape.
#include <cstdint>
#include <vector>

#include "sim/ConvexShape.h"

// One node of the tree. A leaf (triangle >= 0) holds the box of its triangle; an inner node the union
// box of its leaves and two children (indices into the node array).
struct CBoxTreeNode {
  CBox3 box;
  int triangle = -1;
  int first = -1;
  int second = -1;
};

class CMeshShape : public CShape {
public:
  // `positions` (12-byte stride) and `indices` stay owned by the caller and must outlive the shape;
  // one triangle per three consecutive indices.
  CMeshShape(const Vec3* positions, const uint16_t* indices, int triangleCount);

  int Type() const override { return SHAPE_MESH; }
  // The root box under the transform, as an oriented box enclosed axis-aligned.
  CBox3 Bounds(const Matrix4* transform) const override;
  // Walks the tree against the other shape's box in mesh space; the first triangle that passes the
  // query ends the walk (second part before first part).
  bool Test(const CConvexShape& other, CQuery& q) const override;

  int TriangleCount() const { return static_cast<int>(m_triangles.size()); }
  const CPolytope& Triangle(int i) const { return m_triangles[i]; }
  const std::vector<CBoxTreeNode>& Nodes() const { return m_nodes; }
  int Root() const { return m_root; }

private:
  int Build(std::vector<int>& leaves, int begin, int end);
  bool Walk(int node, const CBox3& box, const CConvexShape& other, CQuery& q) const;

  std::vector<CPolytope> m_triangles;
  std::vector<CBoxTreeNode> m_nodes;  // the leaves first (node i is triangle i), then inner nodes
  int m_root = -1;
};

// The split rule of the tree build over leaves[begin, end): the axis of the largest half-extent of
// `box` (x wins ties with y, x or y wins ties with z); leaves whose box centre on that axis is at or
// beyond the box centre go to the end (swapped with the last unprocessed leaf). Returns the split
// point; when one side would be empty, begin + half the count in the current order.
int SplitLeaves(const std::vector<CBoxTreeNode>& nodes, std::vector<int>& leaves, int begin, int end,
                const CBox3& box);

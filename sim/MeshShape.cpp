/*
 * Builds a binary box tree over a mesh's triangles and uses it to limit collision tests to
 * triangles near another shape. The constructor makes one leaf per triangle, then Build splits the
 * leaf list recursively and joins the halves under inner nodes. Test brings the other shape's box
 * into mesh space once, and Walk descends from the root through overlapping nodes until a triangle
 * passes.
 */
#include "sim/MeshShape.h"

#include <algorithm>

#include "sim/Query.h"

namespace {

CBox3 UnionBox(const std::vector<CBoxTreeNode>& nodes, const std::vector<int>& leaves, int begin, int end)
{
  Vec3 lo = nodes[leaves[begin]].box.Min(), hi = nodes[leaves[begin]].box.Max();
  for (int i = begin + 1; i < end; ++i) {
    const Vec3 a = nodes[leaves[i]].box.Min(), b = nodes[leaves[i]].box.Max();
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], a[k]);
      hi[k] = std::max(hi[k], b[k]);
    }
  }
  return CBox3::FromMinMax(lo, hi);
}

}  // namespace

// Both sides must be non-empty for Build's recursion to end, hence the halving fallback: if both
// of two leaves go to the far side, split is left at begin and becomes begin + 1.
int SplitLeaves(const std::vector<CBoxTreeNode>& nodes, std::vector<int>& leaves, int begin, int end,
                const CBox3& box)
{
  int axis = 0;
  if (box.half.y > box.half.x)
    axis = 1;
  if (box.half.z > box.half[axis])
    axis = 2;
  int split = begin, last = end;
  while (split < last) {
    // The leaf swapped in has not been tested yet, so split stays put for the next pass.
    if (nodes[leaves[split]].box.centre[axis] >= box.centre[axis])
      std::swap(leaves[split], leaves[--last]);
    else
      ++split;
  }
  if (split == begin || split == end)
    split = begin + (end - begin) / 2;
  return split;
}

CMeshShape::CMeshShape(const Vec3* positions, const uint16_t* indices, int triangleCount)
{
  m_triangles.reserve(triangleCount);
  // n leaves need n - 1 inner nodes, so 4 triangles give 7 nodes; zero is handled apart because -1
  // would turn into a huge unsigned size.
  m_nodes.reserve(triangleCount > 0 ? 2 * triangleCount - 1 : 0);
  for (int t = 0; t < triangleCount; ++t) {
    m_triangles.emplace_back(positions, static_cast<int>(sizeof(Vec3)), indices + 3 * t, 3);
    const CPolytope& tri = m_triangles.back();
    Vec3 lo = tri.Point(0), hi = lo;
    for (int k = 1; k < 3; ++k) {
      const Vec3 p = tri.Point(k);
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], p[a]);
        hi[a] = std::max(hi[a], p[a]);
      }
    }
    CBoxTreeNode leaf;
    leaf.box = CBox3::FromMinMax(lo, hi);
    leaf.triangle = t;
    m_nodes.push_back(leaf);
  }
  if (triangleCount == 0)
    return;
  std::vector<int> leaves(triangleCount);
  for (int t = 0; t < triangleCount; ++t)
    leaves[t] = t;
  m_root = Build(leaves, 0, triangleCount);
}

int CMeshShape::Build(std::vector<int>& leaves, int begin, int end)
{
  if (end - begin == 1)
    return leaves[begin];
  CBoxTreeNode node;
  node.box = UnionBox(m_nodes, leaves, begin, end);
  const int split = SplitLeaves(m_nodes, leaves, begin, end, node.box);
  node.first = Build(leaves, begin, split);
  node.second = Build(leaves, split, end);
  // Pushed after both children, so the root is the last node of the array.
  m_nodes.push_back(node);
  return static_cast<int>(m_nodes.size()) - 1;
}

CBox3 CMeshShape::Bounds(const Matrix4* transform) const
{
  if (m_root < 0)
    return {};
  const CBox3& box = m_nodes[m_root].box;
  return transform ? TransformBox(box, *transform) : box;
}

bool CMeshShape::Test(const CConvexShape& other, CQuery& q) const
{
  if (m_root < 0)
    return false;
  // The other shape's box in mesh space: its transform relative to the mesh (identity for meshes
  // without a transform, as obstacles are).
  CBox3 box;
  if (q.transformA) {
    Matrix4 inverse;
    if (!Inverse(*q.transformA, &inverse))
      return false;
    // Row vectors apply the left matrix first: B takes the shape to world space, then the inverse
    // of A takes it into mesh space.
    const Matrix4 relative = q.transformB ? *q.transformB * inverse : inverse;
    box = other.Bounds(&relative);
  } else {
    box = other.Bounds(q.transformB);
  }
  return Walk(m_root, box, other, q);
}

bool CMeshShape::Walk(int index, const CBox3& box, const CConvexShape& other, CQuery& q) const
{
  const CBoxTreeNode& node = m_nodes[index];
  if (!Overlap(node.box, box))
    return false;
  if (node.triangle >= 0)
    return m_triangles[node.triangle].Test(other, q);
  return Walk(node.second, box, other, q) || Walk(node.first, box, other, q);
}

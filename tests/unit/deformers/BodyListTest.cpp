#include <gtest/gtest.h>

#include <cmath>

#include "mesh/deformers/BodyList.h"
#include "tests/unit/deformers/TestModel.h"

namespace {

// The face order as a pairwise rule: box x from -10 to 10, so max x 10 and band 4; faces with m at most
// 6 are inner (furthest out first), the others outer (nearest first), inner before outer.
struct OrderCase {
  float a, b;
  bool aFirst, bFirst;
};
const OrderCase kOrder[] = {
    {2, 5, false, true},    // both inner: larger m first
    {6, 5, true, false},    // 10 - 6 = 4 is still inner
    {6, 6.5f, true, false}, // inner before outer
    {9, 7, false, true},    // both outer: smaller m first
    {7, 2, false, true},    // outer after inner
    {3, 3, false, false},   // equal values compare equal
    {9, 9, false, false},
};

TEST(BodyFaceOrder, PairwiseRule)
{
  for (const OrderCase& c : kOrder) {
    EXPECT_EQ(FaceComesFirst(c.a, c.b, 10.0f, 4.0f), c.aFirst) << c.a << " vs " << c.b;
    EXPECT_EQ(FaceComesFirst(c.b, c.a, 10.0f, 4.0f), c.bFirst) << c.b << " vs " << c.a;
  }
}

// A body of one triangle per m value, each triangle (m, 0, z), (0, 1, z), (-m / 2, 0, z + 1) so its
// largest |x| is m; the model box is widened to x = -10..10 by two far vertices outside the body.
struct BodyModel {
  TestModel t;
  int body = 0;
  explicit BodyModel(const std::vector<float>& ms)
  {
    t.Material("0000-tex.tga");
    body = t.Material("0000-b.tga");
    const uint32_t l = t.Vertex({-10, 0, 0}), r = t.Vertex({10, 0, 0});
    t.Triangle(0, l, r, l);
    float z = 0;
    for (float m : ms) {
      const uint32_t a = t.Vertex({m, 0, z});
      const uint32_t b = t.Vertex({0, 1, z});
      const uint32_t c = t.Vertex({-m / 2, 0, z + 1});
      t.Triangle(body, a, b, c);
      z += 2;
    }
  }
};

float LargestAbsX(const MeshModelData& m, size_t face)
{
  float v = 0;
  for (int k = 0; k < 3; ++k)
    v = std::max(v, std::fabs(m.mesh.positions[m.mesh.indices[face * 3 + k]].x));
  return v;
}

TEST(BuildBodyList, SortsBodyFacesInnerFurthestFirstThenOuterNearestFirst)
{
  BodyModel b({2, 9, 5, 7, 0, 6, 6.5f});
  MeshModelData m = b.t.Build();
  MeshBox box;
  ASSERT_TRUE(m.BoundingBox(box));
  const std::vector<uint32_t> otherBefore(m.mesh.indices.begin(), m.mesh.indices.begin() + 3);
  BuildBodyList(m, box);
  const AttributeRange& r = m.subsets[1].range;
  std::vector<float> order;
  for (uint32_t f = r.faceStart; f < r.faceStart + r.faceCount; ++f)
    order.push_back(LargestAbsX(m, f));
  EXPECT_EQ(order, (std::vector<float>{6, 5, 2, 0, 6.5f, 7, 9}));
  // Faces move whole (their corners stay together and in their winding) and nothing else moves.
  for (uint32_t f = r.faceStart; f < r.faceStart + r.faceCount; ++f) {
    const uint32_t* v = &m.mesh.indices[f * 3];
    EXPECT_EQ(v[1], v[0] + 1);
    EXPECT_EQ(v[2], v[0] + 2);
  }
  EXPECT_EQ(std::vector<uint32_t>(m.mesh.indices.begin(), m.mesh.indices.begin() + 3), otherBefore);
  EXPECT_TRUE(m.subsets[1].enabled);
}

TEST(BuildBodyList, EqualFacesKeepTheirOrder)
{
  BodyModel b({3, 3, 8, 8});
  MeshModelData m = b.t.Build();
  MeshBox box;
  ASSERT_TRUE(m.BoundingBox(box));
  const std::vector<uint32_t> before = m.mesh.indices;
  BuildBodyList(m, box);
  EXPECT_EQ(m.mesh.indices, before);
}

TEST(BuildBodyList, IsTheSortedDistinctBodyVertices)
{
  TestModel t;
  const int body = t.Material("0000-b.tga"), fin = t.Material("0000-ta.tga");
  const uint32_t a = t.Vertex({0, 0, 0}), b = t.Vertex({1, 0, 0}), c = t.Vertex({0, 1, 0}), d = t.Vertex({1, 1, 0});
  t.Triangle(body, d, b, a);
  t.Triangle(body, a, c, d);  // shares a and d
  t.MarkerOn(fin, a, b, c);
  MeshModelData m = t.Build();
  MeshBox box;
  ASSERT_TRUE(m.BoundingBox(box));
  EXPECT_EQ(BuildBodyList(m, box), (std::vector<uint16_t>{0, 1, 2, 3}));
}

TEST(BuildBodyList, WithoutBodySubsetsIsEmpty)
{
  TestModel t;
  const int fin = t.Material("0000-ta.tga");
  t.Triangle(fin, t.Vertex({0, 0, 0}), t.Vertex({1, 0, 0}), t.Vertex({0, 1, 0}));
  MeshModelData m = t.Build();
  MeshBox box;
  ASSERT_TRUE(m.BoundingBox(box));
  EXPECT_TRUE(BuildBodyList(m, box).empty());
}

// Ranges and indices of a damaged model: nothing outside the data is read or kept.
TEST(BuildBodyList, IgnoresIndicesAndRangesOutsideTheMesh)
{
  BodyModel b({1, 2});
  MeshModelData m = b.t.Build();
  MeshBox box;
  ASSERT_TRUE(m.BoundingBox(box));
  m.mesh.indices[4] = 999;  // second corner of the first body face names no vertex
  std::vector<uint16_t> list = BuildBodyList(m, box);
  EXPECT_EQ(std::count(list.begin(), list.end(), 999), 0);
  EXPECT_EQ(list.size(), 5u);

  MeshModelData bad = b.t.Build();
  bad.subsets[1].range.faceCount = 1000;
  const std::vector<uint32_t> before = bad.mesh.indices;
  EXPECT_TRUE(BuildBodyList(bad, box).empty());
  EXPECT_EQ(bad.mesh.indices, before);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "mesh/MeshBounds.h"
#include "mesh/MeshModelData.h"
#include "mesh/MeshSort.h"
#include "mesh/VertexFormat.h"

namespace {

// Triangle f uses vertices (3f, 3f + 1, 3f + 2) plus an unused vertex at the end.
MeshData Faces(const std::vector<uint32_t>& attributes)
{
  MeshData m;
  for (size_t f = 0; f < attributes.size(); ++f) {
    for (uint32_t k = 0; k < 3; ++k) {
      m.positions.push_back({static_cast<float>(f), static_cast<float>(k), 0});
      m.indices.push_back(static_cast<uint32_t>(3 * f + k));
    }
  }
  m.positions.push_back({99, 99, 99});
  m.uvs.assign(m.positions.size(), Float2{0.5f, 0.5f});
  m.attributes = attributes;
  return m;
}

} // namespace

TEST(FaceSort, MaterialsBecomeContiguousAndOrderIsStable)
{
  MeshData m = Faces({2, 0, 1, 0, 2, 1, 0});
  std::vector<AttributeRange> table = OptimizeMesh(m);
  EXPECT_EQ(m.positions.size(), 21u); // the unused vertex is gone
  EXPECT_EQ(m.uvs.size(), 21u);
  EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 0, 0, 1, 1, 2, 2}));
  // Stable: within a material the faces keep their file order (identified by their first x).
  std::vector<float> order;
  for (size_t f = 0; f < m.FaceCount(); ++f)
    order.push_back(m.positions[m.indices[3 * f]].x);
  EXPECT_EQ(order, (std::vector<float>{1, 3, 6, 2, 5, 0, 4}));
  ASSERT_EQ(table.size(), 3u);
  struct Expected
  {
    uint32_t attribute, faceStart, faceCount;
  } expected[] = {{0, 0, 3}, {1, 3, 2}, {2, 5, 2}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table[i].attribute, expected[i].attribute);
    EXPECT_EQ(table[i].faceStart, expected[i].faceStart);
    EXPECT_EQ(table[i].faceCount, expected[i].faceCount);
  }
  // Material 1 uses faces 2 and 5 of the file: vertices 6..8 and 15..17.
  EXPECT_EQ(table[1].vertexStart, 6u);
  EXPECT_EQ(table[1].vertexCount, 12u);
}

TEST(FaceSort, MissingMaterialsLeaveGapsInTheTable)
{
  MeshData m = Faces({3, 3, 1});
  std::vector<AttributeRange> table = OptimizeMesh(m);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].attribute, 1u);
  EXPECT_EQ(table[1].attribute, 3u);
  EXPECT_EQ(table[1].faceCount, 2u);
}

TEST(FindSubsets, ExactAndSubstringRules)
{
  MeshModelData model;
  model.textureNames = {"0000-b.bmp", "0000-mo1.bmp", "", "0000-mo2.bmp", "0001-mo1.bmp", "0000-si.bmp"};
  // Subsets by attribute; material 1 has two ranges, material 4 one.
  for (uint32_t a : {0u, 1u, 3u, 1u, 4u, 5u}) {
    CMeshSubset s;
    s.range.attribute = a;
    model.subsets.push_back(s);
  }
  struct Case
  {
    const char* name;
    bool exact;
    std::vector<size_t> expected;
  } cases[] = {
      {"-mo1", false, {1, 3}},          // the first material containing it; 0001-mo1.bmp is not found
      {"0001-mo1.bmp", true, {4}},
      {"0000-mo1.bmp", true, {1, 3}},
      {"-mo1", true, {}},               // exact needs the whole name
      {"-mo", false, {1, 3}},
      {"-mo2", false, {2}},
      {"-b", false, {0}},
      {"0000-B.BMP", true, {}},         // names are compared as stored (lower-case)
      {"-ta", false, {}},
      {"", true, {}},                   // material 2 has no texture, but no subset uses it
      {"", false, {0}},                 // every name contains the empty string: the first material
  };
  for (const Case& c : cases)
    EXPECT_EQ(model.FindSubsets(c.name, c.exact), c.expected) << c.name << " exact " << c.exact;
}

TEST(MeshBounds, BoxAndRadius)
{
  std::vector<Float3> points = {{-1, 0, 0}, {3, 2, 0}, {1, -2, 4}, {1, 0, 0}};
  MeshBox box;
  ASSERT_TRUE(ComputeBoundingBox(points, box));
  EXPECT_FLOAT_EQ(box.min.x, -1);
  EXPECT_FLOAT_EQ(box.min.y, -2);
  EXPECT_FLOAT_EQ(box.min.z, 0);
  EXPECT_FLOAT_EQ(box.max.x, 3);
  EXPECT_FLOAT_EQ(box.max.y, 2);
  EXPECT_FLOAT_EQ(box.max.z, 4);
  Float3 centre;
  // Centre is the mean (1, 0, 1); the farthest point is (1, -2, 4) at sqrt(13).
  EXPECT_FLOAT_EQ(ComputeBoundingRadius(points, &centre), std::sqrt(13.0f));
  EXPECT_FLOAT_EQ(centre.x, 1);
  EXPECT_FLOAT_EQ(centre.z, 1);
  EXPECT_FALSE(ComputeBoundingBox({}, box));
  EXPECT_EQ(ComputeBoundingRadius({}), -1.0f);
}

TEST(VertexFormat, StridesAndOffsets)
{
  struct Case
  {
    uint32_t fvf, stride, texCount;
  } cases[] = {
      {0x112, 32, 1}, {0x102, 20, 1}, {0x002, 12, 0}, {0x312, 48, 3}, {0x212, 40, 2}, {0x142, 24, 1},
      {0x004, 16, 0}, {0x00C, 28, 0}, {0x10112, 36, 1}, // first set of three floats
      {0x000, 0, 0},  {0x110, 0, 1},                   // no position
      {0x912, 0, 9},                                   // nine sets
      {0x1000, 0, 0}, {0x8112, 0, 1},                  // unknown bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FvfStride(c.fvf), c.stride) << std::hex << c.fvf;
    EXPECT_EQ(FvfTexCount(c.fvf), c.texCount) << std::hex << c.fvf;
  }
  EXPECT_EQ(FvfNormalOffset(0x312), 12u);
  EXPECT_EQ(FvfTexOffset(0x312, 0), 24u);
  EXPECT_EQ(FvfTexOffset(0x312, 2), 40u);
}

TEST(VertexFormat, PackAndDetailCoordinates)
{
  MeshData m;
  m.positions = {{1, 2, 3}, {4, 5, 6}};
  m.normals = {{0, 1, 0}, {0, 0, 1}};
  m.uvs = {{0.5f, 0.25f}, {1, 0}};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PackVertices(m, Fvf::RenderMesh, bytes));
  ASSERT_EQ(bytes.size(), 96u);
  FillDetailCoordinates(bytes, Fvf::RenderMesh, 0.1f, 0.2f);
  float v[12];
  std::memcpy(v, bytes.data(), 48);
  EXPECT_FLOAT_EQ(v[0], 1);
  EXPECT_FLOAT_EQ(v[4], 1);                   // normal y
  EXPECT_FLOAT_EQ(v[6], 0.5f);                // pair 0
  EXPECT_FLOAT_EQ(v[8], 0.5f * 0.45f + 0.1f); // pair 1
  EXPECT_FLOAT_EQ(v[9], 0.25f * 0.45f + 0.2f);
  EXPECT_FLOAT_EQ(v[10], 0);                  // pair 2 untouched
  std::memcpy(v, bytes.data() + 48, 48);
  EXPECT_FLOAT_EQ(v[8], 0.45f + 0.1f);

  std::vector<uint8_t> source;
  ASSERT_TRUE(PackVertices(m, Fvf::SourceMesh, source));
  ASSERT_EQ(source.size(), 64u);
  auto before = source;
  FillDetailCoordinates(source, Fvf::SourceMesh, 0.1f, 0.2f); // one pair only: nothing to fill
  EXPECT_EQ(source, before);
  EXPECT_FALSE(PackVertices(m, 0x004, bytes));
}

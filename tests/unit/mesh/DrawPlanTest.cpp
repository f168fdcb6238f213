/*
 * Checks the lists of draw calls planned for two kinds of mesh, without drawing anything.
 * PlanModelDraw works on a MeshModelData that the helpers here build by hand, and orders opaque
 * subsets before translucent ones. PlanTankNodeDraw works on a node that ReadTankMesh has parsed
 * from bytes written with the m8 helpers. In both, a call names its subset by its position in the
 * mesh, so the tests can look up what each call was made from.
 */
#include <gtest/gtest.h>

#include "mesh/DrawPlan.h"
#include "tests/unit/mesh/TankFixture.h"

namespace {

// One subset per given (material, alpha, enabled), in that order; material i gets alpha[i].
MeshModelData Model(const std::vector<float>& alpha, const std::vector<std::pair<uint32_t, bool>>& subsets)
{
  MeshModelData model;
  for (float a : alpha) {
    MeshMaterial m;
    m.diffuse[3] = a;
    model.mesh.materials.push_back(m);
    // One name per material, so both lists can be indexed by the same material number.
    model.textureNames.push_back("");
  }
  // The subsets leave their own vertex range unset; the calls are expected to report these ten
  // vertices.
  model.mesh.positions.assign(10, Float3{0, 0, 0});
  uint32_t face = 0;
  for (auto [material, enabled] : subsets) {
    CMeshSubset s;
    s.enabled = enabled;
    s.range.attribute = material;
    // Subsets lie one after another, two faces each, so the third starts at face 4.
    s.range.faceStart = face;
    s.range.faceCount = 2;
    face += 2;
    model.subsets.push_back(s);
  }
  return model;
}

struct Expected
{
  size_t subset;
  bool translucent;
};

void ExpectCalls(const std::vector<MeshDrawCall>& calls, const std::vector<Expected>& expected)
{
  // A wrong count leaves this helper before the loop can read past the end of expected; the
  // calling test still goes on.
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].subset, expected[i].subset) << i;
    EXPECT_EQ(calls[i].translucent, expected[i].translucent) << i;
  }
}

} // namespace

// The enabled flag holds back opaque subsets but not translucent ones. Without materials alpha is
// ignored, so a subset of alpha 0.5 is planned as opaque. In the last case subset 1 uses material
// 2: its alpha must be looked up by material number, as taking material 1 would make it opaque.
TEST(ModelDraw, OpaqueAndTranslucentPasses)
{
  struct Case
  {
    const char* what;
    std::vector<float> alpha;
    std::vector<std::pair<uint32_t, bool>> subsets;
    bool withMaterials;
    std::vector<Expected> calls;
  } cases[] = {
      {"alpha 1 is drawn once, opaque", {1.0f}, {{0, true}}, true, {{0, false}}},
      {"alpha 0.5 is drawn once, translucent", {0.5f}, {{0, true}}, true, {{0, true}}},
      {"a disabled translucent subset is still drawn", {0.5f}, {{0, false}}, true, {{0, true}}},
      {"a disabled opaque subset is not drawn", {1.0f}, {{0, false}}, true, {}},
      {"opaque first, then translucent, each in subset order",
       {0.25f, 1.0f, 0.5f},
       {{0, true}, {1, true}, {2, true}},
       true,
       {{1, false}, {0, true}, {2, true}}},
      {"without materials every enabled subset once", {0.5f, 1.0f}, {{0, true}, {1, false}}, false, {{0, false}}},
      {"a material without faces does not shift the translucent pass",
       {1.0f, 1.0f, 0.5f},
       {{0, true}, {2, true}},
       true,
       {{0, false}, {1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshModelData model = Model(c.alpha, c.subsets);
    auto calls = PlanModelDraw(model, c.withMaterials);
    ExpectCalls(calls, c.calls);
    for (const MeshDrawCall& call : calls) {
      EXPECT_EQ(call.material, model.subsets[call.subset].range.attribute);
      // Ranges count faces and calls count indices, so a subset starting at face 2 starts at index
      // 6.
      EXPECT_EQ(call.startIndex, model.subsets[call.subset].range.faceStart * 3);
      EXPECT_EQ(call.primitiveCount, 2u);
      EXPECT_EQ(call.vertexCount, 10u);
    }
  }
}

TEST(TankNodeDraw, SubsetJWithMaterialJ)
{
  m8::Writer w;
  m8::Header(w, 0x000B, "back");
  m8::Geometry(w, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
  // The second number of a subset counts indices, not faces: 3 is where the second triangle, 0, 2,
  // 3, begins.
  m8::Subsets(w, {{0, 0, 1, 0, 3}, {1, 3, 1, 0, 4}});
  w.U32(3); // a third material has no subset and is not drawn
  m8::Material(w, 1, 1, 3, 0, 0, 0, 0);
  m8::Material(w, 1, 1, 3, 0, 0, 0, 0xFFFF0000u);
  m8::Material(w, 1, 1, 3, 1, 5, 6, 0);
  w.U8(0);
  w.U8(0);
  w.U8(0);
  CTankMesh mesh;
  const char* reason = "";
  ASSERT_TRUE(ReadTankMesh(w.b.data(), w.b.size(), mesh, &reason)) << reason;
  auto calls = PlanTankNodeDraw(*mesh.Root());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].blended);
  EXPECT_TRUE(calls[1].blended); // colour key
  EXPECT_EQ(calls[1].startIndex, 3u);
  EXPECT_EQ(calls[1].primitiveCount, 1u);
  EXPECT_EQ(calls[1].minIndex, 0u);
  EXPECT_EQ(calls[1].vertexCount, 4u);
}

// Stored subset ranges that disagree with their faces still plan draws the device accepts: a subset
// without faces is left out, and a vertex range that misses the faces' vertices is widened to them.
TEST(TankNodeDraw, RangesThatDisagreeWithTheFaces)
{
  m8::Writer w;
  m8::Header(w, 0x000B, "back");
  m8::Geometry(w, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
  // Subset 0 has no faces; subset 1 claims vertices 3..3 but its face uses 0, 2 and 3.
  m8::Subsets(w, {{0, 0, 0, 0, 3}, {1, 3, 1, 3, 1}});
  w.U32(2);
  m8::Material(w, 1, 1, 3, 0, 0, 0, 0);
  m8::Material(w, 1, 1, 3, 0, 0, 0, 0);
  w.U8(0);
  w.U8(0);
  w.U8(0);
  CTankMesh mesh;
  const char* reason = "";
  ASSERT_TRUE(ReadTankMesh(w.b.data(), w.b.size(), mesh, &reason)) << reason;
  auto calls = PlanTankNodeDraw(*mesh.Root());
  ASSERT_EQ(calls.size(), 1u);
  // The empty subset is dropped, but the one that is left keeps its number from the file and with
  // it its material.
  EXPECT_EQ(calls[0].subset, 1u);
  // The face uses vertices 0 to 3 at its extremes, so the range must start at 0 and span 3 - 0 + 1
  // = 4, even though vertex 1 is not used.
  EXPECT_EQ(calls[0].minIndex, 0u);
  EXPECT_EQ(calls[0].vertexCount, 4u);
}

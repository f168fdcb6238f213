#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>

#include "mesh/deformers/PartDeformerSet.h"
#include "platform/Random.h"
#include "tests/unit/deformers/ShippedModels.h"

namespace {

const char* const kMarkers[] = {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo1", "-mo2"};

class ShippedDeformers : public ::testing::TestWithParam<size_t> {
protected:
  const ShippedModel& Shipped() const { return ShippedModels()[GetParam()]; }
};

TEST(ShippedDeformersAll, EverySpeciesLoads)
{
  EXPECT_EQ(ShippedModels().size(), ShippedSpecies().size());
}

TEST_P(ShippedDeformers, SetupFindsEveryPartAndHidesOnlyMarkers)
{
  MeshModelData m = Shipped().model;
  CPartDeformerSet set;
  set.Setup(m);
  SCOPED_TRACE(Shipped().name);
  EXPECT_GT(set.BodyList().size(), 100u);
  for (int i = 0; i < CPartDeformerSet::COUNT; ++i) {
    const CPartDeformer& d = set.At(i);
    EXPECT_GT(d.RecordCount(), 0u) << d.Fragment();
    // Every marker vertex lies on at least one body vertex.
    std::set<Float3, bool (*)(const Float3&, const Float3&)> rests(
        [](const Float3& a, const Float3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    if (i == 7) {
      for (const CMouthRecord& r : set.mouth.MouthRecords())
        rests.insert(r.closed);
      EXPECT_EQ(set.mouth.Indices().size(), set.mouth.OpenIndices().size());
    } else {
      for (const CPartRecord& r : d.Records())
        rests.insert(r.rest);
    }
    for (uint16_t v : d.Indices())
      EXPECT_EQ(rests.count(m.mesh.positions[v]), 1u) << d.Fragment() << " marker vertex " << v;
  }
  for (const CMeshSubset& s : m.subsets) {
    const std::string& name = m.textureNames[s.range.attribute];
    bool marker = false;
    for (const char* f : kMarkers)
      marker = marker || name.find(f) != std::string::npos;
    EXPECT_EQ(s.enabled, !marker) << name;
  }
  // No record moves a marker vertex: they all name body vertices.
  const std::vector<uint16_t>& body = set.BodyList();
  for (int i = 0; i < 7; ++i)
    for (const CPartRecord& r : set.At(i).Records())
      EXPECT_TRUE(std::binary_search(body.begin(), body.end(), r.index));
}

// A minute and a half of seeded steps at uneven rates: every vertex stays finite and near its rest
// position, vertices outside the parts never move, and the wave parts end exactly at rest + motion.
TEST_P(ShippedDeformers, LongRunStaysNearRest)
{
  MeshModelData m = Shipped().model;
  CPartDeformerSet set;
  SeedRand(static_cast<uint32_t>(1000 + Shipped().number));
  set.Setup(m);
  MeshBox box;
  ASSERT_TRUE(m.BoundingBox(box));
  const float size = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
  std::vector<bool> moving(m.mesh.positions.size(), false);
  for (int i = 0; i < 7; ++i)
    for (const CPartRecord& r : set.At(i).Records())
      moving[r.index] = true;
  for (const CMouthRecord& r : set.mouth.MouthRecords())
    moving[r.index] = true;

  const std::vector<Float3>& rest = m.mesh.positions;
  std::vector<Float3> p = rest;
  double t = 3.6e5;  // the clock starts at the system time
  float largest = 0;
  for (int f = 0; f < 5400; ++f) {
    const float dt = f % 100 == 0 ? 0.1f : 0.0167f + 0.01f * RandUnit();
    t += dt;
    set.Apply(p, t, dt);
    if (f % 10 != 0)
      continue;
    for (size_t i = 0; i < p.size(); ++i) {
      const float d = std::max({std::fabs(p[i].x - rest[i].x), std::fabs(p[i].y - rest[i].y),
                                std::fabs(p[i].z - rest[i].z)});
      ASSERT_TRUE(std::isfinite(d)) << Shipped().name << " vertex " << i;
      if (!moving[i]) {
        ASSERT_EQ(d, 0.0f) << Shipped().name << " vertex " << i;
      }
      largest = std::max(largest, d);
    }
  }
  EXPECT_LT(largest, 0.2f * size) << Shipped().name;
  EXPECT_GT(largest, 0.001f * size) << Shipped().name;  // the parts do move

  MeshModelData m2 = Shipped().model;
  CPartDeformerSet fresh;
  fresh.Setup(m2);
  std::vector<Float3> q = m2.mesh.positions;
  set.Apply(p, t, 0.02f);
  fresh.Apply(q, t, 0.02f);
  // The sides are the last wave part, so their vertices are theirs alone after the step.
  for (const CPartRecord& r : set.sides.Records()) {
    EXPECT_EQ(p[r.index].x, q[r.index].x);
    EXPECT_EQ(p[r.index].z, q[r.index].z);
  }
}

std::string SpeciesName(const ::testing::TestParamInfo<size_t>& info)
{
  std::string n = std::to_string(ShippedModels()[info.param].number) + "_" + ShippedModels()[info.param].name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedDeformers, ::testing::Range<size_t>(0, ShippedModels().size()), SpeciesName);

}  // namespace

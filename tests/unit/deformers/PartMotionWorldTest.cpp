// The part deformers wired into the fish world through the fish's part motion seam: a seeded run with
// the shipped tank and species moves the part vertices of every fish, keeps them near rest, and leaves
// the other source vertices at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "content/tank/TankPackage.h"
#include "package/VmfPackage.h"
#include "platform/Random.h"
#include "sim/FishWorld.h"
#include "sim/NamePool.h"
#include "sim/content/PartMotion.h"
#include "sim/content/SimContent.h"
#include "tests/unit/deformers/ShippedModels.h"

namespace {

TEST(PartMotionWorld, ShippedFishMoveTheirPartsOnTheirSourceVertices)
{
  double ms = 1000.0;
  // The clock reads ms through a reference, so world time moves only when the step loop adds to
  // ms.
  CSimClock clock([&ms] { return ms; });
  CFishWorld world(clock);
  CNamePool::Instance().Reset();
  SeedRand(4242);
  std::vector<uint8_t> tankBytes;
  std::string error;
  ASSERT_TRUE(content::BuildTankPackage(0, tankBytes, error)) << error;
  CVmfPackage tank;
  ASSERT_TRUE(tank.Open("Tank0000", 1, tankBytes.data(), tankBytes.size()));
  ASSERT_TRUE(LoadTankEnvironment(tank, world));

  struct Species {
    std::shared_ptr<MeshModelData> model;
    std::vector<bool> moving;
  };
  std::vector<Species> species;
  const char* att = "2\n1.0\n1.0\n1.0\n1.0\n1.0\n0.0\n";
  int id = 2000;
  for (size_t i = 0; i < ShippedModels().size() && i < 4; ++i) {
    // A copy, because part setup may switch marker subsets off and ShippedModels() is one static
    // list.
    Species s{std::make_shared<MeshModelData>(ShippedModels()[i].model), {}};
    CPartMotion parts(*s.model);
    s.moving.assign(s.model->mesh.positions.size(), false);
    // Marks every vertex a deformer may move; the mouth keeps its own record type, so it needs a
    // second loop.
    for (int d = 0; d < CPartDeformerSet::COUNT; ++d)
      for (const CPartRecord& r : parts.Set().At(d).Records())
        s.moving[r.index] = true;
    for (const CMouthRecord& r : parts.Set().mouth.MouthRecords())
      s.moving[r.index] = true;
    ASSERT_GT(world.AddSpeciesFromModel(att, std::strlen(att), s.model, ++id, &parts), 0);
    species.push_back(std::move(s));
  }
  // The f / 2 lookup below relies on this count: fish 0 and 1 belong to species 0, fish 2 and 3 to
  // species 1.
  ASSERT_EQ(world.FishList().size(), 2 * species.size());

  std::vector<float> largest(world.FishList().size(), 0.0f);
  for (int step = 0; step < 1200; ++step) {
    // 1200 steps of 1/60 s make 20 simulated seconds; only the pose after the last step is
    // measured.
    ms += 1000.0 / 60;
    world.StepOnce();
  }
  for (size_t f = 0; f < world.FishList().size(); ++f) {
    const Species& s = species[f / 2];  // two fish per species, added in order
    const std::vector<Float3>& rest = s.model->mesh.positions;
    const std::vector<Float3>& src = world.FishList()[f]->SourcePositions();
    ASSERT_EQ(src.size(), rest.size());
    MeshBox box;
    ASSERT_TRUE(s.model->BoundingBox(box));
    const float size = box.max.z - box.min.z;
    for (size_t i = 0; i < src.size(); ++i) {
      // The largest offset along one axis, not the straight-line distance.
      const float d = std::max({std::fabs(src[i].x - rest[i].x), std::fabs(src[i].y - rest[i].y),
                                std::fabs(src[i].z - rest[i].z)});
      // Must come before the running maximum: std::max(largest, d) keeps largest when d is NaN,
      // which would hide it.
      ASSERT_TRUE(std::isfinite(d));
      if (!s.moving[i]) {
        ASSERT_EQ(d, 0.0f) << "fish " << f << " vertex " << i;
      }
      largest[f] = std::max(largest[f], d);
    }
    // Bounds scale with the model's z extent: at size 10 the largest offset must lie between 0.01
    // and 2.
    EXPECT_GT(largest[f], 0.001f * size) << "fish " << f;
    EXPECT_LT(largest[f], 0.2f * size) << "fish " << f;
  }
}

}  // namespace

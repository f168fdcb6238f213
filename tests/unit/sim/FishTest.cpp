#include <gtest/gtest.h>

#include <cmath>

#include "SimTestSupport.h"
#include "sim/FishWorld.h"

namespace {

const CBox3 kModelBox{{0, 0, 0}, {1.0f, 1.5f, 5.0f}};
constexpr float kRadius = 5.3f;

struct FishFixture {
  ManualClock time;
  CFishWorld world{time.clock};
  std::vector<Vec3> floor;
  std::vector<uint16_t> floorIndices;

  FishFixture()
  {
    CNamePool::Instance().Reset();
    world.SetBounds({{-200, 0, -100}, {200, 150, 100}});
    time.Advance(1.0 / 30);
  }

  std::shared_ptr<CFish> AddFish(int species = 1011)
  {
    auto fish = std::make_shared<CFish>();
    fish->BindModelBox(kModelBox, kRadius);
    fish->SetSpecies(species);
    world.AddFish(fish);
    CFishAttributes a;
    a.count = 1;
    a.cruiseFactor = 0.4f;
    a.swimFrequency = 0.4f;
    a.swimAmplitude = 0.6f;
    fish->ApplyAttributes(a);
    return fish;
  }

  // A rippled floor across the tank at about y = 10.
  void AddFloor()
  {
    const int cells = 20;
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) {
        const float x = -200 + 400.0f * i / cells, z = -100 + 200.0f * j / cells;
        floor.push_back({x, 10 + 3 * std::sin(x * 0.05f), z});
      }
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        const uint16_t a = static_cast<uint16_t>(j * (cells + 1) + i), b = a + 1,
                       c = static_cast<uint16_t>(a + cells + 1), d = c + 1;
        floorIndices.insert(floorIndices.end(), {a, c, b, b, c, d});
      }
    world.AddObstacleMesh(floor.data(), static_cast<int>(floor.size()), floorIndices.data(),
                          static_cast<int>(floorIndices.size()));
  }

  void Step()
  {
    time.ms += 1000.0 / 30;
    world.StepOnce();
  }
};

TEST(Fish, ReversedScrollSpecies)
{
  struct {
    int id;
    bool reversed;
  } cases[] = {{1300, true}, {3265, true}, {1021, true}, {1057, true}, {1058, true}, {1108, true},
               {1120, true}, {1247, true}, {1011, false}, {1022, false}, {0, false}};
  for (const auto& c : cases) {
    CFish fish;
    fish.SetSpecies(c.id);
    EXPECT_EQ(fish.reversedScroll, c.reversed) << c.id;
    EXPECT_EQ(fish.species, c.id);
  }
}

TEST(Fish, BindingSetsSizesAndSpeeds)
{
  FishFixture f;
  auto fish = f.AddFish();
  EXPECT_NEAR(fish->size, 2 * kRadius, 1e-5f);
  EXPECT_NEAR(fish->cruiseSpeed, 0.4f * fish->size, 1e-5f);
  EXPECT_NEAR(fish->maxSpeed, 3.0f * fish->size, 1e-5f);
  EXPECT_NEAR(fish->steeringGain, 2.5f, 1e-6f);
  EXPECT_NEAR(fish->animator.Chain()->baseSwimFrequency, 0.4f, 1e-6f);
  EXPECT_NEAR(fish->animator.Chain()->swimAmplitude, 0.6f, 1e-6f);
  EXPECT_NEAR(fish->bodyDims.x, 2 * 1.2f, 1e-5f);
  EXPECT_NEAR(fish->bodyDims.y, 3 * 1.3f, 1e-5f);
  // A fish without attributes keeps the creature defaults.
  CFish plain;
  plain.BindModelBox(kModelBox, kRadius);
  EXPECT_NEAR(plain.cruiseSpeed, 10.0f * 0.4f, 1e-5f);  // size from the box before the radius
}

TEST(Fish, RandomPlacementLandsInTheTankRegion)
{
  FishFixture f;
  for (int i = 0; i < 50; ++i) {
    auto fish = f.AddFish();
    const Vec3 p = fish->MouthPosition();
    EXPECT_NEAR(Length(fish->Position() - p), 0.35f * 10, 1e-3f);  // the frame sits on the next bone
    EXPECT_GE(p.x, -200 + 0.14f * 400 - 1e-3f);
    EXPECT_LE(p.x, -200 + 0.86f * 400 + 1e-3f);
    EXPECT_GE(p.y, 0.3f * 150 - 1e-3f);
    EXPECT_GE(p.z, -100 + 0.1f * 200 - 1e-3f);
    EXPECT_LE(p.z, -100 + 0.3f * 200 + 1e-3f);
    EXPECT_NEAR(fish->Forward().y, 0, 1e-3f);
  }
}

TEST(Fish, EscapedFishIsPutBackAndTurnedToTheCentre)
{
  FishFixture f;
  auto fish = f.AddFish();
  fish->position = {1000, 50, 0};  // beyond the tank box grown by half (x up to 300)
  fish->SyncFrame();
  // Put 10 inside the enlarged box's face, heading back toward the centre.
  EXPECT_NEAR(fish->animator.Chain()->HeadNodePosition().x, 290, 1e-3f);
  EXPECT_LT(fish->animator.Chain()->Heading().x, -0.9f);
}

TEST(FishWorld, FishStayInTheTankAndAboveTheFloor)
{
  FishFixture f;
  f.AddFloor();
  SeedRand(2024);
  for (int i = 0; i < 15; ++i)
    f.AddFish(1000 + i % 3);
  float lowest = 1e9f;
  for (int step = 0; step < 30 * 60; ++step) {
    f.Step();
    for (const auto& fish : f.world.FishList()) {
      const Vec3 p = fish->Position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      // The frame may overshoot the walls by part of a body length before the push turns it.
      ASSERT_GE(p.x, -200 - fish->size);
      ASSERT_LE(p.x, 200 + fish->size);
      ASSERT_GE(p.z, -100 - fish->size);
      ASSERT_LE(p.z, 100 + fish->size);
      ASSERT_LE(p.y, 150 + fish->size);
      lowest = std::min(lowest, p.y);
    }
  }
  // The floor lies at 7 to 13.
  EXPECT_GT(lowest, 7.0f);
}

TEST(FishWorld, RemovingFishRenumbersAndKeepsCells)
{
  FishFixture f;
  auto a = f.AddFish(1);
  auto b = f.AddFish(2);
  auto c = f.AddFish(3);
  f.world.Perception().At(1, 2) = {0.5f, 0.1f};
  f.world.RemoveOneFish(1);
  EXPECT_EQ(b->index, 0);
  EXPECT_EQ(c->index, 1);
  EXPECT_EQ(f.world.Perception().At(0, 1).value, 0.5f);
  EXPECT_EQ(a->world, nullptr);
  f.world.RemoveOneFish(99);  // unknown: nothing
  EXPECT_EQ(f.world.FishList().size(), 2u);
  f.world.RemoveSpecies("Fish0002");
  EXPECT_EQ(f.world.FishList().size(), 1u);
  f.world.RemoveAllFish();
  EXPECT_TRUE(f.world.FishList().empty());
  EXPECT_EQ(f.world.AgentCount(), 0);
}

TEST(FishWorld, DrawOrderIsFarToNear)
{
  FishFixture f;
  const float zs[] = {10, -40, 70, 0};
  for (float z : zs)
    f.AddFish()->Place({0, 50, z}, {0, 1, 0}, {1, 0, 0});
  const auto order = f.world.DrawOrder();
  ASSERT_EQ(order.size(), 4u);
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_GE(order[i - 1]->Position().z, order[i]->Position().z);
  EXPECT_EQ(f.world.FishList().size(), 4u);  // the list itself keeps its order
}

TEST(Fish, ReversedSpeciesScrollTheFirstPhaseTheOtherWay)
{
  FishFixture f;
  f.world.SetBubbleColumn({0, 5, 0}, false);
  auto plain = f.AddFish(1011), reversed = f.AddFish(1300);
  float delta[2][2];
  int k = 0;
  for (const auto& fish : {plain, reversed}) {
    fish->Place({30, 50, 0}, {0, 1, 0}, {0, 0, 1});
    const float p0 = fish->texturePhase[0], p1 = fish->texturePhase[1];
    fish->ScrollTexture(0.1f);
    delta[k][0] = fish->texturePhase[0] - p0;
    delta[k][1] = fish->texturePhase[1] - p1;
    const Matrix4 m = fish->TextureMatrix();
    EXPECT_EQ(m.m[2][0], fish->texturePhase[0]);
    EXPECT_EQ(m.m[2][1], fish->texturePhase[1]);
    ++k;
  }
  EXPECT_NE(delta[0][0], 0.0f);
  EXPECT_NEAR(delta[0][0], -delta[1][0], 1e-6f);
  EXPECT_NEAR(delta[0][1], delta[1][1], 1e-6f);
  // Without a fish world nothing scrolls.
  CFish alone;
  const float p = alone.texturePhase[0];
  alone.ScrollTexture(0.1f);
  EXPECT_EQ(alone.texturePhase[0], p);
}

TEST(FishWorld, SpeciesIdFromThePackageName)
{
  EXPECT_EQ(SpeciesFromName("Fish1011"), 1011);
  EXPECT_EQ(SpeciesFromName("fish7"), 7);
  EXPECT_EQ(SpeciesFromName("Fish"), 0);
  EXPECT_EQ(SpeciesFromName(nullptr), 0);
}

TEST(FishWorld, SegmentBoxSlabTest)
{
  const CBounds box{{0, 0, 0}, {10, 10, 10}};
  struct {
    Vec3 a, b;
    bool hit;
    float entryX, exitX;
  } cases[] = {
      {{-5, 5, 5}, {15, 5, 5}, true, 0, 10},
      {{5, 5, 5}, {15, 5, 5}, true, 5, 10},       // starts inside
      {{-5, 15, 5}, {15, 15, 5}, false, 0, 0},    // parallel, outside the y slab
      {{-5, -5, 5}, {5, 20, 5}, true, 0, 1},
      {{-5, 5, 5}, {-1, 5, 5}, false, 0, 0},      // stops short
  };
  for (const auto& c : cases) {
    Vec3 in, out;
    ASSERT_EQ(SegmentBox(c.a, c.b, box, &in, &out), c.hit);
    if (c.hit) {
      EXPECT_NEAR(in.x, c.entryX, 1e-4f);
      EXPECT_NEAR(out.x, c.exitX, 1e-4f);
    }
  }
}

// A camera at z = -300 looking along +z with a simple perspective projection.
struct Camera {
  Matrix4 view = Matrix4::Translation({0, 0, 300});
  Matrix4 projection;
  Camera()
  {
    projection.m[0][0] = 1.5f;
    projection.m[1][1] = 2.0f;
    projection.m[2][2] = 1.0f;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -1.0f;
    projection.m[3][3] = 0.0f;
  }
};

TEST(FishWorld, DropFoodQuarterWayIntoTheBox)
{
  FishFixture f;
  Camera cam;
  CFoodModel model{{-1, -1, -1}, {1, 1, 1}, nullptr};
  ASSERT_TRUE(f.world.DropFood(0, &model, 0.0f, 0.0f, cam.projection, cam.view));
  ASSERT_EQ(f.world.Food().Count(), 3);
  // The ray along +z enters at z = -100 and leaves at 100: the drop point is at z = -50 (x, y, z
  // jittered by at most 6, 4 and 2).
  for (const auto& p : f.world.Food().Pellets()) {
    EXPECT_NEAR(p->Position().z, -50, 2.01f);
    EXPECT_NEAR(p->Position().x, 0, 6.01f);
  }
  // A click that misses the tank drops nothing.
  EXPECT_FALSE(f.world.DropFood(0, &model, 0.0f, -0.99f, cam.projection, cam.view));
  EXPECT_EQ(f.world.Food().Count(), 3);
}

// A drawable that reports its deletion.
struct CountedDrawable {
  int* deleted;
  explicit CountedDrawable(int* d) : deleted(d) {}
  ~CountedDrawable() { ++*deleted; }
};

std::unique_ptr<CWorldModel> CountedModel(int* deleted, float half = 1.0f)
{
  return std::make_unique<CWorldModelOf<CountedDrawable>>(std::make_unique<CountedDrawable>(deleted),
                                                          Vec3{-half, -half, -half}, Vec3{half, half, half});
}

TEST(FishWorld, ModelMapStoresReplacesAndOwnsItsModels)
{
  int deleted = 0;
  {
    FishFixture f;
    EXPECT_EQ(f.world.FindModel(0), nullptr);
    EXPECT_FALSE(f.world.LoadModel(0, nullptr));  // a failed load changes nothing
    ASSERT_TRUE(f.world.LoadModel(0, CountedModel(&deleted)));
    const CWorldModel* first = f.world.FindModel(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->Food().drawable, nullptr);
    EXPECT_EQ(first->Food().boxMax.x, 1.0f);
    EXPECT_FALSE(f.world.LoadModel(0, nullptr));
    EXPECT_EQ(f.world.FindModel(0), first);
    ASSERT_TRUE(f.world.LoadModel(5, CountedModel(&deleted, 2.0f)));
    EXPECT_EQ(f.world.FindModel(5)->Food().boxMax.x, 2.0f);
    EXPECT_EQ(f.world.FindModel(1), nullptr);
    // Storing under a used key deletes the old model.
    ASSERT_TRUE(f.world.LoadModel(0, CountedModel(&deleted, 3.0f)));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(f.world.FindModel(0)->Food().boxMax.x, 3.0f);
    EXPECT_TRUE(f.world.RemoveModel(5));
    EXPECT_FALSE(f.world.RemoveModel(5));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(f.world.Models().size(), 1u);
  }
  EXPECT_EQ(deleted, 3);  // the world deletes the rest
}

TEST(FishWorld, DropFoodUsesTheModelStoredUnderItsType)
{
  FishFixture f;
  Camera cam;
  int deleted = 0;
  // No model under the key: nothing drops.
  EXPECT_FALSE(f.world.DropFood(0, 0.0f, 0.0f, cam.projection, cam.view));
  ASSERT_TRUE(f.world.LoadModel(0, CountedModel(&deleted)));
  ASSERT_TRUE(f.world.LoadModel(2, CountedModel(&deleted)));
  ASSERT_TRUE(f.world.DropFood(0, 0.0f, 0.0f, cam.projection, cam.view));
  ASSERT_EQ(f.world.Food().Count(), 3);
  EXPECT_EQ(f.world.Food().Pellets()[0]->Model(), &f.world.FindModel(0)->Food());
  ASSERT_TRUE(f.world.DropFood(2, 0.0f, 0.0f, cam.projection, cam.view));
  ASSERT_EQ(f.world.Food().Count(), 13);  // type 2 drops ten
  EXPECT_EQ(f.world.Food().Pellets()[12]->Model(), &f.world.FindModel(2)->Food());
  EXPECT_FALSE(f.world.DropFood(1, 0.0f, 0.0f, cam.projection, cam.view));
  EXPECT_EQ(f.world.Food().Count(), 13);
  // Replacing model 0 takes its pellets out of the tank (they must not point at a deleted model), marks
  // them eaten for a fish still chasing one, and leaves the other type's pellets.
  const auto chased = f.world.Food().Pellets()[0];
  ASSERT_TRUE(f.world.LoadModel(0, CountedModel(&deleted)));
  EXPECT_EQ(f.world.Food().Count(), 10);
  EXPECT_TRUE(chased->Eaten());
  for (const auto& p : f.world.Food().Pellets())
    EXPECT_EQ(p->Model(), &f.world.FindModel(2)->Food());
  // The manager's current model was type 2's; removing it leaves no current model.
  ASSERT_TRUE(f.world.RemoveModel(2));
  EXPECT_EQ(f.world.Food().Count(), 0);
  EXPECT_FALSE(f.world.Food().Drop({0, 50, 0}));
  EXPECT_EQ(f.world.Food().BittenCount(), 0u);
}

TEST(FishWorld, PickDashesTheNearestFishUnderTheCursor)
{
  FishFixture f;
  Camera cam;
  auto nearFish = f.AddFish();
  auto farFish = f.AddFish();
  auto aside = f.AddFish();
  nearFish->Place({0, 0, -50}, {0, 1, 0}, {1, 0, 0});
  farFish->Place({0, 0, 50}, {0, 1, 0}, {1, 0, 0});
  aside->Place({150, 100, 0}, {0, 1, 0}, {1, 0, 0});
  const float speedNear = nearFish->speed, speedFar = farFish->speed;
  const Vec3 centre = nearFish->Position();
  // Project the near fish's frame position to find where to click.
  const Vec3 q = TransformPoint(centre, cam.view);
  const float x = q.x * 1.5f / q.z, y = q.y * 2.0f / q.z;
  EXPECT_EQ(f.world.DashCount(), 0u);
  ASSERT_TRUE(f.world.Pick(x, y, cam.projection, cam.view));
  EXPECT_NEAR(nearFish->speed, speedNear * 1.3f, 1e-4f);
  EXPECT_EQ(farFish->speed, speedFar);
  EXPECT_EQ(f.world.DashCount(), 1u);
  // A miss starts no dash; a second hit counts again.
  EXPECT_FALSE(f.world.Pick(-0.9f, -0.9f, cam.projection, cam.view));
  EXPECT_EQ(f.world.DashCount(), 1u);
  ASSERT_TRUE(f.world.Pick(x, y, cam.projection, cam.view));
  EXPECT_EQ(f.world.DashCount(), 2u);
}

TEST(FishWorld, HungryFishFindsDroppedFood)
{
  FishFixture f;
  f.AddFloor();
  SeedRand(7);
  auto fish = f.AddFish();
  fish->personality->satiety = 0.3f;
  fish->Place({0, 60, -40}, {0, 1, 0}, {1, 0, 0});
  CFoodModel model{{-5, -5, -5}, {5, 5, 5}, nullptr};
  f.world.Food().SetModel(&model, 3);
  ASSERT_TRUE(f.world.Food().Drop({40, 70, -20}));
  bool bitten = false;
  for (int step = 0; step < 30 * 60 && !bitten; ++step) {
    const float before = fish->personality->satiety;
    f.Step();
    bitten = fish->personality->satiety > before + 0.4f;
  }
  EXPECT_TRUE(bitten);
}

TEST(FishWorld, HeightLimitKeepsFishLow)
{
  FishFixture f;
  auto fish = f.AddFish();
  CFishAttributes a;
  a.count = 1;
  a.cruiseFactor = 0.4f;
  a.heightLimit = 0.2f;  // 30 units of a 150 unit tank
  fish->ApplyAttributes(a);
  fish->sensor.floorHeight = 60;
  const Vec3 down = fish->HeightCorrection();
  EXPECT_NEAR(down.y, (30.0f / 60 - 1) * 0.5f, 1e-5f);
  fish->sensor.floorHeight = 20;
  EXPECT_EQ(fish->HeightCorrection(), Vec3());
  a.heightLimit = 0.95f;  // no limit
  fish->ApplyAttributes(a);
  fish->sensor.floorHeight = 60;
  EXPECT_EQ(fish->HeightCorrection(), Vec3());
  fish->sensor.inside = true;
  EXPECT_EQ(fish->HeightCorrection(), Vec3(0, 2, 0));
}

TEST(EnvSensor, FloorAndWalls)
{
  std::vector<Vec3> v = {{-100, 0, -100}, {100, 0, -100}, {0, 0, 100},  // floor at y = 0, facing up
                         {-100, -50, 20}, {100, -50, 20}, {0, 100, 20}};  // wall at z = 20
  std::vector<uint16_t> idx = {0, 2, 1, 3, 4, 5};
  ManualClock t;
  CFishWorld world(t.clock);
  world.AddObstacleMesh(v.data(), 6, idx.data(), 6);
  CEnvSensor s;
  s.Update({0, 10, 0}, 5, world.Obstacles(), 100.0);  // reach 25
  EXPECT_FALSE(s.inside);
  EXPECT_FALSE(s.hits & SENSOR_ABOVE);
  EXPECT_NEAR(s.floorHeight, 10, 1e-3f);
  EXPECT_TRUE(s.hits & SENSOR_WALL_PLUS_Z);
  EXPECT_FALSE(s.hits & SENSOR_WALL_MINUS_Z);
  EXPECT_NEAR(s.wallGap[0], 20, 1e-3f);
  // Within the interval nothing is probed again.
  s.hits = 0;
  s.Update({0, 10, 0}, 5, world.Obstacles(), 101.0);
  EXPECT_EQ(s.hits, 0);
  s.Update({0, 10, 0}, 5, world.Obstacles(), 101.2);
  EXPECT_NE(s.hits, 0);
}

TEST(EnvSensor, CeilingAboveOrInsideAnObstacle)
{
  struct {
    uint16_t order[3];
    bool inside;
  } cases[] = {
      {{0, 2, 1}, false},  // front, (b - a) x (c - a), faces down at the fish: something above
      {{0, 1, 2}, true},   // front faces up: the fish is under the top of a rock, inside it
  };
  for (const auto& c : cases) {
    std::vector<Vec3> v = {{-100, 50, -100}, {0, 50, 100}, {100, 50, -100}};
    ManualClock t;
    CFishWorld world(t.clock);
    world.AddObstacleMesh(v.data(), 3, c.order, 3);
    CEnvSensor s;
    s.Update({0, 10, 0}, 5, world.Obstacles(), 100.0);
    EXPECT_EQ(s.inside, c.inside);
    if (!c.inside) {
      EXPECT_TRUE(s.hits & SENSOR_ABOVE);
      EXPECT_NEAR(s.ceilingGap, 40, 1e-3f);
    }
  }
}

}  // namespace

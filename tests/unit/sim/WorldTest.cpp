/*
 * Checks the bookkeeping of a simulated tank: the square table of perception cells, the agent and
 * obstacle lists, the food pellets and the noise function. An agent's index is both its row and
 * its column in the table, so removing an agent must renumber the others and shift the cells in
 * step. Pellets are dropped by type, move on update, and leave the list at the floor, at an
 * obstacle or once marked eaten. The fixture reseeds the generator and supplies a clock moved by
 * hand, which makes runs repeatable.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "sim/MeshShape.h"

namespace {

TEST(PerceptionTable, ResizeKeepsCellsAndRemoveShiftsThem)
{
  CPerceptionTable t;
  t.Resize(3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      t.At(i, j) = {static_cast<float>(10 * i + j), 0};
  // Growing makes the rows longer, yet a cell must still be found by its row and column: (2, 1)
  // keeps 10 x 2 + 1 = 21, and new cells start at zero.
  t.Resize(4);
  EXPECT_EQ(t.At(2, 1).value, 21);
  EXPECT_EQ(t.At(3, 3).value, 0);
  // Row 0 and column 0 both go, so old (1, 1) moves to (0, 0), old (1, 2) to (0, 1) and old (2, 1)
  // to (1, 0).
  t.RemoveIndex(0);
  ASSERT_EQ(t.Size(), 3);
  EXPECT_EQ(t.At(0, 0).value, 11);
  EXPECT_EQ(t.At(0, 1).value, 12);
  EXPECT_EQ(t.At(1, 0).value, 21);
  t.RemoveIndex(7);  // unknown: nothing
  EXPECT_EQ(t.Size(), 3);
}

TEST(AgentWorld, RemovingTheFirstOfThreeRenumbersAndKeepsCells)
{
  WorldFixture f;
  auto a = f.AddCreature({0, 50, 0});
  auto b = f.AddCreature({0, 50, 10});
  auto c = f.AddCreature({0, 50, 20});
  // The two mirrored cells get different values, so a removal that swapped rows with columns would
  // show up below.
  f.world.Perception().At(1, 2) = {0.25f, 0.5f};
  f.world.Perception().At(2, 1) = {0.75f, -0.5f};
  f.world.RemoveAgent(a);
  EXPECT_EQ(a->world, nullptr);
  EXPECT_EQ(b->index, 0);
  EXPECT_EQ(c->index, 1);
  EXPECT_EQ(f.world.AgentCount(), 2);
  EXPECT_EQ(f.world.Perception().At(0, 1).value, 0.25f);
  EXPECT_EQ(f.world.Perception().At(1, 0).value, 0.75f);
  f.world.RemoveAgent(a);  // already gone: nothing
  EXPECT_EQ(f.world.AgentCount(), 2);
}

TEST(AgentWorld, ObstacleListAddsAndRemovesByIdentity)
{
  WorldFixture f;
  auto o1 = std::make_shared<CCollider>(std::make_shared<CCentredBox>(Vec3{1, 1, 1}), nullptr);
  auto o2 = std::make_shared<CCollider>(std::make_shared<CCentredBox>(Vec3{1, 1, 1}), nullptr);
  EXPECT_EQ(f.world.AddObstacle(o1), 1);
  EXPECT_EQ(f.world.AddObstacle(o2), 2);
  EXPECT_EQ(f.world.AddObstacle(o1), 3);
  // The list accepts duplicates, and one removal drops both entries of o1, leaving o2 alone.
  f.world.RemoveObstacle(o1);
  ASSERT_EQ(f.world.Obstacles().size(), 1u);
  EXPECT_EQ(f.world.Obstacles()[0], o2);
}

TEST(AgentWorld, CreaturesStayInsideTheTankOverALongRun)
{
  WorldFixture f;
  for (int i = 0; i < 12; ++i)
    f.AddCreature({-80.0f + 15 * i, 20.0f + 5 * i, -60.0f + 10 * i}, NormalisedAbove({1, 0, 0.5f}, 0));
  // 3600 steps of 1/30 s make two simulated minutes. Each step of about 33 ms is long enough for
  // the clock to accept it, which StepOnce needs to return true.
  for (int step = 0; step < 30 * 120; ++step) {
    f.time.ms += 1000.0 / 30;
    ASSERT_TRUE(f.world.StepOnce());
    for (const auto& agent : f.world.Agents())
      for (int axis = 0; axis < 3; ++axis) {
        ASSERT_GE(agent->position[axis], f.world.Bounds()->min[axis]);
        ASSERT_LE(agent->position[axis], f.world.Bounds()->max[axis]);
      }
  }
}

struct FoodFixture : WorldFixture {
  CFoodModel model{{-5, -5, -5}, {5, 5, 5}, nullptr};
};

TEST(FoodManager, DropCountsFollowTheTypeAndTheTankLimit)
{
  struct {
    int type;
    int already;
    bool ok;
    int added;
  } cases[] = {
      {0, 0, true, 3}, {1, 0, true, 5}, {2, 0, true, 10}, {2, 55, true, 5},
      {3, 0, true, 1}, {0, 60, false, 0}, {0, 59, true, 1},
  };
  // The tank holds at most 60 pellets. Type 2 normally adds 10, but with 55 present only 5 fit;
  // with 60 present the drop is refused and adds nothing.
  for (const auto& c : cases) {
    FoodFixture f;
    CFoodManager& food = f.world.Food();
    food.SetModel(&f.model, c.type);
    for (int i = 0; i < c.already; ++i)
      food.Add(std::make_shared<CFoodPellet>(c.type, &f.model, &food, Vec3{0, 50, 0}, 0));
    EXPECT_EQ(food.Drop({0, 50, 0}), c.ok);
    EXPECT_EQ(food.Count(), c.already + c.added) << "type " << c.type << " with " << c.already;
  }
  // Without a model there is nothing to drop, so the call fails.
  CFoodManager none;
  EXPECT_FALSE(none.Drop({0, 0, 0}));
}

TEST(FoodManager, PelletsSinkAndLeaveAtTheFloorOrAnObstacle)
{
  FoodFixture f;
  CFoodManager& food = f.world.Food();
  food.SetModel(&f.model, 3);
  ASSERT_TRUE(food.Drop({0, 1, 0}));
  ASSERT_NE(food.WobbleTable(), nullptr);
  const float y0 = food.Pellets()[0]->Position().y;
  // The second argument is the floor height; at -1000 the pellet cannot reach it, so this update
  // moves it without removing it.
  food.Update(f.world.Obstacles(), -1000);
  ASSERT_EQ(food.Count(), 1);
  EXPECT_NE(food.Pellets()[0]->Position().y, y0);
  // Below the floor: gone at that update.
  food.Pellets()[0]->SetPosition({0, -0.5f, 0});
  food.Update(f.world.Obstacles(), 0);
  EXPECT_EQ(food.Count(), 0);
  // Touching an obstacle: gone at that update (the pellet box is 0.5 units after the draw scale).
  static Vec3 floor[3] = {{-50, 10, -50}, {50, 10, -50}, {0, 10, 50}};
  static const uint16_t idx[3] = {0, 1, 2};
  f.world.AddObstacle(std::make_shared<CCollider>(std::make_shared<CMeshShape>(floor, idx, 1), nullptr));
  food.Add(std::make_shared<CFoodPellet>(3, &f.model, &food, Vec3{0, 12, 0}, 0));
  food.Update(f.world.Obstacles(), 0);
  EXPECT_EQ(food.Count(), 1);
  // At height 12 the pellet's box cleared the triangle at y = 10; at 10.3 it overlaps. The floor
  // at 0 is still far below, so the obstacle alone causes the removal.
  food.Pellets()[0]->SetPosition({0, 10.3f, 0});
  food.Update(f.world.Obstacles(), 0);
  EXPECT_EQ(food.Count(), 0);
  // Pellets lost to the floor or an obstacle are not counted as bitten.
  EXPECT_EQ(food.BittenCount(), 0u);
}

// The wobble noise is seeded from the world's millisecond clock at the first drop: feedings at other
// times wobble otherwise, and the program generator then runs on from that seed, not from a constant.
TEST(FoodManager, WobbleAndLaterDrawsFollowTheClockAtTheFirstDrop)
{
  struct Feeding {
    std::vector<float> wobble;
    int nextDraw;
  };
  // Each call builds a fresh fixture, which reseeds the generator with the same constant, so any
  // difference between two feedings comes from the clock.
  auto feed = [](double laterMs) {
    FoodFixture f;
    f.time.ms += laterMs;
    CFoodManager& food = f.world.Food();
    food.SetModel(&f.model, 3);
    EXPECT_TRUE(food.Drop({0, 50, 0}));
    const float* w = food.WobbleTable();
    EXPECT_NE(w, nullptr);
    // The table is copied out because the fixture and its food manager end with this call. Braced
    // initialisers run left to right, and the draw follows the drop, so it shows the generator's
    // state after seeding.
    return Feeding{w ? std::vector<float>(w, w + 256) : std::vector<float>(), Rand()};
  };
  const Feeding a = feed(0), b = feed(0), later = feed(7919);
  EXPECT_EQ(a.wobble, b.wobble);
  EXPECT_EQ(a.nextDraw, b.nextDraw);
  EXPECT_NE(a.wobble, later.wobble);
  EXPECT_NE(a.nextDraw, later.nextDraw);
}

TEST(FoodManager, BittenCountCountsEachBittenPelletOnce)
{
  FoodFixture f;
  CFoodManager& food = f.world.Food();
  food.SetModel(&f.model, 2);
  ASSERT_TRUE(food.Drop({0, 50, 0}));
  ASSERT_EQ(food.Count(), 10);
  food.Bite(*food.Pellets()[0]);
  food.Bite(*food.Pellets()[0]);  // a second fish bites it before it leaves
  // Bitten pellets stay in the list until the next update, so the positions used here do not shift
  // between bites.
  food.Bite(*food.Pellets()[3]);
  food.Pellets()[5]->MarkEaten();  // lost, not bitten
  EXPECT_EQ(food.BittenCount(), 2u);
  food.Update(f.world.Obstacles(), -1000);
  // Pellets 0, 3 and 5 leave together: 10 - 3 = 7. The one merely marked eaten leaves too but does
  // not raise the bitten count.
  EXPECT_EQ(food.Count(), 7);
  EXPECT_EQ(food.BittenCount(), 2u);
}

TEST(FoodManager, NearestKeepsTheFirstOfEqualOnes)
{
  FoodFixture f;
  CFoodManager& food = f.world.Food();
  auto a = std::make_shared<CFoodPellet>(0, &f.model, &food, Vec3{10, 0, 0}, 0);
  auto b = std::make_shared<CFoodPellet>(0, &f.model, &food, Vec3{-10, 0, 0}, 0);
  food.Add(a);
  food.Add(b);
  EXPECT_EQ(food.Nearest({0, 0, 0}), a);
  // From the origin both pellets are 10 away and the one added first wins; from x = -1 the
  // distances are 11 and 9, so b is nearer.
  EXPECT_EQ(food.Nearest({-1, 0, 0}), b);
  EXPECT_EQ(CFoodManager().Nearest({0, 0, 0}), nullptr);
}

TEST(GradientNoise, SmoothBoundedAndSeeded)
{
  const CGradientNoise a(7), b(7), c(8);
  float maxAbs = 0;
  bool differs = false;
  for (int i = 0; i < 500; ++i) {
    const Vec3 p{i * 0.173f, i * 0.051f, i * -0.093f};
    const float v = a.Noise(p);
    EXPECT_EQ(v, b.Noise(p));
    differs |= v != c.Noise(p);
    maxAbs = std::max(maxAbs, std::fabs(v));
    // Continuity: a tiny step changes the value a little.
    EXPECT_NEAR(a.Noise(p + Vec3{0.001f, 0, 0}), v, 0.02f);
  }
  EXPECT_TRUE(differs);
  EXPECT_LE(maxAbs, 1.5f * 1.0f + 1e-3f);
  // A function returning zero everywhere would pass the bound and continuity checks, so some real
  // variation is required as well.
  EXPECT_GT(maxAbs, 0.2f);
  // Lattice points are zero (each corner offset is zero there).
  EXPECT_NEAR(a.Noise({3, 4, 5}), 0.0f, 1e-3f);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SimTestSupport.h"
#include "sim/MeshShape.h"
#include "sim/SteerLibrary.h"

namespace {

TEST(PriorityBudget, AddsWithinWhatIsLeft)
{
  struct {
    Vec3 start, force;
    Vec3 expected;
    float used;
  } cases[] = {
      {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}, 0.5f},     // fits
      {{0, 0, 0}, {3, 0, 0}, {1, 0, 0}, 1.0f},           // clipped to the budget
      {{0.6f, 0, 0}, {0, 1, 0}, {0.6f, 0.4f, 0}, 1.0f},  // only 0.4 left
      {{0.995f, 0, 0}, {0, 1, 0}, {0.995f, 0, 0}, 1.0f}, // r x m below 0.01: nothing, reports m
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.0f},
  };
  for (const auto& c : cases) {
    Vec3 a = c.start;
    EXPECT_NEAR(AddWithBudget(a, c.force), c.used, 1e-5f);
    EXPECT_NEAR(a.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(a.y, c.expected.y, 1e-5f);
  }
}

TEST(Perception, CellsFollowRangeAndViewCone)
{
  WorldFixture f;
  auto self = f.AddCreature({0, 50, 0});
  self->perceptionRange = 100;
  struct {
    Vec3 position;
    float value;
  } cases[] = {
      {{0, 50, 20}, (20 - 2.5f) / 100},  // ahead: gap to the body (size 5) over the range
      {{0, 50, -20}, -1},                // straight behind: cosine -1
      {{0, 50, 102.5f}, -1},             // the gap equals the range
      {{0, 50, 102.4f}, 0.999f},
      {{0, 50, 1}, 0},                   // inside its body: gap floored at 0
  };
  for (const auto& c : cases) {
    auto other = f.AddCreature(c.position);
    Perceive(*self, f.world.Agents(), f.world.Perception());
    EXPECT_NEAR(f.world.Perception().At(self->index, other->index).value, c.value, 1e-5f) << c.position.z;
    EXPECT_EQ(f.world.Perception().At(self->index, self->index).value, -1.0f);
    f.world.RemoveAgent(other);
  }
}

TEST(Perception, NeighbourAtTheViewLimitIsNotPerceived)
{
  WorldFixture f;
  auto self = f.AddCreature({0, 50, 0});
  // Direction with cosine exactly -0.9 to forward (0, 0, 1).
  const float s = std::sqrt(1 - 0.81f);
  auto other = f.AddCreature(Vec3{s, 0, -0.9f} * 10 + Vec3{0, 50, 0});
  Perceive(*self, f.world.Agents(), f.world.Perception());
  EXPECT_LE(f.world.Perception().At(0, 1).cosine, -0.9f + 1e-6f);
  EXPECT_EQ(f.world.Perception().At(0, 1).value, -1.0f);
}

// The world's dense places (four neighbours at a time) against the per-agent reading, cell for cell
// and bit for bit, and the separation and schooling that read them: a crowd with neighbours inside
// the minimum distance, at the view limit and at the range, an agent count that leaves a remainder
// after the groups of four, and an index outside the table.
TEST(Perception, DensePlacesGiveTheSameCellsBitForBit)
{
  WorldFixture f;
  SeedRand(17);
  for (int k = 0; k < 23; ++k) {
    const Vec3 p{40 * RandUnit(), 30 + 40 * RandUnit(), 40 * RandUnit()};
    const float a = 6.2831853f * RandUnit();
    auto c = f.AddCreature(p, {std::cos(a), 0.2f * RandUnit(), std::sin(a)});
    c->perceptionRange = 5 + 30 * RandUnit();
    c->size = 1 + 6 * RandUnit();
    c->sameSpeciesOnly = k % 3 == 0;
    c->species = k % 2;
  }
  auto near = f.AddCreature(f.world.Agents()[0]->Position() + Vec3{0.05f, 0, 0});  // inside 0.1
  (void)near;
  const auto& agents = f.world.Agents();
  CAgentPlaces places;
  places.Resize(agents.size());
  for (size_t k = 0; k < agents.size(); ++k)
    places.Set(k, *agents[k]);
  places.index[5] = 1000;  // not in the table: skipped by both readings
  agents[5]->index = 1000;
  const int n = f.world.Perception().Size();
  for (const auto& self : agents) {
    if (self->index >= n)
      continue;
    Perceive(*self, agents, f.world.Perception());
    std::vector<CPerceptionCell> plain(&f.world.Perception().At(self->index, 0),
                                       &f.world.Perception().At(self->index, 0) + n);
    const Vec3 separate = SteerSeparate(*self, agents, f.world.Perception(), 0.8f);
    const CSchoolResult school = SteerSchool(*self, agents, f.world.Perception(), nullptr, 0.5f, 1.0f / 30);
    for (int j = 0; j < n; ++j)  // column 5 has no agent now: neither reading writes it
      if (j != 5)
        f.world.Perception().At(self->index, j) = {7.0f, 7.0f};
    Perceive(*self, agents, f.world.Perception(), &places);
    for (int j = 0; j < n; ++j) {
      const CPerceptionCell& c = f.world.Perception().At(self->index, j);
      EXPECT_EQ(std::memcmp(&c, &plain[j], sizeof c), 0) << self->index << " " << j << ": " << c.value << " "
                                                          << plain[j].value << ", " << c.cosine << " "
                                                          << plain[j].cosine;
    }
    const Vec3 separateDense = SteerSeparate(*self, agents, f.world.Perception(), 0.8f, &places);
    EXPECT_EQ(std::memcmp(&separate, &separateDense, sizeof separate), 0);
    const CSchoolResult schoolDense =
        SteerSchool(*self, agents, f.world.Perception(), nullptr, 0.5f, 1.0f / 30, &places);
    EXPECT_EQ(std::memcmp(&school.steering, &schoolDense.steering, sizeof(Vec3)), 0);
    EXPECT_EQ(school.speed, schoolDense.speed);
  }
  agents[5]->index = 5;
}

TEST(AvoidBounds, PushGrowsAsTheWallNears)
{
  const CBounds box{{0, 0, 0}, {100, 100, 100}};
  WorldFixture f;
  auto c = f.AddCreature({50, 50, 50});
  c->speed = 10;
  struct {
    float headZ;
    float push;
  } cases[] = {
      {50, 0},                   // far from both walls
      {95, -1.1f * 10 / 5},      // 5 from the far wall, reach 10
      {100, -1.1f * 10 / 0.001f},// head exactly on the wall: gap floored at 0.001
      {105, -1.1f * 10 / 0.001f},// beyond it
  };
  for (const auto& k : cases) {
    c->Place({50, 50, k.headZ - c->size * 0.5f}, {0, 1, 0}, {0, 0, 1});
    const Vec3 push = SteerAvoidBounds(*c, box);
    EXPECT_NEAR(push.z, k.push, std::fabs(k.push) * 1e-4f + 1e-5f) << k.headZ;
    EXPECT_EQ(push.x, 0.0f);
  }
}

TEST(AvoidBounds, CornerTurnsAlongTheXWall)
{
  const CBounds box{{0, 0, 0}, {100, 100, 100}};
  WorldFixture f;
  auto c = f.AddCreature({0, 0, 0});
  c->speed = 10;
  const Vec3 forward = NormalisedAbove({-1, 0, 1}, 0);
  c->Place(Vec3{3, 50, 97} - forward * 2.5f, {0, 1, 0}, forward);
  const Vec3 push = SteerAvoidBounds(*c, box);
  const float reach = 10 * forward.z;
  EXPECT_NEAR(push.z, -1.1f * reach / 3, 1e-3f);
  EXPECT_NEAR(push.x, 1.1f * reach / 3 + std::fabs(push.z), 1e-3f);
}

TEST(Separate, FromTheNearestTooCloseNeighbour)
{
  WorldFixture f;
  auto a = f.AddCreature({0, 50, 0});
  auto near = f.AddCreature({0, 50, 2});
  auto nearer = f.AddCreature({1, 50, 1});
  Perceive(*a, f.world.Agents(), f.world.Perception());
  const Vec3 push = SteerSeparate(*a, f.world.Agents(), f.world.Perception(), 1.0f);
  // Nearest by ratio: the one at (1, 50, 1), ratio sqrt(2) / 5; length clipped to 1.
  const Vec3 away = NormalisedAbove({-1, 0, -1}, 0);
  EXPECT_NEAR(push.x, away.x, 1e-5f);
  EXPECT_NEAR(push.z, away.z, 1e-5f);
  EXPECT_EQ(SteerSeparate(*a, f.world.Agents(), f.world.Perception(), 0.0f), Vec3());
  (void)near;
  (void)nearer;
}

TEST(Separate, CreaturesAtOnePositionPartAlongX)
{
  WorldFixture f;
  auto a = f.AddCreature({0, 50, 0});
  auto b = f.AddCreature({0, 50, 0});
  // Coincident: direction not normalised (distance 0), cosine 0 > -0.9: perceived.
  Perceive(*a, f.world.Agents(), f.world.Perception());
  EXPECT_EQ(SteerSeparate(*a, f.world.Agents(), f.world.Perception(), 1.0f), Vec3(1, 0, 0));
  (void)b;
}

TEST(School, ZeroStrengthStillAdaptsSpeed)
{
  WorldFixture f;
  auto a = f.AddCreature({0, 50, 0});
  auto b = f.AddCreature({0, 50, 40});
  a->species = b->species = 7;
  a->cruiseSpeed = 2;
  a->speed = 1;  // below 0.8 cruise: only the catch-up factor applies
  CFishAttributes att;
  att.schoolStrength = 0;
  att.schoolSpacing = 0;
  Perceive(*a, f.world.Agents(), f.world.Perception());
  const CSchoolResult r = SteerSchool(*a, f.world.Agents(), f.world.Perception(), &att, 0.5f, 1.0f / 30);
  EXPECT_EQ(r.steering, Vec3());
  ASSERT_TRUE(r.speedChanged);
  EXPECT_NEAR(r.speed, 1 * (1 + 1 * 0.2f * 0.01f * 1.5f), 1e-6f);
  // Another species is ignored while same-species-only is set.
  b->species = 8;
  const CSchoolResult none = SteerSchool(*a, f.world.Agents(), f.world.Perception(), &att, 0.5f, 1.0f / 30);
  EXPECT_FALSE(none.speedChanged);
}

TEST(School, PullsTowardAPointAheadOfTheSchool)
{
  WorldFixture f;
  auto a = f.AddCreature({0, 50, 0});
  auto b = f.AddCreature({30, 50, 30}, {1, 0, 0});
  CFishAttributes att;
  att.schoolStrength = 1;
  att.schoolSpacing = 0.25f;  // spacing = size x 2 = 10
  Perceive(*a, f.world.Agents(), f.world.Perception());
  const CSchoolResult r = SteerSchool(*a, f.world.Agents(), f.world.Perception(), &att, 0.5f, 1.0f / 30);
  const Vec3 target{40, 50, 30};
  const float l = Length(target - a->Position());
  const Vec3 expected = (target - a->Position()) / l * (l * 1 / a->perceptionRange * 0.2f * 3);
  EXPECT_NEAR(r.steering.x, expected.x, 1e-4f);
  EXPECT_NEAR(r.steering.z, expected.z, 1e-4f);
}

TEST(AvoidObstacles, ProbeAheadReportsTheWallAndRestoresTheFrame)
{
  WorldFixture f;
  // A wall across z = 20 whose front, (b - a) x (c - a), faces the creature.
  static Vec3 wall[3] = {{50, 0, 20}, {-50, 0, 20}, {0, 100, 20}};
  static const uint16_t idx[3] = {0, 1, 2};
  f.world.AddObstacle(std::make_shared<CCollider>(std::make_shared<CMeshShape>(wall, idx, 1), nullptr));
  auto c = f.AddCreature({0, 50, 0});
  c->probeBox->SetHalfExtents({1, 1, 5});  // reaches 10 ahead
  c->speed = 30;                           // moved one step ahead: 1 unit
  EXPECT_EQ(SteerAvoidObstacles(*c, f.world.Obstacles(), 1.0f / 30), Vec3());
  c->speed = 310;  // 10.3 units ahead: the probe reaches past z = 20
  const Vec3 push = SteerAvoidObstacles(*c, f.world.Obstacles(), 1.0f / 30);
  EXPECT_NEAR(push.z, -1.0f, 1e-5f);  // away from the wall, heading straight into it
  EXPECT_EQ(c->Position(), Vec3(0, 50, 0));
}

TEST(ApplySteering, StraightUpGivesNoYawAndPitchFromTheVerticalPart)
{
  WorldFixture f;
  auto c = f.AddCreature({0, 50, 0});
  c->ApplySteering({0, 4, 0});
  EXPECT_TRUE(c->yaws.empty());
  ASSERT_EQ(c->pitches.size(), 1u);
  EXPECT_NEAR(c->pitches[0].angle, -1.0f, 1e-6f);
  EXPECT_NEAR(c->pitches[0].rate, 0.3f, 1e-6f);
}

TEST(ApplySteering, SpeedAndTurnsFollowTheDesiredVector)
{
  const float dt = 1.0f / 30;
  struct {
    Vec3 desired;
    float speedBefore, speedAfter;  // before relaxation toward cruise (2)
    bool yaw;
    float yawSign;
  } cases[] = {
      // Forward: accelerate by B x gain x t; the yaw command is straight on.
      {{0, 0, 6}, 2, 2 + 6 * 0.5f * dt, true, 0},
      // Backward and to the right: brake with (e / size + 1)^4 + 0.5, and turn right (u -> +1).
      {{2, 0, -3}, 5, 5 + (std::pow(2.5f / 5 + 1, 4.0f) + 0.5f) * -3 * dt, true, 1},
      // Left: the yaw follows the side component.
      {{-3, 0, 0.1f}, 2, 2 + 0.1f * 0.5f * dt, true, -1},
  };
  for (const auto& k : cases) {
    WorldFixture f;
    auto c = f.AddCreature({0, 50, 0});
    c->cruiseSpeed = 2;
    c->maxSpeed = 100;
    c->personality->vigour = 0.7f;
    c->speed = k.speedBefore;
    c->ApplySteering(k.desired);
    const float relaxed = k.speedAfter + (2 - k.speedAfter) * 0.1f * dt;
    EXPECT_NEAR(c->speed, relaxed, 1e-4f);
    ASSERT_EQ(c->yaws.size(), k.yaw ? 1u : 0u);
    if (k.yaw) {
      const float angle = c->yaws[0].angle;
      EXPECT_EQ(std::fabs(angle) < 1e-6f ? 0.0f : (angle > 0 ? 1.0f : -1.0f), k.yawSign);
    }
    EXPECT_EQ(c->steer, k.desired);
    // It moved forward by speed x t and stayed in the box.
    EXPECT_NEAR(c->position.z, relaxed * dt, 1e-4f);
  }
}

TEST(ApplySteering, TiredCreatureRelaxesTowardALowerCruise)
{
  WorldFixture f;
  auto c = f.AddCreature({0, 50, 0});
  c->cruiseSpeed = 2;
  c->maxSpeed = 4;
  c->speed = 10;
  c->personality->vigour = 0.1f;  // q = 0.6: speed capped at 2.4
  c->ApplySteering({0, 0, 0});
  EXPECT_NEAR(c->speed, 2.4f, 1e-5f);
}

TEST(ApplySteering, PositionIsClampedIntoTheTank)
{
  WorldFixture f;
  auto c = f.AddCreature({0, 50, 99.99f});
  c->speed = 30;
  c->ApplySteering({0, 0, 1});
  EXPECT_FLOAT_EQ(c->position.z, 100);
}

TEST(Place, OrthonormalisesUpAgainstForward)
{
  CSteerAgent a;
  a.Place({1, 2, 3}, {0, 1, 0.5f}, {0, 0, 1});
  EXPECT_NEAR(Dot(a.Up(), a.Forward()), 0, 1e-6f);
  EXPECT_NEAR(Length(a.Up()), 1, 1e-6f);
  EXPECT_EQ(a.Position(), Vec3(1, 2, 3));
  // Up parallel to forward: only the position is stored.
  CSteerAgent b;
  b.Place({4, 5, 6}, {0, 0, 1}, {0, 0, 1});
  EXPECT_EQ(b.position, Vec3(4, 5, 6));
  EXPECT_EQ(b.Position(), Vec3(0, 0, 0));
}

TEST(ProbePhase, CyclesPlateRodTallPlateRod)
{
  WorldFixture f;
  auto c = f.AddCreature({0, 50, 0});
  c->bodyDims = {2, 3, 5};
  c->speed = c->size * 0.3f;  // b = 1: stretch -0.1
  const Vec3 expected[] = {{1, 0.5f, 1}, {0.5f, 0.5f, 5 * 0.4f * 0.5f}, {0.5f, 1.5f, 0.75f}, {0.5f, 0.5f, 1}};
  for (int step = 0; step < 8; ++step) {
    ASSERT_TRUE(c->ProbePhaseStep());
    const Vec3 h = c->probeBox->HalfExtents();
    const Vec3& e = expected[step % 4];
    EXPECT_NEAR(h.x, e.x, 1e-5f) << step;
    EXPECT_NEAR(h.y, e.y, 1e-5f) << step;
    EXPECT_NEAR(h.z, e.z, 1e-5f) << step;
  }
  CCreature alone;
  EXPECT_FALSE(alone.ProbePhaseStep());
  EXPECT_NEAR(alone.speed, alone.size * 0.15f, 1e-6f);
}

}  // namespace

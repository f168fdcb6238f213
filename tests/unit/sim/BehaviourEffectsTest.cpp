// Effects of the fish's reactions: the bubble column's dash and push, the dash itself, the slow
// wanderer's dash, and the body chain levelling its nose and righting its roll.
#include <gtest/gtest.h>

#include <cmath>

#include "SimTestSupport.h"
#include "sim/BodyChain.h"
#include "sim/FishWorld.h"
#include "sim/Intention.h"

namespace {

const CBox3 kModelBox{{0, 0, 0}, {1.0f, 1.5f, 5.0f}};
constexpr float kRadius = 5.3f;  // size 10.6
constexpr double kStep = 1.0 / 30;
const Vec3 kFarColumn{1000, 0, 1000};

struct FishFixture {
  ManualClock time;
  CFishWorld world{time.clock};

  FishFixture()
  {
    SeedRand(42);
    CNamePool::Instance().Reset();
    world.SetBounds({{-200, 0, -100}, {200, 150, 100}});
    world.SetBubbleColumn(kFarColumn, false);
    time.Advance(kStep);
  }

  std::shared_ptr<CFish> AddFish(const Vec3& at, const Vec3& forward = {1, 0, 0})
  {
    auto fish = std::make_shared<CFish>();
    fish->BindModelBox(kModelBox, kRadius);
    fish->SetSpecies(1011);
    world.AddFish(fish);
    CFishAttributes a;
    a.count = 1;
    a.cruiseFactor = 0.4f;
    a.swimFrequency = 0.4f;
    a.swimAmplitude = 0.6f;
    fish->ApplyAttributes(a);
    fish->Place(at, {0, 1, 0}, forward);
    return fish;
  }

  void Step()
  {
    time.ms += 1000.0 * kStep;
    world.StepOnce();
  }
};

// A dash multiplies the speed by 1.3; nothing else in one step changes it by more than a few percent.
bool Dashed(float before, float after) { return after > before * 1.2f; }

TEST(BubbleReaction, DashesAndLiftsOnlyWithinReachAndWhenCalm)
{
  // d = horizontal distance from the column - size / 2 (5.3); the fish reacts while d < 4.
  struct {
    const char* name;
    Vec3 column;
    bool curtain;
    Vec3 at;
    float intentionSteer;
    bool dash;
  } cases[] = {
      {"on the column", {0, 1, 0}, false, {0, 50, 0}, 0, true},
      {"just inside the reach", {0, 1, 0}, false, {9.2f, 80, 0}, 0, true},
      {"just outside the reach", {0, 1, 0}, false, {0, 50, 9.4f}, 0, false},
      {"height does not count", {0, 1, 0}, false, {0, 140, 0}, 0, true},
      {"curtain: only z counts", {150, 1, 0}, true, {-150, 50, 5}, 0, true},
      {"curtain: far in z", {0, 1, 0}, true, {0, 50, 30}, 0, false},
      {"busy steering", {0, 1, 0}, false, {0, 50, 0}, 10, false},
  };
  for (const auto& c : cases) {
    FishFixture f;
    auto fish = f.AddFish(c.at);
    f.world.SetBubbleColumn(c.column, c.curtain);
    fish->brain->Current()->steer = {c.intentionSteer, 0, 0};
    const float speed = fish->speed;
    f.time.Advance(kStep);
    const float y = fish->animator.Chain()->HeadNodePosition().y;
    fish->BubbleReaction();
    EXPECT_EQ(Dashed(speed, fish->speed), c.dash) << c.name;
    EXPECT_EQ(fish->animator.Chain()->ImpulseActive(), c.dash) << c.name;
    // The rising column (flow 1) pushes a calm fish within reach up at once; the fish is level, so
    // nothing else moves it up or down in one step.
    fish->animator.Update(f.time.clock);
    const float rise = fish->animator.Chain()->HeadNodePosition().y - y;
    EXPECT_EQ(rise > 0.01f, c.dash) << c.name << " rise " << rise;
  }
}

TEST(BubbleReaction, FishHeldAtTheColumnDashesEveryTwoAndAHalfSeconds)
{
  FishFixture f;
  auto fish = f.AddFish({0, 50, 0});
  f.world.SetBubbleColumn({0, 1, 0}, false);
  std::vector<double> dashes;
  for (double t = 0; t < 6.0; t += kStep) {
    f.time.Advance(kStep);
    const float speed = fish->speed;
    fish->BubbleReaction();
    if (Dashed(speed, fish->speed))
      dashes.push_back(f.time.clock.Time());
  }
  // The first step at the column dashes (the timer has never run), then one each 2.5 s.
  ASSERT_EQ(dashes.size(), 3u);
  EXPECT_LE(dashes[0] - (f.time.clock.Time() - 6.0), 2 * kStep);
  for (size_t i = 1; i < dashes.size(); ++i) {
    EXPECT_GT(dashes[i] - dashes[i - 1], 2.5);
    EXPECT_LE(dashes[i] - dashes[i - 1], 2.5 + kStep + 1e-6);
  }
}

// Height of a fish after a second at the column, with the column's flow.
float HeightAfterASecond(float flow, float startY, float offset)
{
  FishFixture f;
  auto fish = f.AddFish({-4, startY, offset});
  f.world.SetBubbleColumn({0, flow, 0}, false);
  for (int i = 0; i < 30; ++i)
    f.Step();
  return fish->Position().y;
}

TEST(BubbleReaction, RisingBubblesLiftAndFallingOnesPushDownMoreHighUp)
{
  struct {
    const char* name;
    float flow, startY, offset;
    float minRise, maxRise;  // against the same fish at a column with no flow
  } cases[] = {
      {"rising", 1.0f, 75, 0, 2, 1e9f},
      {"falling, high in the tank", -1.0f, 135, 0, -1e9f, -2},
      {"falling, low in the tank", -1.0f, 12, 0, -2, 0.5f},
      {"rising, out of reach", 1.0f, 75, 30, -0.01f, 0.01f},
  };
  for (const auto& c : cases) {
    const float still = HeightAfterASecond(0.0f, c.startY, c.offset);
    const float rise = HeightAfterASecond(c.flow, c.startY, c.offset) - still;
    EXPECT_GT(rise, c.minRise) << c.name;
    EXPECT_LT(rise, c.maxRise) << c.name;
  }
}

TEST(Dash, TurnsHardOnlyWhenNotSteeringAndSpeedsUp)
{
  struct {
    float steer;  // length of the fish's last steering vector; size is 10.6
    bool turns;
  } cases[] = {{0.0f, true}, {5.0f, true}, {10.5f, true}, {10.7f, false}, {20.0f, false}};
  for (const auto& c : cases) {
    FishFixture f;
    auto fish = f.AddFish({0, 75, 0});
    fish->steer = {0, 0, c.steer};
    const float speed = fish->speed;
    const Vec3 heading = fish->animator.Chain()->Heading();
    fish->Dash();
    EXPECT_NEAR(fish->speed, speed * 1.3f, 1e-4f) << c.steer;
    EXPECT_NEAR(fish->steer.z, c.steer * 1.1f, 1e-4f) << c.steer;
    // The body carries the turn out: the heading swings well away within half a second.
    for (int i = 0; i < 15; ++i) {
      f.time.Advance(kStep);
      fish->animator.Update(f.time.clock);
    }
    const float cosine = Dot(heading, fish->animator.Chain()->Heading());
    if (c.turns)
      EXPECT_LT(cosine, 0.8f) << c.steer;
    else
      EXPECT_GT(cosine, 0.95f) << c.steer;  // only the wag
  }
}

TEST(Dash, TurnsBothWays)
{
  int left = 0, right = 0;
  // Seeds far apart: the generator's low bit runs alike for neighbouring seeds.
  for (uint32_t i = 0; i < 20; ++i) {
    FishFixture f;
    SeedRand(1 + i * 1000003u);
    auto fish = f.AddFish({0, 75, 0});
    fish->Dash();
    (fish->animator.Chain()->ImpulseStrength() > 0 ? left : right)++;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

// Number of one-step speed jumps of a wandering fish whose speed is held at `fraction` x cruise.
int DashesOfAWandererHeldAt(float fraction)
{
  FishFixture f;
  auto fish = f.AddFish({0, 75, 0});
  int dashes = 0;
  for (int i = 0; i < 3000; ++i) {
    fish->personality->satiety = 1.0f;  // keeps it wandering
    fish->SetSpeed(fish->cruiseSpeed * fraction);
    fish->Place({0, 75, 0}, {0, 1, 0}, {1, 0, 0});
    const float speed = fish->speed;
    f.Step();
    if (Dashed(speed, fish->speed))
      ++dashes;
  }
  return dashes;
}

TEST(Wander, SlowFishDashesNowAndThenCruisingFishNever)
{
  EXPECT_GE(DashesOfAWandererHeldAt(0.3f), 2);
  EXPECT_EQ(DashesOfAWandererHeldAt(1.0f), 0);
}

TEST(Wander, SpeedChangeRunsForItsTimerThenStops)
{
  FishFixture f;
  auto fish = f.AddFish({0, 75, 0});
  fish->personality->satiety = 1.0f;
  auto* wander = dynamic_cast<ItWander*>(fish->brain->Current().get());
  ASSERT_NE(wander, nullptr);
  // Wait for a speed change that slows the fish down.
  int steps = 0;
  while (steps < 20000 && (wander->speedTimer.Expired() || wander->speedRate >= 0.0f)) {
    fish->personality->satiety = 1.0f;
    fish->Place({0, 75, 0}, {0, 1, 0}, {1, 0, 0});
    fish->SetSpeed(fish->cruiseSpeed);
    f.Step();
    ++steps;
  }
  ASSERT_FALSE(wander->speedTimer.Expired());
  const double start = f.time.clock.Time();
  const float cruise = fish->cruiseSpeed;
  double end = 0;
  while (f.time.clock.Time() - start < 4.0) {
    fish->personality->satiety = 1.0f;
    fish->Place({0, 75, 0}, {0, 1, 0}, {1, 0, 0});
    f.Step();
    if (end == 0 && wander->speedTimer.Expired())
      end = f.time.clock.Time();
  }
  // The slow-down ran for 2.3 s and took the speed well below cruise; it never goes under 0.3 x cruise.
  EXPECT_NEAR(end - start, 2.3, 2 * kStep);
  EXPECT_LT(fish->speed, cruise * 0.8f);
  EXPECT_GT(fish->speed, cruise * 0.25f);
}

CBodyChain MakeChain() { return CBodyChain(BuildDefaultSkeleton({-1, -1, -5}, {1, 1, 5}), 20, 0.0f); }

TEST(BodyChain, NoseLevelsOut)
{
  for (float y : {0.5f, -0.5f}) {
    ManualClock time;
    CBodyChain chain = MakeChain();
    chain.swimAmplitude = 0;
    chain.Orient(NormalisedAbove(Vec3{0, y, 1}, 0.000001f), true);
    const float before = chain.Heading().y;
    for (int i = 0; i < 300; ++i) {
      time.Advance(kStep);
      chain.Update(time.clock);
    }
    EXPECT_LT(std::fabs(chain.Heading().y), std::fabs(before) * 0.5f) << y;
  }
}

TEST(BodyChain, RolledBodyRightsItself)
{
  for (float roll : {1.0f, -1.0f}) {
    ManualClock time;
    CBodyChain chain = MakeChain();
    chain.swimAmplitude = 0;
    chain.Bones()[0].world = LookFrame({0, 0, 1}, {std::sin(roll), std::cos(roll), 0}, {0, 0, 0});
    chain.Orient({0, 0, 1}, true);
    time.Advance(kStep);
    chain.Update(time.clock);
    EXPECT_GT(std::fabs(chain.Bones()[0].world.Side().y), 0.5f) << roll;
    for (int i = 0; i < 45; ++i) {
      time.Advance(kStep);
      chain.Update(time.clock);
    }
    EXPECT_LE(std::fabs(chain.Bones()[0].world.Side().y), 0.1f + 0.04f) << roll;
  }
}

}  // namespace

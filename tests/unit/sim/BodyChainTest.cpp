#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SimTestSupport.h"
#include "sim/BodyChain.h"

namespace {

CBodyChain MakeChain(float length = 10.0f)
{
  return CBodyChain(BuildDefaultSkeleton({-1, -1, -length / 2}, {1, 1, length / 2}), 20, 0.0f);
}

TEST(BodyChain, RestPoseAndSplineEnds)
{
  CBodyChain chain = MakeChain(10);
  ASSERT_EQ(chain.Bones().size(), 5u);
  EXPECT_NEAR(chain.TotalLength(), 10.0f, 1e-5f);
  const float masses[] = {1, 1, 1, 0.15f, 0.075f};
  const float z[] = {0, -3.5f, -7, -8.5f, -10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(chain.Bones()[i].mass, masses[i]);
    EXPECT_NEAR(chain.Bones()[i].world.Position().z, z[i], 1e-5f);
  }
  // Tripled ends: the spline runs from the tail (0) to the head (1).
  EXPECT_NEAR(chain.Spline(0).z, -10, 1e-5f);
  EXPECT_NEAR(chain.Spline(1).z, 0, 1e-5f);
  EXPECT_NEAR(chain.HeadPosition().z, -3.5f, 1e-5f);  // control point 5 lies on b1
  EXPECT_NEAR(chain.Heading().z, 1, 1e-5f);
}

TEST(BodyChain, OrientRecomposesAlongTheDirection)
{
  CBodyChain chain = MakeChain(10);
  chain.PlaceHead({5, 6, 7});
  chain.Orient({1, 0, 0}, true);
  EXPECT_NEAR(chain.Bones()[4].world.Position().x, 5 - 10, 1e-4f);
  EXPECT_NEAR(chain.Bones()[4].world.Position().z, 7, 1e-4f);
  EXPECT_NEAR(chain.Heading().x, 1, 1e-5f);
}

TEST(BodyChain, TurnImpulseThreshold)
{
  struct {
    float angle, rate;
    bool impulse;
  } cases[] = {
      {3.9f, 1.0f, false},
      {3.91f, 1.0f, true},
      {-3.91f, 1.0f, true},
      {0.8f, 0.2f, true},      // a wander turn: rate |a| / 4 gives |q| = 4
      {5.9690261f, 0.2f, true},  // a dash
      {0.5f, 0.43f, false},
  };
  for (const auto& c : cases) {
    CBodyChain chain = MakeChain();
    chain.Turn(c.angle, c.rate, 100.0);
    EXPECT_EQ(chain.ImpulseActive(), c.impulse) << c.angle << "/" << c.rate;
    if (c.impulse) {
      EXPECT_NEAR(chain.ImpulseStrength(), c.angle / c.rate * -0.15f, 1e-5f);
      EXPECT_EQ(chain.ContinuousTurn(), 0.0f);
    } else {
      EXPECT_NEAR(chain.ContinuousTurn(), c.angle / c.rate * -0.05f, 1e-6f);
    }
  }
  // While an impulse runs, a further large turn only feeds the continuous turn.
  CBodyChain chain = MakeChain();
  chain.Turn(5, 1, 0);
  chain.Turn(-8, 1, 0);
  EXPECT_NEAR(chain.ImpulseStrength(), 5 * -0.15f, 1e-6f);
  EXPECT_NEAR(chain.ContinuousTurn(), -8 * -0.05f, 1e-6f);
}

TEST(BodyChain, ImpulseEndsAfterItsDuration)
{
  ManualClock t;
  t.Advance(1.0 / 30);
  CBodyChain chain = MakeChain();
  chain.Turn(1.0f, 0.2f, t.clock.Time());
  for (int i = 0; i < 5; ++i) {
    t.Advance(1.0 / 30);
    chain.Update(t.clock);
  }
  EXPECT_TRUE(chain.ImpulseActive());
  for (int i = 0; i < 3; ++i) {
    t.Advance(1.0 / 30);
    chain.Update(t.clock);
  }
  EXPECT_FALSE(chain.ImpulseActive());
}

TEST(BodyChain, SwimFrequencyFollowsSpeed)
{
  struct {
    float speed, cruise, factor;
  } cases[] = {{0, 2, 0}, {1, 2, 0.5f}, {2, 2, 1}, {4, 2, 2}, {9, 2, 2}};
  for (const auto& c : cases) {
    CBodyChain chain = MakeChain();
    chain.baseSwimFrequency = 0.4f;
    chain.SetSpeed(c.speed, c.cruise);
    EXPECT_NEAR(chain.swimFrequency, 0.4f * c.factor, 1e-6f);
  }
  ManualClock t;
  CBodyChain still = MakeChain();
  still.SetSpeed(0, 2);
  const float phase = still.SwimPhase();
  t.Advance(0.05);
  still.Update(t.clock);
  EXPECT_EQ(still.SwimPhase(), phase);
}

TEST(BodyChain, PitchGating)
{
  struct {
    float headingY;
    float angle;
    bool applied;
  } cases[] = {
      {0.0f, -0.5f, true},  {0.0f, 0.5f, true},
      {0.8f, -0.5f, false},  // nose well up: a nose-up command is ignored
      {0.8f, 0.5f, true},
      {-0.8f, 0.5f, false},  // nose well down: a nose-down command is ignored
      {-0.8f, -0.5f, true},
      {0.75f, -0.5f, true},  // at the gate itself still allowed
  };
  for (const auto& c : cases) {
    CBodyChain chain = MakeChain();
    const float h = std::sqrt(1 - c.headingY * c.headingY);
    chain.Orient({0, c.headingY, h}, true);
    ASSERT_NEAR(chain.Heading().y, c.headingY, 1e-4f);
    const Vec3 before = chain.Bones()[0].velocity;
    chain.Pitch(c.angle, 1.0f / 30);
    const bool changed = !(chain.Bones()[0].velocity == before);
    EXPECT_EQ(changed, c.applied) << c.headingY << " " << c.angle;
  }
}

TEST(BodyChain, BonesKeepTheirLengthsWhileSwimming)
{
  ManualClock t;
  CBodyChain chain = MakeChain(10);
  chain.baseSwimFrequency = chain.swimFrequency = 0.6f;
  for (int i = 0; i < 300; ++i) {
    t.Advance(1.0 / 30);
    chain.DragHead(chain.Heading() * (3.0f / 30), 1.0f / 30);
    if (i % 50 == 0)
      chain.Turn(0.6f, 0.15f, t.clock.Time());
    chain.Update(t.clock);
  }
  const float lengths[] = {3.5f, 3.5f, 1.5f, 1.5f};
  for (int i = 1; i < 5; ++i)
    // Each bone is put at its length from the parent and then moves by its own step, so the lengths
    // hold to within that step.
    EXPECT_NEAR(Length(chain.Bones()[i].world.Position() - chain.Bones()[i - 1].world.Position()), lengths[i - 1],
                0.03f * lengths[i - 1])
        << i;
  // It swam forward, and the segment frames are orthonormal and spaced along the body.
  EXPECT_GT(Length(chain.HeadNodePosition()), 10.0f);
  const auto& seg = chain.Segments();
  ASSERT_EQ(seg.size(), 20u);
  for (size_t i = 0; i < seg.size(); ++i) {
    EXPECT_NEAR(Length(seg[i].Forward()), 1, 1e-4f);
    EXPECT_NEAR(Dot(seg[i].Forward(), seg[i].Up()), 0, 1e-4f);
  }
  for (size_t i = 1; i < seg.size(); ++i)
    EXPECT_NEAR(Length(seg[i].Position() - seg[i - 1].Position()), 10.0f / 19, 0.1f) << i;
}

TEST(BodyChain, StraightChainSegmentsAreEvenlySpaced)
{
  ManualClock t;
  CBodyChain chain = MakeChain(19);
  chain.baseSwimFrequency = chain.swimFrequency = 0;
  t.Advance(1.0 / 30);
  chain.Update(t.clock);
  const auto& seg = chain.Segments();
  for (size_t i = 1; i < seg.size(); ++i) {
    EXPECT_NEAR(seg[i - 1].Position().z - seg[i].Position().z, 1.0f, 0.05f) << i;
    EXPECT_NEAR(seg[i].Forward().z, 1.0f, 1e-3f);
  }
}

// Each segment after the head's stands at its own point of the spline and looks at the previous
// segment's point (the spline's head end for the first), to the bit: the march keeps those points
// rather than evaluating the spline at them again, which must change nothing. Checked on a swimming,
// turning chain, whose segments bend.
TEST(BodyChain, SegmentsLookExactlyAtThePreviousSegmentsPoint)
{
  ManualClock t;
  CBodyChain chain = MakeChain(10);
  chain.baseSwimFrequency = chain.swimFrequency = 0.6f;
  for (int i = 0; i < 90; ++i) {
    t.Advance(1.0 / 30);
    chain.DragHead(chain.Heading() * (3.0f / 30), 1.0f / 30);
    if (i % 30 == 0)
      chain.Turn(0.6f, 0.15f, t.clock.Time());
    chain.Update(t.clock);
    const auto& seg = chain.Segments();
    for (size_t k = 1; k < seg.size(); ++k) {
      const Vec3 p = seg[k].Position(), previous = k == 1 ? chain.Spline(1.0f) : seg[k - 1].Position();
      const Vec3 forward = NormalisedAbove(previous - p, 0.000001f), got = seg[k].Forward();
      ASSERT_EQ(std::memcmp(&got, &forward, sizeof(Vec3)), 0) << "step " << i << " segment " << k;
    }
  }
  // Bent, not straight (a straight chain would meet the check above with looser arithmetic too).
  const auto& seg = chain.Segments();
  EXPECT_GT(std::fabs(seg.back().Forward().x - seg[1].Forward().x), 1e-3f);
}

TEST(LookFrame, FallsBackWhenTheHintIsParallel)
{
  const Matrix4 a = LookFrame({0, 1, 0}, {0, 1, 0}, {1, 2, 3});
  EXPECT_NEAR(Dot(a.Up(), a.Forward()), 0, 1e-6f);
  EXPECT_NEAR(Length(a.Up()), 1, 1e-6f);
  EXPECT_NEAR(a.Up().z, 1, 1e-6f);
  EXPECT_EQ(a.Position(), Vec3(1, 2, 3));
}

}  // namespace

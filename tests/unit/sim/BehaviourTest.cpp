/*
 * Checks how a creature moves between wandering and eating, how it bites a pellet, and the
 * satiety, vigour and name it draws for itself. The brain tests push Eating on top of Wander, then
 * write satiety, elapsed or avoidTime straight into the objects to reach one limit without
 * simulating the time before it. Seek is first called alone to pin down a single bite, then whole
 * world steps run until a hungry creature finds its pellet. Time moves only when a test moves the
 * fixture's clock. The name pool is one instance shared by the process, so the tests that count
 * names reset it first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SimTestSupport.h"
#include "sim/FoodPellet.h"

namespace {

// The state table: what CheckIntention does from each intention and condition.
TEST(Brain, StateTable)
{
  struct {
    const char* what;
    bool startEating;   // ItEating current before the check
    float satiety;
    float elapsed;      // of ItEating
    float avoidTime;    // of ItEating
    bool changed;
    IntentionType after;
  } cases[] = {
      {"full enough to skip food", false, 0.8f, 0, 0, false, IntentionType::Wander},
      {"hungry starts eating", false, 0.79f, 0, 0, true, IntentionType::Eating},
      {"eating within patience", true, 0.5f, 50.0f, 0, false, IntentionType::Eating},
      {"eating past patience", true, 0.5f, 50.01f, 0, true, IntentionType::Wander},
      {"avoiding exactly 3 s keeps eating", true, 0.5f, 1, 3.0f, false, IntentionType::Eating},
      {"avoiding over 3 s stops eating", true, 0.5f, 1, 3.01f, true, IntentionType::Wander},
      {"full after a bite stops eating", true, 1.0f, 0.01f, 0, true, IntentionType::Wander},
  };
  for (const auto& c : cases) {
    WorldFixture f;
    auto fish = f.AddCreature({0, 50, 0});
    if (c.startEating) {
      // A satiety of 0.1 is far below the 0.8 limit, so the first check is sure to push Eating;
      // the row's own satiety replaces it before the check under test.
      fish->personality->satiety = 0.1f;
      ASSERT_TRUE(fish->CheckIntention());
      auto eating = fish->brain->Current();
      eating->elapsed = c.elapsed;
      eating->avoidTime = c.avoidTime;
    }
    fish->personality->satiety = c.satiety;
    EXPECT_EQ(fish->CheckIntention(), c.changed) << c.what;
    EXPECT_EQ(fish->brain->Current()->Type(), c.after) << c.what;
    // Eating lies on top of Wander instead of replacing it, hence depth 2 while eating and 1 after
    // it is popped.
    EXPECT_EQ(fish->brain->Depth(), c.after == IntentionType::Eating ? 2 : 1) << c.what;
  }
}

TEST(Brain, EatingKeepsItsInstanceAndParent)
{
  WorldFixture f;
  auto fish = f.AddCreature({0, 50, 0});
  const auto wander = fish->brain->Current();
  ASSERT_EQ(wander->Type(), IntentionType::Wander);
  fish->personality->satiety = 0.1f;
  ASSERT_TRUE(fish->brain->PushEating());
  const auto eating = fish->brain->Current();
  EXPECT_EQ(eating->parent, wander.get());
  fish->brain->Pop();
  // Leaving sets elapsed to -1, so a kept instance doesn't carry its old eating time into the next
  // entry.
  EXPECT_EQ(eating->elapsed, -1.0f);
  f.time.Advance(20);
  ASSERT_TRUE(fish->brain->PushEating());
  EXPECT_EQ(fish->brain->Current(), eating);  // the same instance from the map
}

TEST(Brain, CoolDownAfterLeavingEating)
{
  struct {
    const char* what;
    float avoidAtLeave;
    // Both times in a row count from the moment of leaving, not from the previous attempt: 3.5 is
    // half a second after 3.0, yet that attempt takes off the full 0.4 x 3.5.
    std::vector<double> attemptsAfter;  // seconds after leaving, one Enter each
    std::vector<bool> accepted;
  } cases[] = {
      {"decayed in one go", 2.0f, {5.0}, {true}},
      {"too early", 2.0f, {4.0}, {false}},
      // 2 - 0.4 x 3 = 0.8 left, refused; then 0.8 - 0.4 x 3.5 < 0: accepted earlier than 5 s.
      {"repeated attempts shorten it", 2.0f, {3.0, 3.5}, {false, true}},
      {"no avoid time: at once", 0.0f, {0.0}, {true}},
  };
  for (const auto& c : cases) {
    WorldFixture f;
    auto fish = f.AddCreature({0, 50, 0});
    fish->personality->satiety = 0.1f;
    ASSERT_TRUE(fish->brain->PushEating());
    auto eating = fish->brain->Current();
    eating->avoidTime = c.avoidAtLeave;
    fish->brain->Pop();
    const double leftAt = f.world.Clock().Time();
    for (size_t i = 0; i < c.attemptsAfter.size(); ++i) {
      // Set from leftAt, so the attempts don't add up. The extra 0.0001 ms keeps rounding from
      // landing just short of 5 s, where 2 - 0.4 x 5 reaches exactly 0.
      f.time.ms = leftAt * 1000 + c.attemptsAfter[i] * 1000 + 0.0001;
      f.time.clock.Tick();
      EXPECT_EQ(fish->brain->PushEating(), c.accepted[i]) << c.what << " attempt " << i;
    }
  }
}

TEST(Intention, AvoidTimeClampsAtTenAndZero)
{
  WorldFixture f;
  auto fish = f.AddCreature({0, 50, 0});
  // Steering of length 5 counts as avoiding and raises avoidTime; length 0.1 doesn't and lets it
  // fall.
  const Vec3 strong{0, 0, 5}, calm{0, 0, 0.1f};
  fish->fixedSteering = &strong;
  auto wander = fish->brain->Current();
  for (int i = 0; i < 400; ++i) {  // 13 s of avoiding
    f.time.Advance(1.0 / 30);
    wander->Update(f.world.Clock());
  }
  EXPECT_FLOAT_EQ(wander->avoidTime, 10.0f);
  fish->fixedSteering = &calm;
  for (int i = 0; i < 400; ++i) {
    f.time.Advance(1.0 / 30);
    wander->Update(f.world.Clock());
  }
  EXPECT_FLOAT_EQ(wander->avoidTime, 0.0f);
}

struct PelletFixture : WorldFixture {
  CFoodModel model{{-1, -1, -1}, {1, 1, 1}, nullptr};
  // Puts a single pellet exactly at p, without the scatter of a drop. The returned pointer keeps
  // it alive for checks even after the manager lets go of it.
  std::shared_ptr<CFoodPellet> Pellet(const Vec3& p)
  {
    auto pellet = std::make_shared<CFoodPellet>(0, &model, &world.Food(), p, 0);
    world.Food().Add(pellet);
    return pellet;
  }
};

TEST(Seek, BiteApproachAndChase)
{
  struct {
    const char* what;
    Vec3 pellet;  // relative to a creature at the origin heading +z, size 5
    bool bitten;
    bool zeroResult;
  } cases[] = {
      {"far ahead: steer toward it", {0, 0, 20}, false, false},
      {"close ahead: bite", {0, 0, 2}, true, true},
      {"close behind: no bite, steer by b / size", {0, 0, -2}, false, false},
  };
  for (const auto& c : cases) {
    PelletFixture f;
    auto fish = f.AddCreature({0, 50, 0});
    fish->speed = 2;
    const float satiety = fish->personality->satiety;
    auto pellet = f.Pellet(c.pellet + Vec3{0, 50, 0});
    const Vec3 r = fish->Seek(pellet);
    EXPECT_EQ(pellet->Eaten(), c.bitten) << c.what;
    EXPECT_EQ(f.world.Food().BittenCount(), c.bitten ? 1u : 0u) << c.what;
    EXPECT_EQ(r == Vec3(), c.zeroResult) << c.what;
    if (c.bitten) {
      // A bite adds 0.5 but stops at 1: 0.3 becomes 0.8, while 0.7 becomes 1.
      EXPECT_NEAR(fish->personality->satiety, std::min(satiety + 0.5f, 1.0f), 1e-6f);
      EXPECT_NEAR(fish->speed, 0.6f, 1e-6f);
    } else if (Length(c.pellet) < fish->size) {
      // Within one body length the steering shrinks with distance: -2 / 5 = -0.4.
      EXPECT_NEAR(r.z, c.pellet.z / fish->size, 1e-6f) << c.what;
    } else {
      EXPECT_NEAR(Length(r), 1.0f, 1e-6f) << c.what;
    }
  }
}

TEST(Eating, HungryCreatureReachesAndBitesAPellet)
{
  PelletFixture f;
  auto fish = f.AddCreature({0, 50, 0});
  fish->personality->satiety = 0.3f;
  auto pellet = f.Pellet({10, 52, 30});
  bool bitten = false;
  for (int step = 0; step < 30 * 60 && !bitten; ++step) {
    const float before = fish->personality->satiety;
    f.time.ms += 1000.0 / 30;
    f.world.StepOnce();
    // Metabolism only lowers satiety, so a rise of more than 0.4 in one step can only be the 0.5
    // of a bite.
    bitten = fish->personality->satiety > before + 0.4f;
  }
  ASSERT_TRUE(bitten);
  EXPECT_TRUE(pellet->Eaten());
  EXPECT_EQ(f.world.Food().BittenCount(), 1u);
  // It leaves the tank at the food manager's next update.
  EXPECT_EQ(f.world.Food().Count(), 1);
  f.time.ms += 1000.0 / 30;
  f.world.StepOnce();
  EXPECT_EQ(f.world.Food().Count(), 0);
}

TEST(Personality, MetabolismAndBites)
{
  WorldFixture f;
  CPersonality p;
  EXPECT_GE(p.satiety, 0.2f);
  EXPECT_LE(p.satiety, 0.8f);
  EXPECT_GE(p.vigour, 0.6f);
  EXPECT_LE(p.vigour, 0.8f);
  p.satiety = 0.5f;
  f.time.Advance(0.1);
  p.Metabolise(f.world.Clock());
  // Satiety falls by 1/150 a second, so a full creature is empty after 150 s.
  EXPECT_NEAR(p.satiety, 0.5f - 0.1f / 150, 1e-6f);
  p.satiety = 0.0001f;
  // The clock hasn't moved, so the same 0.1 s step applies again; its 0.00067 exceeds the 0.0001
  // left and the result stops at 0.
  p.Metabolise(f.world.Clock());
  EXPECT_EQ(p.satiety, 0.0f);
  p.Eat(nullptr);
  p.Eat(nullptr);
  p.Eat(nullptr);
  EXPECT_EQ(p.satiety, 1.0f);
  const float v = p.vigour;
  p.Tire();
  EXPECT_NEAR(p.vigour, v - 0.05f, 1e-6f);
}

TEST(NamePool, DistinctNamesUntilExhausted)
{
  CNamePool::Instance().Reset();
  SeedRand(3);
  std::set<std::string> female;
  for (int i = 0; i < FEMALE_NAME_COUNT; ++i) {
    const int index = CNamePool::Instance().Draw(false);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(female.insert(CNamePool::Name(false, index)).second) << "repeated name";
  }
  EXPECT_EQ(CNamePool::Instance().Draw(false), NAME_EXHAUSTED);
  EXPECT_EQ(CNamePool::Instance().FreeCount(true), MALE_NAME_COUNT);
  // A released name can be drawn again.
  CNamePool::Instance().Release(false, 17);
  // With the other female names still taken, 17 is the only one Draw can return.
  EXPECT_EQ(CNamePool::Instance().Draw(false), 17);
  std::set<std::string> male;
  for (int i = 0; i < MALE_NAME_COUNT; ++i)
    male.insert(CNamePool::Name(true, i));
  EXPECT_EQ(male.size(), static_cast<size_t>(MALE_NAME_COUNT));
  CNamePool::Instance().Reset();
}

TEST(NamePool, PersonalityGivesItsNameBack)
{
  CNamePool::Instance().Reset();
  {
    // The inner block ends p's life, and its destructor must return the name before the final
    // counts.
    CPersonality p;
    EXPECT_FALSE(p.name.empty());
    EXPECT_EQ(CNamePool::Instance().FreeCount(p.male), (p.male ? MALE_NAME_COUNT : FEMALE_NAME_COUNT) - 1);
  }
  EXPECT_EQ(CNamePool::Instance().FreeCount(false), FEMALE_NAME_COUNT);
  EXPECT_EQ(CNamePool::Instance().FreeCount(true), MALE_NAME_COUNT);
}

}  // namespace

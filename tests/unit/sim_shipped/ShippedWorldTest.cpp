// Properties of long seeded runs with the four shipped tanks and the shipped species: the fish stay in
// the tank box, do not swim through the collision meshes, and a hungry fish reaches and bites a pellet
// dropped into the tank. The exact-repeat check runs over a generated world, so that changes to the
// shipped art do not move it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/fish/FishPackages.h"
#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "mesh/MeshModelData.h"
#include "package/VmfPackage.h"
#include "platform/Random.h"
#include "sim/FishWorld.h"
#include "sim/MeshDeform.h"
#include "sim/NamePool.h"
#include "sim/content/PartMotion.h"
#include "sim/content/SimContent.h"
#include "tests/unit/sim_shipped/SyntheticWorld.h"

namespace {

struct ShippedSpeciesData {
  std::string name;
  std::string att;
  std::shared_ptr<MeshModelData> model;
};

// Built once per tank for the whole test program (the content is deterministic).
const std::vector<uint8_t>& TankBytes(int tank)
{
  static std::vector<uint8_t> bytes[content::kTankCount];
  std::vector<uint8_t>& b = bytes[tank];
  if (b.empty()) {
    std::string error;
    EXPECT_TRUE(content::BuildTankPackage(tank, b, error)) << error;
  }
  return b;
}

// Every shipped species that builds and loads.
const std::vector<ShippedSpeciesData>& Species()
{
  static std::vector<ShippedSpeciesData> all;
  if (all.empty()) {
    for (const FishSpecies& species : ShippedSpecies()) {
      std::vector<FishMember> members;
      std::string error;
      if (!BuildFishMembers(species, members, error))
        continue;
      ShippedSpeciesData s;
      for (const FishMember& m : members) {
        if (m.name == "Att.txt")
          s.att.assign(m.bytes.begin(), m.bytes.end());
        if (m.name == "x") {
          s.model = std::make_shared<MeshModelData>();
          if (!LoadMeshModelData(m.bytes.data(), m.bytes.size(), *s.model))
            s.model.reset();
        }
      }
      if (s.model && !s.att.empty())
        all.push_back(std::move(s));
    }
  }
  return all;
}

struct ShippedWorld {
  double ms = 1000.0;
  CSimClock clock{[this] { return ms; }};
  CFishWorld world{clock};

  // Every shipped species at its "Att.txt" count in the tank; with `parts` each model gets its part
  // motion as species packages do.
  explicit ShippedWorld(unsigned seed, int tankNumber = 0, bool parts = false)
  {
    CNamePool::Instance().Reset();
    SeedRand(seed);
    CVmfPackage tank;
    const auto& bytes = TankBytes(tankNumber);
    EXPECT_TRUE(tank.Open(content::TankPackageName(tankNumber).c_str(), 1, bytes.data(), bytes.size()));
    EXPECT_TRUE(LoadTankEnvironment(tank, world));
    int id = 1000;
    for (const auto& s : Species()) {
      auto model = std::make_shared<MeshModelData>(*s.model);
      if (!parts) {
        world.AddSpeciesFromModel(s.att.data(), s.att.size(), model, ++id);
        continue;
      }
      CPartMotion motion(*model);
      world.AddSpeciesFromModel(s.att.data(), s.att.size(), model, ++id, &motion);
    }
  }
  void Step()
  {
    ms += 1000.0 / 60;
    world.StepOnce();
  }
};

class ShippedTank : public ::testing::TestWithParam<int> {};

// A minute of simulated time in each shipped tank with every shipped species.
TEST_P(ShippedTank, FishStayInTheTankAndOutOfTheCollisionMeshes)
{
  ShippedWorld w(12345 + GetParam(), GetParam());
  ASSERT_GE(w.world.FishList().size(), Species().size());
  ASSERT_FALSE(w.world.Obstacles().empty());
  const CBounds box = *w.world.Bounds();
  // The head's path of each step, tested against the collision meshes.
  Vec3 ends[2];
  const uint16_t idx[2] = {0, 1};
  const Matrix4 identity;
  CCollider path(std::make_shared<CPolytope>(ends, static_cast<int>(sizeof(Vec3)), idx, 2), &identity);
  std::vector<Vec3> previous;
  for (const auto& f : w.world.FishList())
    previous.push_back(f->MouthPosition());
  int crossings = 0, fishSteps = 0, outside = 0;
  for (int step = 0; step < 60 * 60; ++step) {
    w.Step();
    for (size_t i = 0; i < w.world.FishList().size(); ++i) {
      const auto& fish = w.world.FishList()[i];
      const Vec3 p = fish->Position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      for (int a = 0; a < 3; ++a)
        if (p[a] < box.min[a] - fish->size || p[a] > box.max[a] + fish->size)
          ++outside;
      ends[0] = previous[i];
      ends[1] = fish->MouthPosition();
      previous[i] = ends[1];
      if (LengthSq(ends[1] - ends[0]) > 0.0f)
        for (const auto& obstacle : w.world.Obstacles()) {
          Vec3 a, b;
          if (CommonPoint(path, *obstacle, &a, &b)) {
            ++crossings;
            break;
          }
        }
      ++fishSteps;
    }
  }
  std::printf("tank %d: %zu fish, %zu obstacles, %d fish-steps, %d outside, %d head paths through a collision mesh\n",
              GetParam(), w.world.FishList().size(), w.world.Obstacles().size(), fishSteps, outside, crossings);
  EXPECT_EQ(outside, 0);
  // The probe turns fish before they reach a rock; a graze of the head's path along a surface is rare.
  EXPECT_LE(crossings, fishSteps / 1000) << crossings << " of " << fishSteps;
}

// Hungry fish and food dropped over the middle of the tank (again whenever the pellets were all lost
// to the rocks or the floor): a fish reaches and bites a pellet within a minute.
TEST_P(ShippedTank, HungryFishBitesADroppedPellet)
{
  ShippedWorld w(777 + GetParam(), GetParam());
  for (const auto& fish : w.world.FishList())
    fish->personality->satiety = 0.1f;
  const CBounds box = *w.world.Bounds();
  CFoodModel model{{-4, -4, -4}, {4, 4, 4}, nullptr};
  w.world.Food().SetModel(&model, 0);
  const Vec3 drop = (box.min + box.max) * 0.5f + Vec3{0, (box.max.y - box.min.y) * 0.3f, 0};
  int drops = 0, step = 0;
  bool satietyRose = false;
  std::vector<float> before;
  for (; step < 60 * 60 && w.world.Food().BittenCount() == 0; ++step) {
    if (w.world.Food().Count() == 0) {
      ASSERT_TRUE(w.world.Food().Drop(drop));
      ++drops;
    }
    before.clear();
    for (const auto& fish : w.world.FishList())
      before.push_back(fish->personality->satiety);
    w.Step();
    for (size_t i = 0; i < before.size(); ++i)
      satietyRose |= w.world.FishList()[i]->personality->satiety > before[i] + 0.4f;
  }
  std::printf("tank %d: first bite after %.1f s, %d drops\n", GetParam(), step / 60.0, drops);
  EXPECT_GT(w.world.Food().BittenCount(), 0u);
  EXPECT_TRUE(satietyRose);  // the bite fed the fish
}

INSTANTIATE_TEST_SUITE_P(FourTanks, ShippedTank, ::testing::Range(0, content::kTankCount));

// FNV-1a over the bits of the floats, so that any change in any result changes the hash.
struct BitHash {
  uint64_t h = 1469598103934665603ull;
  void Add(float f)
  {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    for (int k = 0; k < 4; ++k, b >>= 8)
      h = (h ^ (b & 0xffu)) * 1099511628211ull;
  }
  void Add(const Vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(const Float3& v) { Add(v.x), Add(v.y), Add(v.z); }
};

struct RunHash {
  uint64_t frames, meshes;
  bool operator==(const RunHash& o) const { return frames == o.frames && meshes == o.meshes; }
};

// The fish frames, speeds and satiety, and the deformed vertices and normals after the part motion and
// the bend.
RunHash HashFish(const CFishWorld& world)
{
  BitHash frames, meshes;
  for (const auto& fish : world.FishList()) {
    for (int r = 0; r < 4; ++r)
      frames.Add(fish->frame.Row(r));
    frames.Add(fish->speed);
    frames.Add(fish->personality->satiety);
    for (const Float3& p : fish->DeformedPositions())
      meshes.Add(p);
    for (const Float3& n : fish->DeformedNormals())
      meshes.Add(n);
  }
  return {frames.h, meshes.h};
}

// A seeded run over the generated world (art-independent) must repeat bit for bit: hungry fish, two
// drops of food, 20 s. The figures were taken from the simulation as it stands; an optimisation that
// changes them changed behaviour. (The first drop reseeds the generator from the world's clock, which
// this world moves by hand, so the drops are part of what repeats.)
RunHash SyntheticRun(unsigned seed)
{
  synthetic::World w(seed);
  w.world.lighting = true;
  CFoodModel food{{-4, -4, -4}, {4, 4, 4}, nullptr};
  w.world.Food().SetModel(&food, 2);
  for (const auto& fish : w.world.FishList())
    fish->personality->satiety = 0.2f;
  for (int step = 0; step < 20 * 60; ++step) {
    if (step == 60 || step == 600)
      w.world.Food().Drop({-20, 12, 10});
    w.Step();
  }
  // The run exercised the eating: fish reached and bit pellets.
  EXPECT_GT(w.world.Food().BittenCount(), 0u) << seed;
  return HashFish(w.world);
}

TEST(SyntheticWorld, SeededRunRepeatsExactly)
{
  {
    synthetic::World w(2024);
    ASSERT_EQ(w.world.FishList().size(), 12u);
    ASSERT_EQ(w.world.Obstacles().size(), 2u);
    // The marker parts were found, so the part motion is part of the hash.
    ASSERT_GT(w.partRecords, 0u);
  }
  const RunHash h = SyntheticRun(2024);
  std::printf("frames %016llx meshes %016llx\n", static_cast<unsigned long long>(h.frames),
              static_cast<unsigned long long>(h.meshes));
  EXPECT_EQ(h.frames, 0x86ee42965f12616bull);
  EXPECT_EQ(h.meshes, 0x09ac2fb8e244d5b5ull);
  // Another seed gives another run (the hash sees the fish at all).
  EXPECT_FALSE(SyntheticRun(2025) == h);
}

// The bend reads the vertices no part moves from the shared rest positions: over the shipped fish,
// after a run with the part motion, that gives bit for bit what bending each fish's own source array
// gives.
TEST(ShippedWorld, BendFromTheSharedRestEqualsTheBendOfTheFishsOwnSource)
{
  ShippedWorld w(99, 0, true);
  w.world.lighting = true;
  for (int step = 0; step < 3 * 60; ++step)
    w.Step();
  size_t movedRuns = 0, restRuns = 0;
  for (const auto& fish : w.world.FishList()) {
    const CDeformSet& set = *fish->DeformSet();
    for (const CDeformRun& r : set.runs)
      ++(r.moved ? movedRuns : restRuns);
    // The runs without the moved marks, from the same rest z coordinates.
    CDeformSet all;
    const std::vector<Float3>& src = fish->SourcePositions();
    const std::vector<Float3>& rest = fish->Model()->mesh.positions;
    PrepareDeform(rest.data(), rest.size(), set.SegmentCount(), fish->animator.HalfLength(),
                  fish->animator.BodyCentreZ(), &all);
    std::vector<Float3> p(src.size()), n(src.size());
    // The species' rest normals are the deformed normals' source; any normals do for the comparison.
    const std::vector<Float3> normals(src.size(), Float3{0.6f, 0.0f, 0.8f});
    std::vector<Float3> want(src.size()), wantN(src.size()), got(src.size()), gotN(src.size());
    DeformPrepared(all, src.data(), normals.data(), fish->animator.Chain()->Segments().data(), want.data(),
                   wantN.data());
    DeformPrepared(set, src.data(), normals.data(), fish->animator.Chain()->Segments().data(), got.data(),
                   gotN.data(), rest.data());
    ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(Float3)), 0);
    ASSERT_EQ(std::memcmp(wantN.data(), gotN.data(), wantN.size() * sizeof(Float3)), 0);
    // And the fish's own step produced the same positions.
    ASSERT_EQ(std::memcmp(want.data(), fish->DeformedPositions().data(), want.size() * sizeof(Float3)), 0);
  }
  EXPECT_GT(movedRuns, 0u);
  EXPECT_GT(restRuns, 0u);
}

// Over the shipped content, two runs with the same seed are identical to each other (whatever the art
// is), and a third with another seed differs.
TEST(ShippedWorld, SeededRunsRepeatEachOther)
{
  auto run = [](unsigned seed) {
    ShippedWorld w(seed, 0, true);
    w.world.lighting = true;
    EXPECT_GE(w.world.FishList().size(), Species().size());
    for (int step = 0; step < 5 * 60; ++step)
      w.Step();
    return HashFish(w.world);
  };
  const RunHash a = run(2024);
  EXPECT_TRUE(run(2024) == a);
  EXPECT_FALSE(run(2025) == a);
}

}  // namespace

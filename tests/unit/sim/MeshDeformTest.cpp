#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SimTestSupport.h"
#include "mesh/MeshModelData.h"
#include "mesh/TankMesh.h"
#include "sim/FishWorld.h"
#include "sim/MeshDeform.h"

namespace {

TEST(MeshDeform, SegmentOfZ)
{
  // n = 20 segments over a body from z = -5 to 5 (L = 5, c = 0).
  struct {
    float z;
    int segment;
  } cases[] = {
      {7.0f, 1},    // ahead of the front
      {5.0f, 1},    // the nose
      {4.5f, 1},    // (19 x 0.5 / 10) = 0.95 -> 0 + 1
      {4.4f, 2},
      {0.0f, 10},
      {-4.99f, 19},
      {-5.0f, 19},  // the tail: 19 + 1 clamped
      {-50.0f, 19},
      {60.0f, 1},   // far ahead would give a negative segment: kept at 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentOfZ(c.z, 20, 5.0f, 0.0f), c.segment) << c.z;
}

// A fish-shaped point cloud along z from -5 to 5, with normals pointing outward in x.
std::shared_ptr<MeshModelData> MakeModel()
{
  auto model = std::make_shared<MeshModelData>();
  for (int i = 0; i <= 40; ++i) {
    const float z = -5.0f + 10.0f * i / 40;
    for (int s : {-1, 1}) {
      model->mesh.positions.push_back({0.8f * s, 0.5f * (i % 3 - 1), z});
      model->mesh.normals.push_back({static_cast<float>(s), 0, 0});
    }
  }
  for (uint32_t t = 0; t + 2 < model->mesh.positions.size(); t += 3) {
    model->mesh.indices.insert(model->mesh.indices.end(), {t, t + 1, t + 2});
    model->mesh.attributes.push_back(0);
  }
  return model;
}

TEST(MeshDeform, StraightRestBodyLeavesVerticesInPlace)
{
  ManualClock t;
  CFishWorld world(t.clock);
  world.SetBounds({{-100, -100, -100}, {100, 100, 100}});
  t.Advance(1.0 / 30);
  auto model = MakeModel();
  auto fish = std::make_shared<CFish>();
  MeshBox box;
  ASSERT_TRUE(model->BoundingBox(box));
  fish->BindModelBox(CBox3::FromMinMax({box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z}),
                     model->BoundingRadius());
  fish->SetModel(model);
  world.AddFish(fish);
  fish->Place({0, 0, 5}, {0, 1, 0}, {0, 0, 1});  // head at the model's front
  CBodyChain* chain = fish->animator.Chain();
  chain->baseSwimFrequency = chain->swimFrequency = 0;
  chain->Update(t.clock);
  fish->DeformMesh(true);
  const auto& out = fish->DeformedPositions();
  ASSERT_EQ(out.size(), model->mesh.positions.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_NEAR(out[i].x, model->mesh.positions[i].x, 0.02f) << i;
    EXPECT_NEAR(out[i].y, model->mesh.positions[i].y, 0.02f) << i;
    EXPECT_NEAR(out[i].z, model->mesh.positions[i].z, 0.06f) << i;
    EXPECT_NEAR(fish->DeformedNormals()[i].x, model->mesh.normals[i].x, 1e-3f);
  }
}

// A part motion that lifts vertex 0 by the simulated time's fraction, from the rest position each step.
class CLiftFirst : public CSourceMotion {
public:
  explicit CLiftFirst(float rest) : m_rest(rest) {}
  void Apply(std::vector<Float3>& positions, double t, float) override
  {
    positions[0].y = m_rest + static_cast<float>(t - std::floor(t));
    ++applied;
  }
  std::unique_ptr<CSourceMotion> Clone() const override { return std::make_unique<CLiftFirst>(*this); }
  int applied = 0;

private:
  float m_rest;
};

TEST(MeshDeform, PartMotionRunsOnEachFishsSourceBeforeTheBend)
{
  ManualClock t;
  CFishWorld world(t.clock);
  world.SetBounds({{-100, -100, -100}, {100, 100, 100}});
  auto model = MakeModel();
  const char att[] = "2\n0.4\n0.4\n0.6\n1.0\n0.0\n0.0\n";
  const CLiftFirst prototype(model->mesh.positions[0].y);
  ASSERT_EQ(world.AddSpeciesFromModel(att, sizeof att - 1, model, 1011, &prototype), 2);
  t.ms += 250;
  ASSERT_TRUE(world.StepOnce());
  const double frac = world.Clock().Time() - std::floor(world.Clock().Time());
  for (const auto& fish : world.FishList()) {
    EXPECT_NEAR(fish->SourcePositions()[0].y, model->mesh.positions[0].y + frac, 1e-4f);
    EXPECT_EQ(fish->SourcePositions()[1].y, model->mesh.positions[1].y);  // untouched vertices stay at rest
  }
  EXPECT_EQ(prototype.applied, 0);  // each fish runs its own clone
  // The shared model itself is never edited.
  EXPECT_EQ(model->mesh.positions[0].y, MakeModel()->mesh.positions[0].y);
}

TEST(MeshDeform, TurnedBodyMovesVerticesWithTheirSegments)
{
  // Segments: identity except segment 1, a quarter turn about y moved to (10, 0, 0).
  Matrix4 segments[4];
  segments[1] = Matrix4::RotationY(1.5707964f) * Matrix4::Translation({10, 0, 0});
  // n = 4, L = 3, c = 0: segment 1 covers rest z from 3 down to 1; its own place is z = 1.
  const Float3 src[2] = {{0.5f, 0, 2.0f}, {0, 0, -2.5f}};
  const Float3 nrm[2] = {{1, 0, 0}, {1, 0, 0}};
  Float3 dst[2], dstN[2];
  DeformVertices(src, nrm, 2, segments, 4, 3.0f, 0.0f, dst, dstN);
  // Vertex 0: (0.5, 0, 1) in segment 1's frame -> rotated (z to x, x to -z) and moved.
  EXPECT_NEAR(dst[0].x, 10 + 1, 1e-5f);
  EXPECT_NEAR(dst[0].z, -0.5f, 1e-5f);
  EXPECT_NEAR(dstN[0].z, -1, 1e-5f);
  // Vertex 1 falls in segment 3 (identity) at its own place z = -3: -2.5 - (-3) = 0.5.
  EXPECT_NEAR(dst[1].z, 0.5f, 1e-5f);
  // Without normals the normal arrays are not touched.
  Float3 untouched[2] = {{9, 9, 9}, {9, 9, 9}};
  DeformVertices(src, nullptr, 2, segments, 4, 3.0f, 0.0f, dst, untouched);
  EXPECT_EQ(untouched[0].x, 9);
}

// The prepared per-run loop against the per-vertex formula it stands for, bit for bit: vertices in a
// scattered z order (runs of one vertex as well as long ones), turned segment matrices, the final
// vertex (which the vector loop writes by parts), and normals left alone without normal arrays.
TEST(MeshDeform, PreparedLoopMatchesThePerVertexFormulaExactly)
{
  const int n = 20;
  const float halfLength = 6.0f, centreZ = 0.5f;
  std::vector<Float3> src, nrm;
  for (int i = 0; i < 37; ++i) {
    const float z = i < 20 ? -7.0f + 14.0f * ((i * 7) % 20) / 19.0f : -6.0f + 12.0f * (i - 20) / 16.0f;
    src.push_back({0.3f * (i % 5) - 0.6f, 0.1f * (i % 7), z});
    nrm.push_back({0.6f, 0.8f * ((i % 2) ? 1.0f : -1.0f), 0.0f});
  }
  std::vector<Matrix4> segments(n);
  for (int w = 0; w < n; ++w)
    segments[w] = Matrix4::RotationY(0.07f * w) * Matrix4::RotationAxis({1, 0, 0}, 0.03f * w) *
                  Matrix4::Translation({1.0f * w, 2, -3});
  CDeformSet set;
  PrepareDeform(src.data(), src.size(), n, halfLength, centreZ, &set);
  ASSERT_EQ(set.vertexCount, src.size());
  std::vector<Float3> dst(src.size()), dstN(src.size());
  DeformPrepared(set, src.data(), nrm.data(), segments.data(), dst.data(), dstN.data());
  for (size_t i = 0; i < src.size(); ++i) {
    const int w = SegmentOfZ(src[i].z, n, halfLength, centreZ);
    const float(*m)[4] = segments[w].m;
    const float place = set.placeZ[w];
    const float t[3] = {m[3][0] - place * m[2][0], m[3][1] - place * m[2][1], m[3][2] - place * m[2][2]};
    const Float3 p = src[i], q = nrm[i];
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ((&dst[i].x)[c], p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + t[c]) << i << " " << c;
      EXPECT_EQ((&dstN[i].x)[c], q.x * m[0][c] + q.y * m[1][c] + q.z * m[2][c]) << i << " " << c;
    }
  }
  std::vector<Float3> untouched(src.size(), Float3{9, 9, 9});
  DeformPrepared(set, src.data(), nullptr, segments.data(), dst.data(), untouched.data());
  EXPECT_EQ(untouched.back().x, 9);
  // A segment count the loop cannot hold gives an empty set, which deforms nothing.
  PrepareDeform(src.data(), src.size(), DEFORM_MAX_SEGMENTS + 1, halfLength, centreZ, &set);
  EXPECT_TRUE(set.runs.empty());
  EXPECT_EQ(set.vertexCount, 0u);
}

// Runs break where the moved mark changes; moved runs read the fish's own source positions, the others
// the shared rest array (here made different on purpose, so that each read is seen), the last vertex
// included.
TEST(MeshDeform, UnmovedRunsReadTheRestArray)
{
  const int n = 8;
  const float halfLength = 4.0f, centreZ = 0.0f;
  std::vector<Float3> rest, src;
  for (int i = 0; i < 23; ++i) {
    rest.push_back({0.1f * i, 0.2f, -3.5f + 7.0f * i / 22.0f});
    src.push_back({rest.back().x + 5.0f, rest.back().y - 5.0f, rest.back().z});  // same z: same segment
  }
  std::vector<uint8_t> moved(rest.size(), 0);
  for (size_t i : {3u, 4u, 5u, 11u, 22u})
    moved[i] = 1;
  std::vector<Matrix4> segments(n);
  for (int w = 0; w < n; ++w)
    segments[w] = Matrix4::RotationY(0.1f * w) * Matrix4::Translation({0.5f * w, 1, 2});
  CDeformSet plain, marked;
  PrepareDeform(rest.data(), rest.size(), n, halfLength, centreZ, &plain);
  PrepareDeform(rest.data(), rest.size(), n, halfLength, centreZ, &marked, moved.data());
  EXPECT_GT(marked.runs.size(), plain.runs.size());
  size_t begin = 0;
  for (const CDeformRun& r : marked.runs) {
    for (size_t i = begin; i < r.end; ++i)
      EXPECT_EQ(moved[i], r.moved) << i;
    begin = r.end;
  }
  std::vector<Float3> fromSrc(rest.size()), fromRest(rest.size()), mixed(rest.size());
  DeformPrepared(plain, src.data(), nullptr, segments.data(), fromSrc.data(), nullptr);
  DeformPrepared(plain, rest.data(), nullptr, segments.data(), fromRest.data(), nullptr);
  DeformPrepared(marked, src.data(), nullptr, segments.data(), mixed.data(), nullptr, rest.data());
  for (size_t i = 0; i < rest.size(); ++i) {
    const Float3 want = moved[i] ? fromSrc[i] : fromRest[i];
    EXPECT_EQ(mixed[i].x, want.x) << i;
    EXPECT_EQ(mixed[i].y, want.y) << i;
    EXPECT_EQ(mixed[i].z, want.z) << i;
  }
  // Without a rest array every run reads the source.
  DeformPrepared(marked, src.data(), nullptr, segments.data(), mixed.data(), nullptr);
  for (size_t i = 0; i < rest.size(); ++i)
    EXPECT_EQ(mixed[i].x, fromSrc[i].x) << i;
}

// The bend written into interleaved vertices gives the contiguous loop's values bit for bit and writes
// nothing but the position and normal fields, over layouts with the normal right behind the position,
// after a gap, or absent (the last vertex, read alone, included).
TEST(MeshDeform, InterleavedBendWritesOnlyItsFieldsWithTheContiguousValues)
{
  const int n = 8;
  const float halfLength = 4.0f, centreZ = 0.5f;
  std::vector<Float3> rest, src, nrm;
  for (int i = 0; i < 29; ++i) {
    rest.push_back({0.1f * i - 1.0f, 0.3f * (i % 4), -3.5f + 8.0f * ((i * 5) % 29) / 28.0f});
    src.push_back({rest.back().x + 0.25f, rest.back().y - 0.5f, rest.back().z});
    nrm.push_back({0.6f, 0.8f * ((i % 2) ? 1.0f : -1.0f), 0.0f});
  }
  std::vector<uint8_t> moved(rest.size(), 0);
  for (size_t i : {0u, 1u, 9u, 10u, 28u})
    moved[i] = 1;
  std::vector<Matrix4> segments(n);
  for (int w = 0; w < n; ++w)
    segments[w] = Matrix4::RotationY(0.09f * w) * Matrix4::RotationAxis({1, 0, 0}, 0.02f * w) *
                  Matrix4::Translation({0.5f * w, 1, -2});
  CDeformSet set;
  PrepareDeform(rest.data(), rest.size(), n, halfLength, centreZ, &set, moved.data());
  std::vector<Float3> want(rest.size()), wantN(rest.size());
  DeformPrepared(set, src.data(), nrm.data(), segments.data(), want.data(), wantN.data(), rest.data());
  const struct {
    size_t stride, normalOffset;
    bool normals;
  } layouts[] = {{48, 12, true}, {24, 12, true}, {40, 28, true}, {12, 0, false}, {20, 0, false}};
  constexpr uint8_t kUntouched = 0xAB;
  for (const auto& l : layouts) {
    std::vector<uint8_t> out(rest.size() * l.stride, kUntouched);
    DeformPreparedInterleaved(set, src.data(), l.normals ? nrm.data() : nullptr, segments.data(), out.data(), l.stride,
                              l.normalOffset, rest.data());
    for (size_t v = 0; v < rest.size(); ++v) {
      const uint8_t* p = out.data() + v * l.stride;
      EXPECT_EQ(std::memcmp(p, &want[v], sizeof(Float3)), 0) << l.stride << " vertex " << v;
      if (l.normals) {
        EXPECT_EQ(std::memcmp(p + l.normalOffset, &wantN[v], sizeof(Float3)), 0) << l.stride << " vertex " << v;
      }
      for (size_t b = 0; b < l.stride; ++b) {
        const bool field = b < sizeof(Float3) || (l.normals && b >= l.normalOffset && b < l.normalOffset + 12);
        if (!field) {
          ASSERT_EQ(p[b], kUntouched) << l.stride << " vertex " << v << " byte " << b;
        }
      }
    }
  }
}

// The interleaved bend against the contiguous loop over meshes made of runs of given lengths (none,
// one to three vertices, odd and even ones, a run of one between long ones, the final vertex in a run
// of each length), every run in another segment and every other run moved, for each vertex layout.
TEST(MeshDeform, InterleavedBendMatchesTheContiguousLoopForEveryRunLength)
{
  const int n = 8;
  const float halfLength = 4.0f, centreZ = 0.0f;
  const std::vector<std::vector<int>> meshes = {
      {}, {1}, {2}, {3}, {4}, {5}, {7}, {1, 1, 1}, {2, 3}, {3, 1, 3}, {4, 4}, {5, 1, 9}, {6, 2, 1, 3}, {13, 2}, {1, 16, 1},
  };
  std::vector<Matrix4> segments(n);
  for (int w = 0; w < n; ++w)
    segments[w] = Matrix4::RotationY(0.11f * w) * Matrix4::RotationAxis({1, 0, 0}, 0.05f * w) *
                  Matrix4::Translation({0.3f * w, -1, 2});
  const struct {
    size_t stride, normalOffset;
    bool normals;
  } layouts[] = {{48, 12, true}, {24, 12, true}, {40, 28, true}, {12, 0, false}};
  for (const auto& runs : meshes) {
    std::vector<Float3> rest, src, nrm;
    std::vector<uint8_t> moved;
    for (size_t r = 0; r < runs.size(); ++r) {
      // The middle of segment w's stretch of rest z (segment w covers 2L / (n - 1) below the front).
      const int w = 1 + static_cast<int>((r * 3) % (n - 1));
      const float z = halfLength + centreZ - (w - 0.5f) * 2.0f * halfLength / (n - 1);
      for (int v = 0; v < runs[r]; ++v) {
        const float i = static_cast<float>(rest.size());
        rest.push_back({0.1f * i - 0.7f, 0.05f * i, z + 0.01f * v});
        src.push_back({rest.back().x + 0.5f, rest.back().y + 0.25f, rest.back().z});
        nrm.push_back({0.6f, 0.8f * ((v % 2) ? 1.0f : -1.0f), 0.0f});
        moved.push_back(r % 2 ? 1 : 0);
      }
    }
    CDeformSet set;
    PrepareDeform(rest.data(), rest.size(), n, halfLength, centreZ, &set, moved.data());
    ASSERT_EQ(set.runs.size(), runs.size());
    std::vector<Float3> want(rest.size()), wantN(rest.size());
    DeformPrepared(set, src.data(), nrm.data(), segments.data(), want.data(), wantN.data(), rest.data());
    for (const auto& l : layouts) {
      constexpr uint8_t kUntouched = 0xCD;
      std::vector<uint8_t> out(rest.size() * l.stride, kUntouched);
      DeformPreparedInterleaved(set, src.data(), l.normals ? nrm.data() : nullptr, segments.data(), out.data(),
                                l.stride, l.normalOffset, rest.data());
      for (size_t v = 0; v < rest.size(); ++v) {
        const uint8_t* p = out.data() + v * l.stride;
        ASSERT_EQ(std::memcmp(p, &want[v], sizeof(Float3)), 0) << runs.size() << " runs, vertex " << v;
        if (l.normals) {
          ASSERT_EQ(std::memcmp(p + l.normalOffset, &wantN[v], sizeof(Float3)), 0) << runs.size() << " runs, vertex " << v;
        }
        for (size_t b = 0; b < l.stride; ++b) {
          const bool field = b < sizeof(Float3) || (l.normals && b >= l.normalOffset && b < l.normalOffset + 12);
          if (!field) {
            ASSERT_EQ(p[b], kUntouched) << "vertex " << v << " byte " << b;
          }
        }
      }
    }
  }
}

// A fish keeps its step's bend until it is asked for: drawn straight into a vertex buffer, or read back,
// it gives what bending right after the step gave, even when the chain has moved since (the fish was
// placed). Normals follow the bend while the lighting flag is on; once it is off they stay as the last
// lit step left them (the rest normals before any).
TEST(MeshDeform, FishGivesItsStepsBendWhenAskedForLater)
{
  ManualClock t;
  CFishWorld world(t.clock);
  world.SetBounds({{-100, -100, -100}, {100, 100, 100}});
  auto model = MakeModel();
  const char att[] = "2\n0.4\n0.4\n0.6\n1.0\n0.0\n0.0\n";
  const CLiftFirst prototype(model->mesh.positions[0].y);
  ASSERT_EQ(world.AddSpeciesFromModel(att, sizeof att - 1, model, 1011, &prototype), 2);
  enum EAsk { Nobody, Draw, Read, PlaceThenDraw };
  const struct {
    bool lit;
    EAsk ask;
  } steps[] = {{false, Draw},  {true, Nobody},  {true, Draw},          {false, Nobody}, {false, Read},
               {true, Read},   {true, Nobody},  {false, Draw},         {true, PlaceThenDraw},
               {true, Draw},   {false, Read},   {false, PlaceThenDraw}};
  constexpr size_t kStride = 48, kNormalAt = 12;
  const size_t count = model->mesh.positions.size();
  std::vector<std::vector<Float3>> normalsNow(world.FishList().size(), model->mesh.normals);
  int k = 0;
  for (const auto& step : steps) {
    world.lighting = step.lit;
    t.ms += 40;
    ASSERT_TRUE(world.StepOnce()) << k;
    for (size_t f = 0; f < world.FishList().size(); ++f) {
      CFish& fish = *world.FishList()[f];
      // The bend right after the step, from the fish's source and its chain as they are now.
      std::vector<Float3> want(count), bentNormals(count);
      DeformPrepared(*fish.DeformSet(), fish.SourcePositions().data(), model->mesh.normals.data(),
                     fish.animator.Chain()->Segments().data(), want.data(), bentNormals.data(),
                     model->mesh.positions.data());
      if (step.lit)
        normalsNow[f] = bentNormals;
      if (step.ask == PlaceThenDraw)
        fish.Place({1.0f + f, 2, 3}, {0, 1, 0}, {1, 0, 0});
      if (step.ask == Draw || step.ask == PlaceThenDraw) {
        std::vector<uint8_t> out(count * kStride);
        fish.WriteBentVertices(out.data(), kStride, kNormalAt, true);
        for (size_t v = 0; v < count; ++v) {
          ASSERT_EQ(std::memcmp(out.data() + v * kStride, &want[v], sizeof(Float3)), 0) << k << " " << v;
          ASSERT_EQ(std::memcmp(out.data() + v * kStride + kNormalAt, &normalsNow[f][v], sizeof(Float3)), 0)
              << k << " " << v;
        }
      } else if (step.ask == Read) {
        ASSERT_EQ(std::memcmp(fish.DeformedPositions().data(), want.data(), count * sizeof(Float3)), 0) << k;
        ASSERT_EQ(std::memcmp(fish.DeformedNormals().data(), normalsNow[f].data(), count * sizeof(Float3)), 0) << k;
      }
    }
    ++k;
  }
}

TEST(FishWorld, SpeciesFromAttributesAndModel)
{
  ManualClock t;
  CFishWorld world(t.clock);
  world.SetBounds({{-100, 0, -100}, {100, 100, 100}});
  auto model = MakeModel();
  struct {
    const char* att;
    int added;
  } cases[] = {
      {"3\n0.4\n0.4\n0.6\n1.0\n0.0\n0.0\n", 3},
      {"0\n0.4\n0.4\n0.6\n1.0\n0.0\n0.0\n", 0},  // a count of 0 adds nothing
      {"-2\n0.4\n0.4\n0.6\n1.0\n0.0\n0.0\n", 0},
      {"2\n0.4\n", 0},                             // rejected file
  };
  int total = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(world.AddSpeciesFromModel(c.att, std::strlen(c.att), model, 1011), c.added) << c.att;
    total += c.added;
  }
  ASSERT_EQ(static_cast<int>(world.FishList().size()), total);
  const auto& fish = world.FishList().front();
  EXPECT_EQ(fish->species, 1011);
  ASSERT_NE(fish->Attributes(), nullptr);
  EXPECT_EQ(fish->Attributes()->count, 3);
  EXPECT_NEAR(fish->cruiseSpeed, 0.4f * fish->size, 1e-5f);
  world.RemoveSpecies("Fish1011");
  EXPECT_TRUE(world.FishList().empty());
}

TEST(FishWorld, ObstacleFromATankNode)
{
  ManualClock t;
  CFishWorld world(t.clock);
  TankNode node;
  node.vertexFormat = 0x002;
  node.stride = 12;
  node.vertexCount = 3;
  const float v[9] = {-10, 0, -10, 10, 0, -10, 0, 0, 10};
  node.vertices.resize(sizeof v);
  std::memcpy(node.vertices.data(), v, sizeof v);
  node.indices = {0, 2, 1};
  ASSERT_TRUE(world.AddObstacleTankNode(node));
  ASSERT_EQ(world.Obstacles().size(), 1u);
  // A pellet-sized box through it intersects.
  const Matrix4 at = Matrix4::Translation({0, 0, 0});
  CCollider box(std::make_shared<CCentredBox>(Vec3{1, 1, 1}), &at);
  EXPECT_TRUE(Intersect(box, *world.Obstacles()[0]));
  // Pre-transformed positions (no XYZ bit) and out-of-range indices add nothing.
  TankNode rhw = node;
  rhw.vertexFormat = 0x004;
  EXPECT_FALSE(world.AddObstacleTankNode(rhw));
  TankNode bad = node;
  bad.indices = {0, 1, 7};
  EXPECT_FALSE(world.AddObstacleTankNode(bad));
  world.ClearObstacles();
  EXPECT_TRUE(world.Obstacles().empty());
}

}  // namespace

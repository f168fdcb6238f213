#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mesh/MeshModelData.h"
#include "platform/Random.h"
#include "sim/PartDeformers.h"

namespace {

// A model built by hand: a body subset and marker subsets whose vertices sit on body vertices.
struct ModelBuilder {
  MeshModelData model;

  // Adds a subset of one material named `texture` whose faces use `points` (one new vertex each,
  // three per face; the last face repeats points to fill).
  void AddSubset(const std::string& texture, const std::vector<Float3>& points)
  {
    const uint32_t material = static_cast<uint32_t>(model.textureNames.size());
    model.textureNames.push_back(texture);
    model.mesh.materials.push_back({});
    const uint32_t firstFace = static_cast<uint32_t>(model.mesh.attributes.size());
    const uint32_t base = static_cast<uint32_t>(model.mesh.positions.size());
    for (const Float3& p : points) {
      model.mesh.positions.push_back(p);
      model.mesh.normals.push_back({0, 1, 0});
    }
    const size_t faces = (points.size() + 2) / 3;
    for (size_t f = 0; f < faces; ++f) {
      for (size_t k = 0; k < 3; ++k)
        model.mesh.indices.push_back(base + static_cast<uint32_t>(std::min(f * 3 + k, points.size() - 1)));
      model.mesh.attributes.push_back(material);
    }
    CMeshSubset s;
    s.range.attribute = material;
    s.range.faceStart = firstFace;
    s.range.faceCount = static_cast<uint32_t>(faces);
    s.mesh = &model;
    model.subsets.push_back(s);
  }
};

const std::vector<Float3> kTail = {{0, 0, -5}, {0, 1, -5.5f}, {0, 2, -6}};
const std::vector<Float3> kSides = {{0.0f, 0.5f, 0}, {1.0f, 1.0f, 1}, {-1.0f, 0.0f, 2}};
const std::vector<Float3> kMouthClosed = {{0, 0, 5}, {0.2f, 0, 5}, {-0.2f, 0, 5}};
const std::vector<Float3> kMouthOpen = {{0, -0.5f, 5}, {0.2f, -0.5f, 5}};  // one fewer: pairing stops

ModelBuilder MakeFish(bool markers)
{
  ModelBuilder b;
  std::vector<Float3> body = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (const auto* part : {&kTail, &kSides, &kMouthClosed})
    body.insert(body.end(), part->begin(), part->end());
  b.AddSubset("0000-b.bmp", body);
  if (markers) {
    b.AddSubset("0000-ta.bmp", kTail);
    b.AddSubset("0000-si.bmp", kSides);
    b.AddSubset("0000-mo2.bmp", kMouthClosed);
    b.AddSubset("0000-mo1.bmp", kMouthOpen);
  }
  return b;
}

TEST(PartDeformers, WithoutMarkersNothingIsRecordedOrMoved)
{
  ModelBuilder b = MakeFish(false);
  CPartDeformerSet set;
  set.Setup(b.model);
  ASSERT_EQ(set.Deformers().size(), 8u);
  for (const auto& d : set.Deformers())
    EXPECT_TRUE(d->Records().empty());
  std::vector<Float3> pos = b.model.mesh.positions;
  set.Apply(pos, 3.0, 0.05f);
  for (size_t i = 0; i < pos.size(); ++i)
    EXPECT_EQ(pos[i].x, b.model.mesh.positions[i].x);
}

TEST(PartDeformers, MarkersAreHiddenAndBodyVerticesRecorded)
{
  ModelBuilder b = MakeFish(true);
  CPartDeformerSet set;
  set.Setup(b.model);
  EXPECT_TRUE(b.model.subsets[0].enabled);  // body stays drawn
  for (size_t s = 1; s < b.model.subsets.size(); ++s)
    EXPECT_FALSE(b.model.subsets[s].enabled) << s;
  const auto& d = set.Deformers();
  EXPECT_EQ(d[0]->Records().size(), kTail.size());   // tail
  EXPECT_EQ(d[6]->Records().size(), kSides.size());  // sides
  // The mouth pairs by rank and stops at the shorter list.
  EXPECT_EQ(d[7]->Records().size(), kMouthOpen.size());
  // Every record refers to a body vertex (the body occupies the first vertices).
  for (const auto& r : d[0]->Records())
    EXPECT_LT(r.index, 12u);
}

TEST(PartDeformers, MotionNeverAccumulates)
{
  ModelBuilder b = MakeFish(true);
  CPartDeformerSet set;
  set.Setup(b.model);
  CPartDeformerSet fresh = set.Clone();
  std::vector<Float3> many = b.model.mesh.positions, once = b.model.mesh.positions;
  SeedRand(1);
  for (int i = 0; i < 200; ++i)
    set.Deformers()[0]->Apply(many, i * 0.033, 0.033f);
  fresh.Deformers()[0]->Apply(once, 199 * 0.033, 0.033f);
  for (size_t i = 0; i < many.size(); ++i) {
    EXPECT_FLOAT_EQ(many[i].x, once[i].x) << i;
    EXPECT_FLOAT_EQ(many[i].y, once[i].y) << i;
    EXPECT_FLOAT_EQ(many[i].z, once[i].z) << i;
  }
  // And the tail did move at that time.
  bool moved = false;
  for (const auto& r : fresh.Deformers()[0]->Records())
    moved |= once[r.index].x != r.rest.x;
  EXPECT_TRUE(moved);
}

TEST(PartDeformers, SidesPushOutwardAndXZeroGoesLeft)
{
  ModelBuilder b = MakeFish(true);
  CPartDeformerSet set;
  set.Setup(b.model);
  std::vector<Float3> pos = b.model.mesh.positions;
  set.Deformers()[6]->Apply(pos, 0.0, 0.03f);  // f = 0.15 x H x (sin 0 + 0.8) with H = 1
  const float f = 0.15f * 0.8f;
  ASSERT_EQ(set.Deformers()[6]->Records().size(), 3u);
  for (const auto& r : set.Deformers()[6]->Records()) {
    EXPECT_NEAR(pos[r.index].x, r.rest.x + (r.rest.x > 0 ? f : -f), 1e-6f) << r.rest.x;  // x = 0 goes left
    EXPECT_NEAR(pos[r.index].z, r.rest.z - 0.2f * f, 1e-6f);
  }
}

TEST(PartDeformers, MouthClosedAtTheEndsOfAGapeAndOpenAtItsMiddle)
{
  ModelBuilder b = MakeFish(true);
  CPartDeformerSet set;
  set.Setup(b.model);
  auto& mouth = *set.Deformers()[7];
  ASSERT_FALSE(mouth.Records().empty());
  std::vector<Float3> pos = b.model.mesh.positions;
  SeedRand(5);
  // dt = 2: 0.8 dt > r always, so a gape starts at t = 10; its duration is r' + 0.8, at most 1.8 s.
  mouth.Apply(pos, 10.0, 2.0f);
  const CPartRecord& r = mouth.Records()[0];
  EXPECT_NEAR(pos[r.index].y, r.rest.y, 1e-6f);  // k = 0 at the start
  // Find the gape's end: closed again and idle.
  float maxOpen = 0;
  for (int i = 1; i <= 200; ++i) {
    mouth.Apply(pos, 10.0 + i * 0.01, 0.0f);  // dt 0: no new gape starts
    maxOpen = std::max(maxOpen, (r.rest.y - pos[r.index].y) / (r.rest.y - r.open.y));
  }
  EXPECT_NEAR(maxOpen, 1.0f, 0.02f);             // fully open at the middle
  EXPECT_NEAR(pos[r.index].y, r.rest.y, 1e-5f);  // closed at the end
}

TEST(PartDeformers, EyesKeepTheirPlaceWithoutANewLook)
{
  ModelBuilder b;
  b.AddSubset("0000-b.bmp", {{1, 1, 4}, {1.2f, 1, 4}, {-1, 1, 4}, {-1.2f, 1, 4}});
  b.AddSubset("0000-ey.bmp", {{1, 1, 4}, {1.2f, 1, 4}, {-1, 1, 4}, {-1.2f, 1, 4}});
  CPartDeformerSet set;
  set.Setup(b.model);
  auto& eyes = *set.Deformers()[3];
  std::vector<Float3> pos = b.model.mesh.positions;
  SeedRand(2);
  eyes.Apply(pos, 1.0, 2.0f);  // r < dt: a new look
  const std::vector<Float3> looked = pos;
  for (int i = 0; i < 50; ++i)
    eyes.Apply(pos, 1.0 + i, 0.0f);  // r >= 0 = dt: nothing changes
  for (size_t i = 0; i < pos.size(); ++i)
    EXPECT_EQ(pos[i].x, looked[i].x);
  // The eye turned about its centre: distances to the centre are kept.
  const Float3 c{1.1f, 1, 4};
  EXPECT_NEAR(std::hypot(looked[0].x - c.x, looked[0].y - c.y, looked[0].z - c.z), 0.1f, 1e-4f);
}

TEST(BodyList, SortedDistinctAndFacesGroupedByDistanceFromTheMidPlane)
{
  ModelBuilder b;
  // Faces with max |x| of 0.1, 4.0, 0.5, 3.5 (box max x = 4, band 0.2 x 8 = 1.6).
  b.AddSubset("0000-b.bmp", {{0.1f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 0, 0}, {0, 1, 1}, {0, 0, 2},
                             {-0.5f, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-3.5f, 0, 0}, {0, 3, 0}, {0, 0, 4},
                             {-4, 0, 9}, {-4, 0, 9}, {-4, 0, 9}});
  const std::vector<uint32_t> list = BuildBodyList(b.model);
  ASSERT_EQ(list.size(), 15u);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  // Near the mid-plane (max x - m >= 1.6): 0.5 then 0.1; then the rest nearest first: 3.5, 4, 4.
  auto faceMax = [&](int f) {
    float m = 0;
    for (int k = 0; k < 3; ++k)
      m = std::max(m, std::fabs(b.model.mesh.positions[b.model.mesh.indices[f * 3 + k]].x));
    return m;
  };
  const float expected[] = {0.5f, 0.1f, 3.5f, 4.0f, 4.0f};
  for (int f = 0; f < 5; ++f)
    EXPECT_FLOAT_EQ(faceMax(f), expected[f]) << f;
}

}  // namespace

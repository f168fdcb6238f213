// Collision queries against an independent check: the separating-axis test over the complete set of
// candidate axes (box faces, triangle normal, edge-edge crosses, in-plane edge normals). Cases within
// a small margin of touching are left out, where either answer is acceptable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "sim/Collider.h"
#include "sim/Gjk.h"
#include "sim/MeshShape.h"

namespace {

constexpr float kMargin = 0.01f;

float Uniform(float lo, float hi)
{
  return lo + (hi - lo) * RandUnit();
}

Vec3 RandomPoint(float extent)
{
  const float a = Uniform(-extent, extent), b = Uniform(-extent, extent), c = Uniform(-extent, extent);
  return {a, b, c};
}

Vec3 RandomUnit()
{
  for (;;) {
    const Vec3 v = RandomPoint(1);
    if (LengthSq(v) > 0.01f && LengthSq(v) <= 1)
      return v / Length(v);
  }
}

Matrix4 RandomRigid(float extent)
{
  const Vec3 axis = RandomUnit();
  const float angle = Uniform(-3.1f, 3.1f);
  return Matrix4::RotationAxis(axis, angle) * Matrix4::Translation(RandomPoint(extent));
}

struct Interval {
  float lo, hi;
};

Interval Project(const std::vector<Vec3>& pts, const Vec3& axis)
{
  Interval r{Dot(pts[0], axis), Dot(pts[0], axis)};
  for (const Vec3& p : pts) {
    r.lo = std::min(r.lo, Dot(p, axis));
    r.hi = std::max(r.hi, Dot(p, axis));
  }
  return r;
}

// Largest gap between the projections over the candidate axes: positive = separated by that much,
// negative = overlapping (by at least that much on every axis).
float SatSeparation(const std::vector<Vec3>& a, const std::vector<Vec3>& aEdges, const std::vector<Vec3>& aFaces,
                    const std::vector<Vec3>& b, const std::vector<Vec3>& bEdges, const std::vector<Vec3>& bFaces)
{
  std::vector<Vec3> axes = aFaces;
  axes.insert(axes.end(), bFaces.begin(), bFaces.end());
  for (const Vec3& e : aEdges)
    for (const Vec3& f : bEdges)
      axes.push_back(Cross(e, f));
  float best = -1e30f;
  for (Vec3 axis : axes) {
    const float len = Length(axis);
    if (len < 1e-4f)
      continue;
    axis = axis / len;
    const Interval p = Project(a, axis), q = Project(b, axis);
    best = std::max(best, std::max(q.lo - p.hi, p.lo - q.hi));
  }
  return best;
}

std::vector<Vec3> BoxCorners(const Vec3& lo, const Vec3& hi, const Matrix4& m)
{
  std::vector<Vec3> r;
  for (int i = 0; i < 8; ++i)
    r.push_back(TransformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}, m));
  return r;
}

std::vector<Vec3> Axes(const Matrix4& m)
{
  return {m.Row(0), m.Row(1), m.Row(2)};
}

// Triangle candidates: its normal and, for flat contacts, the in-plane normals of its edges.
void TriangleFeatures(const Vec3* t, std::vector<Vec3>* edges, std::vector<Vec3>* faces)
{
  *edges = {t[1] - t[0], t[2] - t[1], t[0] - t[2]};
  const Vec3 n = Cross(t[1] - t[0], t[2] - t[0]);
  *faces = {n};
  for (const Vec3& e : *edges)
    faces->push_back(Cross(n, e));
}

float BoxTriangleSeparation(const Vec3& lo, const Vec3& hi, const Matrix4& m, const Vec3* t)
{
  std::vector<Vec3> te, tf;
  TriangleFeatures(t, &te, &tf);
  return SatSeparation(BoxCorners(lo, hi, m), Axes(m), Axes(m), {t[0], t[1], t[2]}, te, tf);
}

float SegmentTriangleSeparation(const Vec3& p, const Vec3& q, const Vec3* t)
{
  std::vector<Vec3> te, tf;
  TriangleFeatures(t, &te, &tf);
  const Vec3 d = q - p;
  // The segment's own candidates: directions across it, in the plane of d and the triangle normal.
  std::vector<Vec3> sf = {Cross(d, tf[0]), Cross(d, Cross(d, tf[0]))};
  return SatSeparation({p, q}, {d}, sf, {t[0], t[1], t[2]}, te, tf);
}

// A random triangle near the origin, not too thin.
void RandomTriangle(float extent, Vec3* t)
{
  for (;;) {
    const Vec3 c = RandomPoint(extent * 0.5f);
    for (int k = 0; k < 3; ++k)
      t[k] = c + RandomPoint(extent);
    const Vec3 n = Cross(t[1] - t[0], t[2] - t[0]);
    if (Length(n) > 0.2f * extent * extent)
      return;
  }
}

// One triangle wrapped as a mesh so that the queries go through the tree as obstacles do.
struct TriangleMesh {
  Vec3 positions[3];
  uint16_t indices[3] = {0, 1, 2};
  std::shared_ptr<CMeshShape> shape;
  explicit TriangleMesh(const Vec3* t)
  {
    std::copy(t, t + 3, positions);
    shape = std::make_shared<CMeshShape>(positions, indices, 1);
  }
};

TEST(Gjk, ForwardBoxAgainstTrianglesMatchesSeparatingAxes)
{
  SeedRand(1234);
  int hits = 0, misses = 0, skipped = 0;
  for (int i = 0; i < 4000; ++i) {
    Vec3 tri[3];
    RandomTriangle(2.0f, tri);
    TriangleMesh mesh(tri);
    const Vec3 half{Uniform(0.2f, 1.5f), Uniform(0.2f, 1.5f), Uniform(0.2f, 1.5f)};
    const Matrix4 frame = RandomRigid(2.5f);
    const float sep = BoxTriangleSeparation({-half.x, -half.y, 0}, {half.x, half.y, 2 * half.z}, frame, tri);
    if (std::fabs(sep) < kMargin) {
      ++skipped;
      continue;
    }
    const bool expected = sep < 0;
    CCollider probe(std::make_shared<CForwardBox>(half), &frame);
    CCollider obstacle(mesh.shape, nullptr);
    ASSERT_EQ(Intersect(probe, obstacle), expected) << "case " << i << " separation " << sep;
    Vec3 normal, point;
    ASSERT_EQ(Contact(probe, obstacle, &normal, &point), expected) << "case " << i;
    if (expected) {
      // As seen from the probe, the normal is the triangle's face normal (a - b) x (c - a) negated.
      const Vec3 face = NormalisedAbove(Cross(tri[0] - tri[1], tri[2] - tri[0]), 1e-6f);
      EXPECT_NEAR(Dot(normal, -face), 1.0f, 1e-5f) << "case " << i;
      // The contact point lies on the triangle's plane and inside the box.
      EXPECT_NEAR(Dot(point - tri[0], face), 0.0f, 2e-3f) << "case " << i;
      Matrix4 inv;
      ASSERT_TRUE(Inverse(frame, &inv));
      const Vec3 local = TransformPoint(point, inv);
      EXPECT_LE(std::fabs(local.x), half.x + 2e-3f);
      EXPECT_LE(std::fabs(local.y), half.y + 2e-3f);
      EXPECT_GE(local.z, -2e-3f);
      EXPECT_LE(local.z, 2 * half.z + 2e-3f);
      ++hits;
    } else {
      ++misses;
    }
  }
  // The distribution must exercise both answers.
  EXPECT_GT(hits, 600);
  EXPECT_GT(misses, 800);
  EXPECT_LT(skipped, 200);
}

TEST(Gjk, CentredBoxUnderScaledTransformMatchesSeparatingAxes)
{
  // Pellets carry a scaled matrix (draw scale 0.1) around a box given in model units.
  SeedRand(99);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    Vec3 tri[3];
    RandomTriangle(1.0f, tri);
    TriangleMesh mesh(tri);
    const Vec3 half{Uniform(2, 8), Uniform(2, 8), Uniform(2, 8)};
    const Matrix4 m = Matrix4::Scaling(0.1f) * RandomRigid(1.2f);
    const float sep = BoxTriangleSeparation(-half, half, m, tri);
    if (std::fabs(sep) < kMargin)
      continue;
    CCollider pellet(std::make_shared<CCentredBox>(half), &m);
    CCollider obstacle(mesh.shape, nullptr);
    ASSERT_EQ(Intersect(pellet, obstacle), sep < 0) << "case " << i << " separation " << sep;
    hits += sep < 0;
  }
  EXPECT_GT(hits, 300);
}

TEST(Gjk, SegmentAgainstTrianglesMatchesSeparatingAxes)
{
  SeedRand(4321);
  int hits = 0, misses = 0;
  Vec3 ends[2];
  const uint16_t segIndices[2] = {0, 1};
  auto segment = std::make_shared<CPolytope>(ends, static_cast<int>(sizeof(Vec3)), segIndices, 2);
  const Matrix4 identity;
  CCollider sensor(segment, &identity);
  for (int i = 0; i < 4000; ++i) {
    Vec3 tri[3];
    RandomTriangle(2.0f, tri);
    TriangleMesh mesh(tri);
    CCollider obstacle(mesh.shape, nullptr);
    // Aimed near the triangle so that about half of the segments cross it.
    ends[0] = RandomPoint(2.5f);
    const Vec3 aim = (tri[0] + tri[1] + tri[2]) / 3 + RandomPoint(1.5f);
    ends[1] = ends[0] + NormalisedAbove(aim - ends[0], 1e-6f) * Uniform(0.5f, 6.0f);
    const float sep = SegmentTriangleSeparation(ends[0], ends[1], tri);
    if (std::fabs(sep) < kMargin)
      continue;
    Vec3 pa, pb;
    ASSERT_EQ(CommonPoint(sensor, obstacle, &pa, &pb), sep < 0) << "case " << i << " separation " << sep;
    if (sep < 0) {
      // The common point lies on both: on the segment and on the triangle's plane.
      const Vec3 face = NormalisedAbove(Cross(tri[0] - tri[1], tri[2] - tri[0]), 1e-6f);
      EXPECT_NEAR(Dot(pb - tri[0], face), 0.0f, 2e-3f);
      const Vec3 d = ends[1] - ends[0];
      EXPECT_LT(Length(Cross(pa - ends[0], d)) / Length(d), 2e-3f);
      EXPECT_LT(Length(pa - pb), 5e-3f);
      Vec3 normal, point;
      ASSERT_TRUE(Contact(sensor, obstacle, &normal, &point));
      EXPECT_NEAR(Dot(normal, -face), 1.0f, 1e-5f);
      ++hits;
    } else {
      ++misses;
    }
  }
  EXPECT_GT(hits, 350);
  EXPECT_GT(misses, 500);
}

// Many triangles in one mesh: the tree must find exactly the boxes that some triangle overlaps, and
// the contact normal must be that of a triangle that really overlaps.
TEST(MeshShape, TreeAgreesWithTestingEveryTriangle)
{
  SeedRand(777);
  const int kTriangles = 200;
  std::vector<Vec3> positions;
  std::vector<uint16_t> indices;
  for (int t = 0; t < kTriangles; ++t) {
    Vec3 tri[3];
    RandomTriangle(1.5f, tri);
    const Vec3 offset = RandomPoint(20);
    for (int k = 0; k < 3; ++k) {
      indices.push_back(static_cast<uint16_t>(positions.size()));
      positions.push_back(tri[k] + offset);
    }
  }
  auto mesh = std::make_shared<CMeshShape>(positions.data(), indices.data(), kTriangles);
  ASSERT_EQ(mesh->TriangleCount(), kTriangles);
  ASSERT_EQ(static_cast<int>(mesh->Nodes().size()), 2 * kTriangles - 1);
  CCollider obstacle(mesh, nullptr);
  int hits = 0;
  for (int i = 0; i < 600; ++i) {
    const Vec3 half{Uniform(0.5f, 3), Uniform(0.5f, 3), Uniform(0.5f, 3)};
    const Matrix4 frame = RandomRigid(20);
    std::vector<int> overlapping;
    bool ambiguous = false;
    for (int t = 0; t < kTriangles; ++t) {
      const float sep =
          BoxTriangleSeparation({-half.x, -half.y, 0}, {half.x, half.y, 2 * half.z}, frame, &positions[3 * t]);
      ambiguous |= std::fabs(sep) < kMargin;
      if (sep < 0)
        overlapping.push_back(t);
    }
    if (ambiguous)
      continue;
    CCollider probe(std::make_shared<CForwardBox>(half), &frame);
    ASSERT_EQ(Intersect(obstacle, probe), !overlapping.empty()) << "case " << i;
    Vec3 normal, point;
    ASSERT_EQ(Contact(probe, obstacle, &normal, &point), !overlapping.empty()) << "case " << i;
    if (overlapping.empty())
      continue;
    ++hits;
    bool matches = false;
    for (int t : overlapping) {
      const Vec3* tri = &positions[3 * t];
      const Vec3 face = NormalisedAbove(Cross(tri[0] - tri[1], tri[2] - tri[0]), 1e-6f);
      matches |= Dot(normal, -face) > 0.99999f;
    }
    EXPECT_TRUE(matches) << "case " << i;
  }
  EXPECT_GT(hits, 100);
}

TEST(MeshShape, EveryNodeBoxEnclosesItsChildren)
{
  SeedRand(5);
  std::vector<Vec3> positions;
  std::vector<uint16_t> indices;
  for (int i = 0; i < 90; ++i) {
    positions.push_back(RandomPoint(10));
    indices.push_back(static_cast<uint16_t>(i));
  }
  CMeshShape mesh(positions.data(), indices.data(), 30);
  const auto& nodes = mesh.Nodes();
  std::vector<int> seen(30, 0);
  std::vector<int> stack = {mesh.Root()};
  while (!stack.empty()) {
    const CBoxTreeNode& n = nodes[stack.back()];
    stack.pop_back();
    if (n.triangle >= 0) {
      ++seen[n.triangle];
      continue;
    }
    for (int child : {n.first, n.second}) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(n.box.Min()[k], nodes[child].box.Min()[k] + 1e-5f);
        EXPECT_GE(n.box.Max()[k], nodes[child].box.Max()[k] - 1e-5f);
      }
      stack.push_back(child);
    }
  }
  for (int count : seen)
    EXPECT_EQ(count, 1);
}

TEST(MeshShape, SplitSendsLeavesAtTheCentreToTheSecondPart)
{
  // Leaf centres on x: -3, 0, 0, 3 under a union box centred at 0 (x is the longest axis).
  std::vector<CBoxTreeNode> nodes(4);
  const float centres[4] = {0, -3, 3, 0};
  for (int i = 0; i < 4; ++i)
    nodes[i].box = {{centres[i], 0, 0}, {1, 0.5f, 0.5f}};
  std::vector<int> leaves = {0, 1, 2, 3};
  const CBox3 box{{0, 0, 0}, {4, 0.5f, 0.5f}};
  const int split = SplitLeaves(nodes, leaves, 0, 4, box);
  ASSERT_EQ(split, 1);
  EXPECT_EQ(leaves[0], 1);  // only the leaf left of the centre stays in the first part

  // All centres equal: everything moves to the end, so the split falls back to half the count.
  for (auto& n : nodes)
    n.box.centre = {0, 0, 0};
  leaves = {0, 1, 2, 3};
  EXPECT_EQ(SplitLeaves(nodes, leaves, 0, 4, box), 2);
}

TEST(MeshShape, SplitAxisPrefersXThenY)
{
  struct {
    Vec3 half;
    int axis;
  } cases[] = {
      {{1, 1, 1}, 0}, {{1, 2, 2}, 1}, {{2, 1, 2}, 0}, {{1, 1, 3}, 2}, {{1, 2, 1}, 1},
  };
  for (const auto& c : cases) {
    // Two leaves on either side of the centre along the expected axis only.
    std::vector<CBoxTreeNode> nodes(2);
    nodes[0].box.centre[c.axis] = 1;
    nodes[1].box.centre[c.axis] = -1;
    std::vector<int> leaves = {0, 1};
    SplitLeaves(nodes, leaves, 0, 2, {{0, 0, 0}, c.half});
    EXPECT_EQ(leaves[0], 1) << "axis " << c.axis;
  }
}

TEST(Collision, ProbeWhoseFrontFaceJustTouchesATriangleHits)
{
  // Triangle in the plane z = 4 facing -z; the probe reaches z in [0, 2 hz] = [0, 4].
  const Vec3 tri[3] = {{-1, -1, 4}, {0, 1, 4}, {1, -1, 4}};
  TriangleMesh mesh(tri);
  const Matrix4 frame;
  CCollider probe(std::make_shared<CForwardBox>(Vec3{1, 1, 2}), &frame);
  CCollider obstacle(mesh.shape, nullptr);
  Vec3 normal, point;
  ASSERT_TRUE(Contact(probe, obstacle, &normal, &point));
  const Vec3 face = NormalisedAbove(Cross(tri[0] - tri[1], tri[2] - tri[0]), 1e-6f);
  EXPECT_NEAR(Dot(normal, -face), 1.0f, 1e-6f);
  EXPECT_NEAR(point.z, 4.0f, 1e-4f);
  // Moved back by a hair, it misses.
  const Matrix4 back = Matrix4::Translation({0, 0, -0.01f});
  CCollider shy(std::make_shared<CForwardBox>(Vec3{1, 1, 2}), &back);
  EXPECT_FALSE(Intersect(shy, obstacle));
}

TEST(Collision, SegmentInTheTrianglePlaneHasACommonPoint)
{
  const Vec3 tri[3] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
  TriangleMesh mesh(tri);
  Vec3 ends[2] = {{-1, 0, 1}, {3, 0, 1}};
  const uint16_t idx[2] = {0, 1};
  const Matrix4 identity;
  CCollider segment(std::make_shared<CPolytope>(ends, static_cast<int>(sizeof(Vec3)), idx, 2), &identity);
  CCollider obstacle(mesh.shape, nullptr);
  Vec3 pa, pb;
  ASSERT_TRUE(CommonPoint(segment, obstacle, &pa, &pb));
  EXPECT_NEAR(pa.y, 0, 1e-5f);
  EXPECT_NEAR(pa.z, 1, 1e-4f);
  EXPECT_GE(pa.x, -1e-4f);
  EXPECT_LE(pa.x, 3 + 1e-4f);
}

TEST(Collision, PelletInsideALeafBoxButOffTheTriangleMisses)
{
  // A steep triangle whose box is the cube [0,4]^3; the pellet sits in the empty corner of that box.
  const Vec3 tri[3] = {{0, 0, 0}, {4, 4, 0}, {4, 4, 4}};
  TriangleMesh mesh(tri);
  const Matrix4 at = Matrix4::Translation({3.5f, 0.5f, 2});
  CCollider pellet(std::make_shared<CCentredBox>(Vec3{0.3f, 0.3f, 0.3f}), &at);
  CCollider obstacle(mesh.shape, nullptr);
  ASSERT_TRUE(Overlap(mesh.shape->Bounds(nullptr), pellet.Shape().Bounds(&at)));
  EXPECT_FALSE(Intersect(pellet, obstacle));
}

TEST(Collision, TwoMeshesAreNeverTested)
{
  const Vec3 tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  TriangleMesh a(tri), b(tri);
  CCollider ca(a.shape, nullptr), cb(b.shape, nullptr);
  EXPECT_FALSE(Intersect(ca, cb));
}

TEST(Collision, ConvexBoundsFollowTheTransform)
{
  const CForwardBox box({1, 2, 3});
  const CBox3 local = box.Bounds(nullptr);
  EXPECT_EQ(local.Min(), Vec3(-1, -2, 0));
  EXPECT_EQ(local.Max(), Vec3(1, 2, 6));
  // A quarter turn about y: forward becomes +x.
  const Matrix4 m = Matrix4::RotationY(1.5707964f) * Matrix4::Translation({10, 0, 0});
  const CBox3 world = box.Bounds(&m);
  EXPECT_NEAR(world.Min().x, 10, 1e-5f);
  EXPECT_NEAR(world.Max().x, 16, 1e-5f);
  EXPECT_NEAR(world.Min().z, -1, 1e-5f);
  EXPECT_NEAR(world.Max().z, 1, 1e-5f);
}

TEST(Collision, ConvexPairContactGivesTheClosestPointDifference)
{
  const Matrix4 ta, tb = Matrix4::Translation({5, 0, 0});
  const CCentredBox a({1, 1, 1}), b({1, 1, 1});
  Vec3 v(1, 0, 0), pa, pb;
  ASSERT_TRUE(GjkClosestPoints(a, &ta, b, &tb, v, &pa, &pb));
  EXPECT_NEAR(pa.x, 1, 1e-3f);
  EXPECT_NEAR(pb.x, 4, 1e-3f);
}

}  // namespace

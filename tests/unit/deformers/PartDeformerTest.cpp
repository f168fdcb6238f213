/*
 * Builds small models whose marker triangles lie on body vertices, runs CPartDeformerSet over them
 * and compares the moved positions with the same motions worked out separately in double. Setup
 * records pairs of marker and body vertices; Apply then rewrites a position array from the
 * recorded rest positions, so the tests copy the mesh positions first and may step through time in
 * any order. Tail, most fins and sides follow the clock passed in, the pectoral fins sum dt, and
 * eyes and mouth draw from the global generator, which the tests seed to repeat or replay a run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "mesh/deformers/PartDeformerSet.h"
#include "platform/Random.h"
#include "tests/unit/deformers/TestModel.h"

namespace {

// A body grid x in {-0.5, 0, 0.5}, y in {1, 2, 3}, z in {0, 2, 4} (27 vertices, one triangle per three)
// with marker triangles of each given fragment lying on it. The part box is then x -0.5..0.5,
// y 1..3 (H = 2), z 0..4 (L = 4).
MeshModelData GridModel(const std::vector<const char*>& fragments, Float3 offset = {0, 0, 0})
{
  TestModel t;
  const int body = t.Material("0042-b.tga");
  // The body vertices go in first and z runs fastest, so a vertex has index 9 * xi + 3 * yi + zi.
  // For example (0, 2, 4) is 9 + 3 + 2 = 14. Tests rely on the body holding indices 0 to 26.
  std::vector<uint32_t> v;
  for (float x : {-0.5f, 0.0f, 0.5f})
    for (float y : {1.0f, 2.0f, 3.0f})
      for (float z : {0.0f, 2.0f, 4.0f})
        v.push_back(t.Vertex({x, y, z}));
  // Three consecutive vertices share x and y, so these triangles have no area. That does not
  // matter here, since they serve to put each vertex into the body subset.
  for (size_t k = 0; k + 2 < v.size(); k += 3)
    t.Triangle(body, v[k], v[k + 1], v[k + 2]);
  for (const char* f : fragments) {
    const int m = t.Material(std::string("0042") + f + ".bmp");
    for (size_t k = 0; k + 2 < v.size(); k += 3)
      t.MarkerOn(m, v[k], v[k + 1], v[k + 2], offset);
  }
  return t.Build();
}

// Turns a fragment into the index that At expects, so the list must stay in the set's own order.
// Each fragment in kWaves is listed, which keeps -1 from reaching At.
int IndexOf(const char* fragment)
{
  const char* const order[] = {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo2"};
  for (int i = 0; i < 8; ++i)
    if (std::string(order[i]) == fragment)
      return i;
  return -1;
}

// The order matters beyond lookup: a vertex that belongs to several parts keeps what the last one
// writes. The mouth appears under its closed shape "-mo2", and "-mo1" has no entry of its own.
TEST(PartDeformerSet, OrderOfTheEightDeformers)
{
  CPartDeformerSet set;
  const char* const order[] = {"-ta", "-do", "-pe", "-ey", "-py", "-ab", "-si", "-mo2"};
  for (int i = 0; i < CPartDeformerSet::COUNT; ++i)
    EXPECT_STREQ(set.At(i).Fragment(), order[i]);
}

// ---- Set-up: matching within the tolerance, hidden markers, lists and box.

struct MatchCase {
  Float3 offset;
  bool matched;
};
// The limit lies between 0.00009 and 0.00012 and holds per axis. The case shifted on all three
// axes is about 0.000156 away in a straight line, yet it must still match.
const MatchCase kMatch[] = {
    {{0, 0, 0}, true},
    {{0.00009f, 0, 0}, true},
    {{0, -0.00009f, 0}, true},
    {{0, 0, 0.00009f}, true},
    {{0.00009f, -0.00009f, 0.00009f}, true},
    {{0.00012f, 0, 0}, false},
    {{0, 0.00012f, 0}, false},
    {{0, 0, -0.00012f}, false},
    {{0.01f, 0.01f, 0.01f}, false},
};

TEST(PartDeformerSetup, MatchesMarkerAndBodyVerticesWithinTheTolerance)
{
  // Grid neighbours are at least 0.5 apart, so a shifted marker can match its own body vertex or
  // none. The count is therefore 27 or 0, with nothing in between.
  for (const MatchCase& c : kMatch) {
    MeshModelData m = GridModel({"-ta"}, c.offset);
    CPartDeformerSet set;
    set.Setup(m);
    EXPECT_EQ(set.tail.Records().size(), c.matched ? 27u : 0u)
        << c.offset.x << " " << c.offset.y << " " << c.offset.z;
  }
}

TEST(PartDeformerSetup, RecordsCarryTheMarkerPositionInMarkerThenBodyOrder)
{
  // A shift inside the tolerance still gives a match but leaves marker and body positions
  // different, so the checks below can tell which of the two was stored.
  MeshModelData m = GridModel({"-do"}, {0.00005f, 0, 0});
  CPartDeformerSet set;
  set.Setup(m);
  const std::vector<uint16_t>& idx = set.dorsal.Indices();
  ASSERT_EQ(idx.size(), 27u);
  EXPECT_TRUE(std::is_sorted(idx.begin(), idx.end()));
  EXPECT_EQ(idx.front(), 27);  // the marker copies follow the 27 body vertices
  const auto& rec = set.dorsal.Records();
  ASSERT_EQ(rec.size(), 27u);
  for (size_t k = 0; k < rec.size(); ++k) {
    EXPECT_EQ(rec[k].index, k);  // marker k lies on body vertex k
    EXPECT_EQ(rec[k].rest.x, m.mesh.positions[idx[k]].x);  // the marker's position, not the body's
  }
  // The box is taken over the marker vertices, so its min x carries the 0.00005 shift as well.
  EXPECT_FLOAT_EQ(set.dorsal.Box().min.x, -0.5f + 0.00005f);
  EXPECT_FLOAT_EQ(set.dorsal.Box().max.y, 3.0f);
  EXPECT_FLOAT_EQ(set.dorsal.Box().Length(), 4.0f);
}

TEST(PartDeformerSetup, HidesMarkersKeepsTheBodyDrawn)
{
  // "-mo1" is included because its subset must be hidden too, although no deformer is listed under
  // that fragment.
  MeshModelData m = GridModel({"-ta", "-si", "-mo1", "-mo2"});
  CPartDeformerSet set;
  set.Setup(m);
  for (size_t s = 0; s < m.subsets.size(); ++s) {
    const std::string& name = m.textureNames[m.subsets[s].range.attribute];
    EXPECT_EQ(m.subsets[s].enabled, name == "0042-b.tga") << name;
  }
}

// A body vertex that two marker vertices lie on, and a seam where two body vertices share a place,
// are all recorded.
TEST(PartDeformerSetup, RecordsEveryCoincidingPair)
{
  TestModel t;
  const int body = t.Material("0000-b.tga"), fin = t.Material("0000-ab.tga");
  const uint32_t a = t.Vertex({0, 0, 0}), b = t.Vertex({0, 1, 0}), c = t.Vertex({0, 0, 1}), a2 = t.Vertex({0, 0, 0});
  t.Triangle(body, a, b, c);
  t.Triangle(body, a2, c, b);
  t.MarkerOn(fin, a, b, c);
  MeshModelData m = t.Build();
  CPartDeformerSet set;
  set.Setup(m);
  std::vector<uint16_t> bodies;
  // Records run by marker first and by body vertex within it. The body has a = 0, b = 1, c = 2 and
  // a2 = 3, so the first marker gives 0 and 3, the second 1 and the third 2.
  for (const CPartRecord& r : set.pelvic.Records())
    bodies.push_back(r.index);
  EXPECT_EQ(bodies, (std::vector<uint16_t>{0, 3, 1, 2}));  // marker a matches a and a2
}

TEST(PartDeformerSetup, ModelWithoutMarkersGivesEmptyDeformersThatChangeNothing)
{
  MeshModelData m = GridModel({});
  CPartDeformerSet set;
  set.Setup(m);
  EXPECT_EQ(set.BodyList().size(), 27u);
  for (int i = 0; i < CPartDeformerSet::COUNT; ++i)
    EXPECT_EQ(set.At(i).RecordCount(), 0u) << set.At(i).Fragment();
  std::vector<Float3> p = m.mesh.positions;
  for (int f = 0; f < 200; ++f)
    set.Apply(p, 10.0 + f * 0.1, 0.1f);
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].x, m.mesh.positions[i].x);
    EXPECT_EQ(p[i].y, m.mesh.positions[i].y);
    EXPECT_EQ(p[i].z, m.mesh.positions[i].z);
  }

  // A model with no vertices, subsets or names must pass through Setup, and a null array is
  // accepted together with a count of 0.
  MeshModelData empty;
  CPartDeformerSet none;
  none.Setup(empty);
  none.Apply(nullptr, 0, 1.0, 0.1f);
  EXPECT_TRUE(none.BodyList().empty());
}

TEST(PartDeformerApply, TooFewVerticesAreLeftAlone)
{
  MeshModelData m = GridModel({"-ta", "-si"});
  CPartDeformerSet set;
  set.Setup(m);
  // The required count is the highest recorded body index plus one, here 26 + 1. With 26 positions
  // the whole part is skipped, even though most of its records would still fit.
  EXPECT_EQ(set.tail.RequiredVertexCount(), 27u);
  std::vector<Float3> p(m.mesh.positions.begin(), m.mesh.positions.begin() + 26);
  const std::vector<Float3> before = p;
  set.Apply(p, 3.0, 0.05f);
  for (size_t i = 0; i < p.size(); ++i)
    EXPECT_EQ(p[i].x, before[i].x);
}

// ---- The wave motions against the formulas, evaluated in double.

using Motion = std::function<void(const Float3& rest, double t, double out[3])>;
// These repeat the grid's box. U goes from 0 at y = 1 to 1 at y = 3, and W from 0 at z = 4 to 1 at
// z = 0, so a change to GridModel must be carried over here.
constexpr double H = 2, L = 4;
double U(const Float3& r) { return (r.y - 1.0) / H; }
double W(const Float3& r) { return (4.0 - r.z) / L; }

struct WaveCase {
  const char* fragment;
  Motion motion;
};
const WaveCase kWaves[] = {
    {"-ta",
     [](const Float3& r, double t, double o[3]) {
       // g stays within 0.1 * 2 = 0.2 either way. The absolute value makes z go down on both
       // halves of the swing, by at most 0.06.
       const double g = 0.1 * H * std::sin(14 * t + 5.6548667 * U(r));
       o[0] = r.x + g, o[1] = r.y * (1 - 0.1 * g), o[2] = r.z - std::fabs(0.3 * g);
     }},
    {"-do",
     [](const Float3& r, double t, double o[3]) {
       // The square root of W pins the edge at z = 4 and lets the swing grow to 4 * 0.04 = 0.16 at
       // z = 0.
       o[0] = r.x + L * std::sin(6.2831855 * (0.5 * U(r) + W(r)) + 10 * t) * std::sqrt(W(r)) * 0.04;
       o[1] = r.y, o[2] = r.z;
     }},
    {"-py",
     [](const Float3& r, double t, double o[3]) {
       // Here the swing grows in proportion to W rather than with its square root, so the middle
       // row at z = 2 gets half of the full 0.16.
       o[0] = r.x + std::sin(3.7699115 * (U(r) + W(r)) + 5 * t) * L * W(r) * 0.04;
       o[1] = r.y, o[2] = r.z;
     }},
    {"-ab",
     [](const Float3& r, double t, double o[3]) {
       // l reaches 0.2 at z = 0 and is 0 at z = 4. The y value drops on both halves of the swing,
       // by at most 0.08.
       const double l = std::sin(8 * t + 4.712389 * U(r)) * 0.2 * W(r);
       o[0] = r.x + l, o[1] = r.y - 0.4 * std::fabs(l), o[2] = r.z;
     }},
    {"-si",
     [](const Float3& r, double t, double o[3]) {
       // f runs from 0.3 * -0.2 = -0.06 to 0.3 * 1.8 = 0.54, so the sides also draw in a little.
       // As 0.06 is less than 0.5, an outer vertex does not cross the middle.
       const double f = 0.15 * H * (std::sin(6 * t) + 0.8);
       o[0] = r.x > 0 ? r.x + f : r.x - f, o[1] = r.y, o[2] = r.z - 0.2 * f;
     }},
};

void ExpectMotion(const CPartDeformer& d, const std::vector<Float3>& p, const Motion& motion, double t)
{
  ASSERT_EQ(d.Records().size(), 27u);
  // The expected place is worked out from the record's rest position, never from p, so an error
  // carried over from an earlier step would show.
  for (const CPartRecord& r : d.Records()) {
    double e[3];
    motion(r.rest, t, e);
    EXPECT_NEAR(p[r.index].x, e[0], 2e-5) << d.Fragment() << " t " << t << " vertex " << r.index;
    EXPECT_NEAR(p[r.index].y, e[1], 2e-5) << d.Fragment() << " t " << t << " vertex " << r.index;
    EXPECT_NEAR(p[r.index].z, e[2], 2e-5) << d.Fragment() << " t " << t << " vertex " << r.index;
  }
}

// Includes clock times of a machine that has run for weeks (the clock starts at the system time).
const double kTimes[] = {0.0, 0.37, 5.2, 123.456, 86400.25, 4.1e6 + 0.3};

TEST(PartDeformerApply, WavesFollowTheirFormulas)
{
  for (const WaveCase& c : kWaves) {
    MeshModelData m = GridModel({c.fragment});
    CPartDeformerSet set;
    set.Setup(m);
    std::vector<Float3> p = m.mesh.positions;
    // The same array goes through all times without a reset. Near 4.1e6 neighbouring float values
    // are 0.25 apart, so the 0.3 would be lost if the time were narrowed to float before the phase
    // is formed.
    for (double t : kTimes) {
      set.Apply(p, t, 1 / 60.0f);
      ExpectMotion(set.At(IndexOf(c.fragment)), p, c.motion, t);
    }
  }
}

TEST(PartDeformerApply, SidesMoveTheMidPlaneToTheLeft)
{
  MeshModelData m = GridModel({"-si"});
  CPartDeformerSet set;
  set.Setup(m);
  std::vector<Float3> p = m.mesh.positions;
  // With f = 0.24 the three columns -0.5, 0 and 0.5 go to -0.74, -0.24 and 0.74.
  set.Apply(p, 0.0, 0.01f);  // f = 0.15 H 0.8 > 0
  for (const CPartRecord& r : set.sides.Records()) {
    if (r.rest.x == 0.0f)
      EXPECT_LT(p[r.index].x, 0.0f);
    else
      EXPECT_EQ(p[r.index].x > 0.0f, r.rest.x > 0.0f);
  }
}

// After any history of steps (also out of order) a vertex is its rest position plus the motion at
// the current time: the same as a freshly set-up deformer applied once.
TEST(PartDeformerApply, NoDrift)
{
  for (const WaveCase& c : kWaves) {
    MeshModelData m = GridModel({c.fragment}), m2 = GridModel({c.fragment});
    CPartDeformerSet set, fresh;
    set.Setup(m);
    fresh.Setup(m2);
    std::vector<Float3> p = m.mesh.positions, q = m2.mesh.positions;
    // Seeded after both set-ups, so the random time steps are the same on each run.
    SeedRand(7);
    double t = 1000.0;
    for (int f = 0; f < 3000; ++f) {
      const float dt = 0.0167f + 0.0833f * RandUnit();
      // Every seventh frame, from the first one on, goes back in time, which a motion built up
      // from increments could not undo exactly.
      t += f % 7 == 0 ? -3.0 * RandUnit() : dt;
      set.Apply(p, t, dt);
    }
    const double end = 2000.5;
    set.Apply(p, end, 0.02f);
    fresh.Apply(q, end, 0.02f);
    // Exact equality is intended: the result may depend on the rest position and the time alone,
    // so both sets must do the same arithmetic at the end time.
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(p[i].x, q[i].x) << c.fragment << " " << i;
      EXPECT_EQ(p[i].y, q[i].y) << c.fragment << " " << i;
      EXPECT_EQ(p[i].z, q[i].z) << c.fragment << " " << i;
    }
    // Two sets could agree and both be wrong, so the shared result is also held against the
    // formula.
    ExpectMotion(set.At(IndexOf(c.fragment)), p, c.motion, end);
  }
}

// A vertex in several parts ends as the last part applied leaves it (sides after the fins).
TEST(PartDeformerApply, LaterPartsOverwriteEarlierOnes)
{
  MeshModelData m = GridModel({"-ta", "-do", "-py", "-ab", "-si"});
  CPartDeformerSet set;
  set.Setup(m);
  std::vector<Float3> p = m.mesh.positions;
  for (int f = 0; f < 100; ++f)
    set.Apply(p, 3.0 + f * 0.03, 0.03f);
  // kWaves[4] is the "-si" entry, and its markers cover all 27 vertices, so no trace of the other
  // parts may remain. The time is that of the last frame, f = 99.
  ExpectMotion(set.sides, p, kWaves[4].motion, 3.0 + 99 * 0.03);
}

// ---- Pectoral fins.

MeshModelData PectoralModel()
{
  // A fin on each side: roots at x = +-0.4, tips further out; y 0..1.
  TestModel t;
  // Each side has one vertex nearest the middle, at |x| = 0.4, which makes the expected root
  // unambiguous.
  const int body = t.Material("0000-b.tga"), fin = t.Material("0000-pe.bmp");
  const uint32_t r0 = t.Vertex({0.4f, 0, 1}), r1 = t.Vertex({0.9f, 0.5f, 0.5f}), r2 = t.Vertex({0.7f, 1, 0.2f});
  const uint32_t l0 = t.Vertex({-0.4f, 0, 1}), l1 = t.Vertex({-0.9f, 0.5f, 0.5f}), l2 = t.Vertex({-0.7f, 1, 0.2f});
  t.Triangle(body, r0, r1, r2);
  t.Triangle(body, l0, l1, l2);
  t.MarkerOn(fin, r0, r1, r2);
  t.MarkerOn(fin, l0, l1, l2);
  return t.Build();
}

TEST(PectoralFins, RootsAreTheInnermostMarkerVertices)
{
  MeshModelData m = PectoralModel();
  CPartDeformerSet set;
  set.Setup(m);
  EXPECT_FLOAT_EQ(set.pectoral.RightRoot().x, 0.4f);
  EXPECT_FLOAT_EQ(set.pectoral.RightRoot().z, 1.0f);
  EXPECT_FLOAT_EQ(set.pectoral.LeftRoot().x, -0.4f);
}

TEST(PectoralFins, TurnAboutTheirRootsByTheBeatOfTheAccumulatedStep)
{
  MeshModelData m = PectoralModel();
  CPartDeformerSet set;
  set.Setup(m);
  std::vector<Float3> p = m.mesh.positions;
  double phase = 0;
  SeedRand(3);
  for (int f = 0; f < 700; ++f) {
    const float dt = 0.017f + 0.08f * RandUnit();
    phase += dt;
    // The clock passed in advances by 0.05 while dt varies, so the angles fit only if the fins sum
    // dt and ignore the clock.
    set.Apply(p, f * 0.05, dt);
    for (const CPartRecord& r : set.pectoral.Records()) {
      const double s = 0.3 * r.rest.y;  // H = 1, min y = 0
      const double q = s + phase;
      // fr lies in [-0.5, 0.5), so the beat e is 0 at the ends of a cycle and 0.5 in its middle.
      // The test's phase may grow without wrapping, since subtracting the floor removes whole
      // cycles.
      const double fr = q - std::floor(q) - 0.5;
      const double e = 0.5 - std::fabs(4 * fr * fr * fr);
      const bool right = r.rest.x > 0;
      // The largest angle comes at y = 1 with e = 0.5: 0.5 * (0.3 + 0.7) * pi, a quarter turn. The
      // left fin takes the opposite sign so that the two mirror each other.
      const double angle = (right ? 1 : -1) * e * (s + 0.7) * 3.1415927;
      const double rx = right ? 0.4 : -0.4, rz = 1.0;
      const double x = r.rest.x - rx, z = r.rest.z - rz;
      EXPECT_NEAR(p[r.index].x, x * std::cos(angle) + z * std::sin(angle) + rx, 2e-4) << f;
      EXPECT_NEAR(p[r.index].z, z * std::cos(angle) - x * std::sin(angle) + rz, 2e-4) << f;
      EXPECT_EQ(p[r.index].y, r.rest.y);
    }
  }
  EXPECT_GE(set.pectoral.Phase(), 0.0f);
  EXPECT_LT(set.pectoral.Phase(), 1.0f);
}

TEST(PectoralFins, SineAndCosineOverTheTurnRange)
{
  double worst = 0;
  // The sweep covers a quarter turn either way with both ends included, which is the largest angle
  // the pectoral fins reach.
  for (int i = -20000; i <= 20000; ++i) {
    const float x = static_cast<float>(i / 20000.0 * 1.5707964);
    float s, c;
    PartSinCos(x, &s, &c);
    worst = std::max({worst, std::fabs(s - std::sin(static_cast<double>(x))), std::fabs(c - std::cos(static_cast<double>(x)))});
  }
  EXPECT_LT(worst, 2.5e-7);
}

// ---- Eyes, replaying the generator to know which frames draw a look direction.

MeshModelData EyeModel()
{
  TestModel t;
  const int body = t.Material("0000-b.tga"), eye = t.Material("0000-ey.bmp");
  for (float side : {1.0f, -1.0f}) {
    const uint32_t a = t.Vertex({side * 1.2f, 0.1f, 3}), b = t.Vertex({side * 1.0f, 0.3f, 3.1f}),
                   c = t.Vertex({side * 1.1f, -0.2f, 2.8f});
    t.Triangle(body, a, b, c);
    t.MarkerOn(eye, a, b, c);
  }
  return t.Build();
}

void Rotate(const double axis[3], double angle, const double v[3], double out[3])
{
  // Rotation about an axis through the origin. The axis must have length 1, or the result is
  // scaled as well as turned.
  const double c = std::cos(angle), s = std::sin(angle);
  const double kv = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
  const double cross[3] = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                           axis[0] * v[1] - axis[1] * v[0]};
  for (int k = 0; k < 3; ++k)
    out[k] = v[k] * c + cross[k] * s + axis[k] * kv * (1 - c);
}

TEST(Eyes, TurnTowardsTheDrawnLookAtMostAnEighthTurnAndHoldBetweenDraws)
{
  MeshModelData m = EyeModel();
  CPartDeformerSet set;
  set.Setup(m);
  ASSERT_EQ(set.eyes.Records().size(), 6u);
  // The centre is the mean of a side's marker vertices: x is (1.2 + 1.0 + 1.1) / 3 = 1.1 and y is
  // (0.1 + 0.3 - 0.2) / 3 = 0.0667.
  EXPECT_NEAR(set.eyes.Centre(CEyeDeformer::RIGHT).x, 1.1f, 1e-6);
  EXPECT_NEAR(set.eyes.Centre(CEyeDeformer::LEFT).y, 0.0666667f, 1e-6);

  const unsigned seed = 99;
  SeedRand(seed);
  std::vector<float> draws(20000);
  for (float& d : draws)
    d = RandUnit();
  // Seeding again makes the deformer see the values just copied to draws. Just the eyes are
  // stepped below, because another user of the generator would shift the sequence. 400 frames take
  // at most 1600 values.
  SeedRand(seed);
  size_t next = 0;
  std::vector<Float3> p = m.mesh.positions;
  int turns = 0, holds = 0;
  for (int f = 0; f < 400; ++f) {
    const float dt = 0.5f;
    const std::vector<Float3> before = p;
    set.eyes.Apply(p.data(), p.size(), f * 0.5, dt);
    const float r = draws[next++];
    // dt acts as the chance of a new look, so 0.5 turns the eyes in about half of the frames. A
    // holding frame uses one draw, a turning frame four.
    if (r >= dt) {
      ++holds;
      for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i].x, before[i].x) << f;
      continue;
    }
    // The draws are taken in the order z, x, y, each spread from 0..1 to -100..100; swapping them
    // would give another look direction.
    const double z = (2.0 * draws[next] - 1) * 100, x = (2.0 * draws[next + 1] - 1) * 100,
                 y = (2.0 * draws[next + 2] - 1) * 100;
    next += 3;
    const double len = std::sqrt(x * x + y * y + z * z);
    ASSERT_GT(len, 0.001);
    const double look[3] = {x / len, y / len, z / len};
    ++turns;
    for (const CPartRecord& rec : set.eyes.Records()) {
      const bool right = rec.rest.x > 0;
      const double b = right ? 1 : -1;
      const Float3& c = set.eyes.Centre(right ? CEyeDeformer::RIGHT : CEyeDeformer::LEFT);
      // This is the cross product of the eye's base direction (b, 0, 0) with the look, so its
      // length al is the sine of the angle between them.
      double axis[3] = {0, -b * look[2], b * look[1]};
      const double al = std::sqrt(axis[1] * axis[1] + axis[2] * axis[2]);
      for (double& a : axis)
        a /= al;
      // The limit of 22.5 degrees counts from the rest position, not from the previous frame, so
      // successive turns do not add up.
      const double angle = std::min(std::acos(b * look[0]), 3.14159265358979 / 8);
      const double v[3] = {rec.rest.x - c.x, rec.rest.y - c.y, rec.rest.z - c.z};
      double o[3];
      Rotate(axis, angle, v, o);
      EXPECT_NEAR(p[rec.index].x, c.x + o[0], 1e-5) << f;
      EXPECT_NEAR(p[rec.index].y, c.y + o[1], 1e-5) << f;
      EXPECT_NEAR(p[rec.index].z, c.z + o[2], 1e-5) << f;
      // The base direction turned by this rotation moves towards the look direction.
      const double base[3] = {b, 0, 0};
      double turned[3];
      Rotate(axis, angle, base, turned);
      EXPECT_GE(turned[0] * look[0] + turned[1] * look[1] + turned[2] * look[2], b * look[0] - 1e-9);
    }
  }
  EXPECT_GT(turns, 100);
  EXPECT_GT(holds, 100);
}

// ---- Mouth.

// Closed shape ("-mo2") on four body vertices, open shape ("-mo1") of three vertices 0.5 lower.
struct MouthModel {
  MeshModelData m;
  MouthModel(int closedCount, int openCount)
  {
    TestModel t;
    const int body = t.Material("0000-b.tga"), mo2 = t.Material("0000-mo2.bmp"), mo1 = t.Material("0000-mo1.bmp");
    std::vector<uint32_t> bv;
    for (int i = 0; i < 4; ++i)
      bv.push_back(t.Vertex({0.1f * i, 1.0f, 5.0f + 0.1f * i}));
    t.Triangle(body, bv[0], bv[1], bv[2]);
    t.Triangle(body, bv[1], bv[2], bv[3]);
    std::vector<uint32_t> a, b;
    // Closed vertices copy body positions and so match them. The open ones lie 0.5 lower, match no
    // body vertex, and can be paired only by their rank in the list.
    for (int i = 0; i < closedCount; ++i)
      a.push_back(t.Vertex(t.positions[bv[i]]));
    for (int i = 0; i < openCount; ++i)
      b.push_back(t.Vertex({0.1f * i, 0.5f, 5.0f + 0.1f * i}));
    // Runs once per vertex with the corners wrapping round, so lists of 2 or 4 are used in full.
    // Two vertices give the faces 0, 1, 0 and 1, 0, 1.
    for (size_t k = 0; k + 2 < a.size() + 2; ++k)
      t.Triangle(mo2, a[k % a.size()], a[(k + 1) % a.size()], a[(k + 2) % a.size()]);
    for (size_t k = 0; k + 2 < b.size() + 2; ++k)
      t.Triangle(mo1, b[k % b.size()], b[(k + 1) % b.size()], b[(k + 2) % b.size()]);
    m = t.Build();
  }
};

struct PairCase {
  int closed, open;
  size_t records;
};
// The record count is the smaller of the two. With 4 closed and 3 open vertices, the fourth closed
// one has no partner and gets no record.
const PairCase kPairs[] = {{4, 4, 4}, {4, 3, 3}, {3, 4, 3}, {2, 4, 2}};

TEST(Mouth, PairsByRankUpToTheShorterList)
{
  for (const PairCase& c : kPairs) {
    MouthModel mm(c.closed, c.open);
    CPartDeformerSet set;
    set.Setup(mm.m);
    const auto& rec = set.mouth.MouthRecords();
    ASSERT_EQ(rec.size(), c.records) << c.closed << "/" << c.open;
    for (size_t k = 0; k < rec.size(); ++k) {
      EXPECT_EQ(rec[k].index, k);
      EXPECT_FLOAT_EQ(rec[k].closed.x, 0.1f * k);
      EXPECT_FLOAT_EQ(rec[k].closed.y, 1.0f);
      EXPECT_FLOAT_EQ(rec[k].open.x, 0.1f * k);  // the k-th open vertex
      EXPECT_FLOAT_EQ(rec[k].open.y, 0.5f);
    }
    EXPECT_FLOAT_EQ(set.mouth.Box().min.y, 1.0f);  // the box covers the closed shape
    EXPECT_FLOAT_EQ(set.mouth.Box().max.y, 1.0f);
  }
}

TEST(Mouth, ClosedAtStartAndEndOfAGapeOpenAtItsMiddle)
{
  MouthModel mm(4, 4);
  CPartDeformerSet set;
  SeedRand(5);
  set.Setup(mm.m);
  std::vector<Float3> p = mm.m.mesh.positions;
  double t = 50.0;
  int frames = 0;
  // The frame limit turns a mouth that never opens into a failed assertion instead of an endless
  // loop.
  while (set.mouth.Idle() && frames++ < 10000) {
    t += 0.1;
    set.mouth.Apply(p.data(), p.size(), t, 0.1f);
  }
  ASSERT_FALSE(set.mouth.Idle());
  const double start = set.mouth.StartTime(), duration = set.mouth.Duration();
  EXPECT_EQ(start, t);
  EXPECT_GE(duration, 0.8);
  EXPECT_LE(duration, 1.8);
  EXPECT_EQ(set.mouth.Gape(), 0.0f);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(p[i].y, 1.0f);

  struct Step {
    double at;  // fraction of the gape
    float y;    // 1 closed, 0.5 open
  };
  for (const Step s : {Step{0.25, 0.75f}, Step{0.5, 0.5f}, Step{0.75, 0.75f}, Step{1.0, 1.0f}}) {
    // The time jumps by a quarter of the gape while dt stays 0.1, so the shape must follow the
    // clock. At 0.25 the mouth is half open: 1 - 0.5 * 0.5 = 0.75.
    set.mouth.Apply(p.data(), p.size(), start + s.at * duration, 0.1f);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(p[i].y, s.y, 1e-5) << s.at;
  }
  // With dt 0 the chance of a new gape is 0, so the mouth must be idle after this step.
  set.mouth.Apply(p.data(), p.size(), start + duration + 0.05, 0.0f);
  EXPECT_TRUE(set.mouth.Idle());
  // Openness reads 1 for the closed shape, whereas Gape is 0 there.
  EXPECT_EQ(set.mouth.Openness(), 1.0f);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(p[i].y, 1.0f);
}

TEST(Mouth, VerticesAreAlwaysTheBlendOfTheTwoShapes)
{
  MouthModel mm(4, 4);
  CPartDeformerSet set;
  SeedRand(11);
  set.Setup(mm.m);
  std::vector<Float3> p = mm.m.mesh.positions;
  int gapes = 0;
  bool wasIdle = true;
  for (int f = 0; f < 3000; ++f) {
    set.mouth.Apply(p.data(), p.size(), 10.0 + f / 30.0, 1 / 30.0f);
    // Counts a gape on the frame where the mouth leaves the idle state, so a long gape counts
    // once.
    gapes += wasIdle && !set.mouth.Idle();
    wasIdle = set.mouth.Idle();
    const float k = set.mouth.Gape();
    ASSERT_GE(k, 0.0f);
    ASSERT_LE(k, 1.0f);
    for (const CMouthRecord& r : set.mouth.MouthRecords())
      ASSERT_NEAR(p[r.index].y, r.closed.y + k * (r.open.y - r.closed.y), 1e-6);
  }
  // 0.8 dt per idle frame: about one gape every 1.25 s of idling plus about 1.3 s of gaping.
  EXPECT_GT(gapes, 20);
  // 3000 frames are 100 s, and a cycle of about 2.55 s gives some 39 gapes; the bounds leave wide
  // room for chance.
  EXPECT_LT(gapes, 70);
}

TEST(PartDeformerSet, AnotherFishKeepsTheGeometryAndRestartsTheMotion)
{
  MeshModelData m = PectoralModel();
  CPartDeformerSet set;
  set.Setup(m);
  std::vector<Float3> p = m.mesh.positions;
  // A step of 0.3 leaves the phase away from 0; a whole number would wrap back to 0 and hide a
  // missing restart.
  set.Apply(p, 1.0, 0.3f);
  ASSERT_NE(set.pectoral.Phase(), 0.0f);
  CPartDeformerSet other = set.ForAnotherFish();
  EXPECT_EQ(other.pectoral.Phase(), 0.0f);
  EXPECT_EQ(other.pectoral.Records().size(), set.pectoral.Records().size());
  EXPECT_EQ(other.BodyList(), set.BodyList());
  EXPECT_EQ(other.pectoral.RightRoot().x, set.pectoral.RightRoot().x);
  // The recorded geometry is shared, not copied, for every deformer.
  for (int d = 0; d < CPartDeformerSet::COUNT; ++d)
    EXPECT_TRUE(other.At(d).SharesGeometryWith(set.At(d))) << d;
}

// A shared record array stays as it was when one of its holders is set up again on another model.
TEST(PartDeformerSet, SettingUpACopyAgainLeavesTheOriginalsGeometry)
{
  MeshModelData a = GridModel({"-ta"});
  CPartDeformerSet set;
  set.Setup(a);
  const size_t records = set.tail.Records().size();
  ASSERT_GT(records, 0u);
  CPartDeformerSet other = set.ForAnotherFish();
  MeshModelData b = PectoralModel();
  // The second model has no tail markers, so this set-up must give the copy an empty array of its
  // own rather than clear the one it shares.
  other.Setup(b);
  EXPECT_FALSE(other.tail.SharesGeometryWith(set.tail));
  EXPECT_EQ(other.tail.Records().size(), 0u);
  EXPECT_EQ(set.tail.Records().size(), records);
  std::vector<Float3> p = a.mesh.positions;
  set.Apply(p, 0.5, 0.1f);  // the original still moves its tail
  bool moved = false;
  for (const CPartRecord& r : set.tail.Records())
    moved |= p[r.index].x != a.mesh.positions[r.index].x;
  EXPECT_TRUE(moved);
}

}  // namespace

/*
 * Checks the tank mesh reader against files assembled in memory with the m8 fixture. A test writes
 * a header and the sections its flags announce, parses the bytes through the local Read helper,
 * and then inspects the node tree, the timing or the reason for refusal. BytesRead is compared
 * with the size written, which catches a reader that skips or overruns a section even when the
 * parsed values look right. Later tests cover derived data (randomised timing, subset boxes) and
 * input that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "mesh/TankMesh.h"
#include "platform/Random.h"
#include "tests/unit/mesh/TankFixture.h"

namespace {

// The shipped form: one node with geometry, two subsets and two materials (flags 0x000B), no textures.
std::vector<uint8_t> ShippedLike()
{
  m8::Writer w;
  // Flags 0x000B are 0x0001 geometry, 0x0002 subsets and 0x0008 materials, and the sections have
  // to follow in that order.
  m8::Header(w, 0x000B, "front", 2.0f);
  // Two quads: x in 0..1 (subset 0) and x in 5..6 (subset 1).
  m8::Geometry(w, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 0, 2, 6, 0, 2, 6, 3, 2, 5, 3, 2},
               {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
  // Fields are material, first index, triangles, first vertex, vertex count. The second quad
  // starts at index 6 because the first one used 2 x 3 indices, and it owns vertices 4 to 7.
  m8::Subsets(w, {{0, 0, 2, 0, 4}, {1, 6, 2, 4, 4}});
  w.U32(2);
  m8::Material(w, 1.0f, 1.0f, 3, 0, 0, 0, 0);
  m8::Material(w, 0.5f, 0.5f, 3, 1, 5, 6, 0);
  // One name per material follows the materials. A length byte of 0 has no characters or
  // terminator after it and reads as an empty name.
  w.U8(0);
  w.U8(0);
  return w.b;
}

bool Read(const std::vector<uint8_t>& file, CTankMesh& mesh, const char** reason = nullptr)
{
  return ReadTankMesh(file.data(), file.size(), mesh, reason);
}

} // namespace

TEST(TankMesh, ShippedFormReadsToTheExactEnd)
{
  const auto file = ShippedLike();
  CTankMesh mesh;
  const char* reason = "";
  ASSERT_TRUE(Read(file, mesh, &reason)) << reason;
  EXPECT_EQ(mesh.BytesRead(), file.size());
  ASSERT_EQ(mesh.Nodes().size(), 1u);
  const TankNode& n = *mesh.Root();
  EXPECT_EQ(n.name, "front");
  EXPECT_EQ(n.flags, 0x000B);
  EXPECT_FLOAT_EQ(n.matrix[0], 1.0f);
  EXPECT_FLOAT_EQ(n.matrix[1], 0.0f);
  EXPECT_FLOAT_EQ(n.box.min[1], -2.0f);
  EXPECT_EQ(n.vertexFormat, 0x002u);
  EXPECT_EQ(n.stride, 12u);
  EXPECT_EQ(n.vertexCount, 8u);
  // Position-only vertices take three floats, so 8 vertices x 12 bytes stride = 96 bytes.
  EXPECT_EQ(n.vertices.size(), 96u);
  EXPECT_EQ(n.indices.size(), 12u);
  ASSERT_EQ(n.subsets.size(), 2u);
  EXPECT_EQ(n.subsets[1].firstIndex, 6u);
  EXPECT_EQ(n.subsets[1].firstVertex, 4u);
  // This comes from the inflated block, not from the subset records: 16 raw bytes give one u32 for
  // each of the four triangles.
  EXPECT_EQ(n.triangleMaterials, (std::vector<uint32_t>{0, 0, 1, 1}));
  EXPECT_TRUE(n.subsetBoxes.empty());
  ASSERT_EQ(n.materials.size(), 2u);
  float d[4];
  n.materials[1].Diffuse(d);
  EXPECT_FLOAT_EQ(d[0], 0.5f);
  EXPECT_FLOAT_EQ(d[3], 0.5f);
  EXPECT_FLOAT_EQ(n.materials[0].Power(), 8.0f);
  EXPECT_EQ(n.materials[0].CullMode(), 3);
  EXPECT_FALSE(n.materials[0].Blended());
  EXPECT_TRUE(n.materials[1].Blended());
  EXPECT_EQ(n.textureNames, (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(n.ownsTiming);
  EXPECT_EQ(n.timing, &mesh.Timing());
  EXPECT_FLOAT_EQ(mesh.Timing().c, 20.0f); // defaults without a timing block
  EXPECT_FLOAT_EQ(mesh.Timing().cRandom, 20.0f);
  EXPECT_EQ(mesh.Timing().running, 1);
  EXPECT_EQ(n.keyframes.AnimationLength(), 0u);

  // Bytes after the tree are not part of it.
  auto longer = file;
  longer.push_back(0);
  ASSERT_TRUE(Read(longer, mesh));
  EXPECT_EQ(mesh.BytesRead(), file.size());
}

// A non-zero key overrides the stored modes with blending on and factors 5 and 6, even where the
// material already had factors 2 and 3. A key of 0 leaves the stored modes as they were. The
// second case has the key 0x00000001, which shows that a key with zero alpha bits counts as set.
TEST(TankMesh, ColourKeyTurnsOnBlending)
{
  struct Case
  {
    uint8_t blend, src, dst;
    uint32_t key;
    uint8_t outBlend, outSrc, outDst;
  } cases[] = {
      {0, 0, 0, 0xFFFF0000u, 1, 5, 6}, {0, 2, 2, 0x00000001u, 1, 5, 6}, {1, 2, 3, 0xFF00FF00u, 1, 5, 6},
      {0, 0, 0, 0, 0, 0, 0},           {1, 2, 3, 0, 1, 2, 3},
  };
  for (const Case& c : cases) {
    m8::Writer w;
    m8::Header(w, 0x0008, "scene-f");
    w.U32(1);
    m8::Material(w, 1, 1, 3, c.blend, c.src, c.dst, c.key);
    w.Name("Rock.bmp");
    CTankMesh mesh;
    ASSERT_TRUE(Read(w.b, mesh));
    const TankMaterial& m = mesh.Root()->materials[0];
    EXPECT_EQ(m.Blending(), c.outBlend) << c.key;
    EXPECT_EQ(m.SourceBlend(), c.outSrc) << c.key;
    EXPECT_EQ(m.DestBlend(), c.outDst) << c.key;
    EXPECT_EQ(m.ColourKey(), c.key);
    // Offset 76 is the first byte after 17 floats, four mode bytes and the key, so changing the
    // blend modes must not spill into it.
    EXPECT_EQ(m.bytes[76], 0xEE); // the reserved bytes are kept as stored
    EXPECT_EQ(mesh.Root()->textureNames[0], "Rock.bmp");
    EXPECT_EQ(mesh.BytesRead(), w.b.size());
  }
}

TEST(TankMesh, NodeTreeOfChildrenAndSiblings)
{
  // root has a child A and a sibling D; A has a sibling B; B has a child C. Pre-order: root A B C D.
  m8::Writer w;
  // Flag 0x1000 announces a child record, 0x2000 a sibling and 0x0100 a timing block. A child's
  // whole chain, including its siblings, is stored before the node's own sibling, which is why D
  // comes last in the file.
  m8::Header(w, 0x1000 | 0x2000 | 0x0100, "root");
  w.U32(0);   // A
  w.U8(90);   // A%
  w.U32(100); // B
  w.U8(0);
  w.F32(3.0f); // C
  w.U8(0);
  w.U32(4); // D
  m8::Header(w, 0x2000 | 0x0100, "A"); // a timing block below the root is read but not used
  // A timing block is 19 bytes: three u32 values, one float and three percentage bytes. Filling it
  // with 0x11 makes a misplaced read easy to see, and the value a below comes out as 0x11111111.
  for (int i = 0; i < 19; ++i)
    w.U8(0x11);
  m8::Header(w, 0x1000, "B");
  m8::Header(w, 0x0000, "C");
  m8::Header(w, 0x0000, "D");
  CTankMesh mesh;
  const char* reason = "";
  ASSERT_TRUE(Read(w.b, mesh, &reason)) << reason;
  EXPECT_EQ(mesh.BytesRead(), w.b.size());
  ASSERT_EQ(mesh.Nodes().size(), 5u);
  const TankNode* root = mesh.Root();
  ASSERT_TRUE(root->child && root->sibling);
  EXPECT_EQ(root->child->name, "A");
  EXPECT_EQ(root->sibling->name, "D");
  ASSERT_TRUE(root->child->sibling);
  EXPECT_EQ(root->child->sibling->name, "B");
  EXPECT_FALSE(root->child->child);
  ASSERT_TRUE(root->child->sibling->child);
  EXPECT_EQ(root->child->sibling->child->name, "C");
  EXPECT_FALSE(root->sibling->child);
  EXPECT_FALSE(root->sibling->sibling);
  // The nodes share one timing object held by the mesh, and the ownership mark is set on the root
  // alone. A's own block is kept in fileTiming without replacing the shared one.
  for (const auto& node : mesh.Nodes()) {
    EXPECT_EQ(node->timing, &mesh.Timing()) << node->name;
    EXPECT_EQ(node->ownsTiming, node.get() == root) << node->name;
  }
  // The root's block is the tree's timing; A = 0 leaves A' = 0 whatever its percentage.
  EXPECT_EQ(mesh.Timing().b, 100u);
  EXPECT_EQ(mesh.Timing().d, 4u);
  EXPECT_EQ(mesh.Timing().aRandom, 0);
  EXPECT_EQ(mesh.Timing().bRandom, 100);
  EXPECT_FLOAT_EQ(mesh.Timing().cRandom, 3.0f);
  EXPECT_TRUE(root->child->hasTimingBlock);
  EXPECT_EQ(root->child->fileTiming.a, 0x11111111u);
}

// One stack frame per node would make 20000 linked records a deep recursion, so the chain is tried
// along siblings and then along children. The last header clears its link flag; otherwise the
// reader would look for one more record and refuse the file.
TEST(TankMesh, LongSiblingChainsAreNotReadRecursively)
{
  m8::Writer w;
  const int count = 20000;
  for (int i = 0; i < count; ++i)
    m8::Header(w, i + 1 < count ? 0x2000 : 0, "n");
  CTankMesh mesh;
  ASSERT_TRUE(Read(w.b, mesh));
  EXPECT_EQ(mesh.Nodes().size(), static_cast<size_t>(count));
  m8::Writer deep;
  for (int i = 0; i < count; ++i)
    m8::Header(deep, i + 1 < count ? 0x1000 : 0, "n");
  // The same mesh object is read into again. The count is 20000 and not 40000, so a read replaces
  // the earlier tree instead of adding to it.
  ASSERT_TRUE(Read(deep.b, mesh));
  EXPECT_EQ(mesh.Nodes().size(), static_cast<size_t>(count));
}

// Checks Randomise by repeating its arithmetic from the same seed. A value is scaled by 1 +
// (difference of two draws) x percentage x 0.01: with 1000, 50 percent and a difference of 0.5 the
// result is 1250. The number and order of draws are part of what is tested, so an added or moved
// RandUnit call changes the expected values.
TEST(NodeTiming, Randomisation)
{
  struct Case
  {
    uint32_t a;
    uint8_t aPct;
    uint32_t b;
    uint8_t bPct;
    float c;
    uint8_t cPct;
  } cases[] = {{1000, 50, 200, 10, 4.0f, 25}, {0, 100, 200, 100, 20.0f, 100}, {7, 0, 9, 0, 2.5f, 0}};
  for (const Case& c : cases) {
    CNodeTiming t;
    t.a = c.a;
    t.aVariation = c.aPct;
    t.b = c.b;
    t.bVariation = c.bPct;
    t.c = c.c;
    t.cVariation = c.cPct;
    // Set to values that Randomise must overwrite, so that the checks on elapsed and running below
    // prove a reset.
    t.elapsed = 5;
    t.running = 0;
    SeedRand(321);
    t.Randomise();
    // The same draws by hand: A's pair only when A > 0.
    SeedRand(321);
    double expectedA = 0;
    // With A = 0 no pair is drawn and B gets the first two numbers. Drawing the pair regardless
    // would shift the sequence for B and C in the second case.
    if (c.a > 0) {
      float r1 = RandUnit(), r2 = RandUnit();
      // The subtraction is done in double because the result is truncated to an integer, where a
      // small rounding difference could move it by one.
      expectedA = (1 + (static_cast<double>(r1) - r2) * c.aPct * 0.01) * c.a;
    }
    float r3 = RandUnit(), r4 = RandUnit(), r5 = RandUnit(), r6 = RandUnit();
    double expectedB = (1 + (static_cast<double>(r3) - r4) * c.bPct * 0.01) * c.b;
    double expectedC = (1 + (static_cast<double>(r5) - r6) * c.cPct * 0.01) * c.c;
    EXPECT_EQ(t.aRandom, static_cast<int32_t>(expectedA));
    EXPECT_EQ(t.bRandom, static_cast<int32_t>(expectedB));
    EXPECT_FLOAT_EQ(t.cRandom, static_cast<float>(expectedC));
    EXPECT_EQ(t.elapsed, 0.0f);
    EXPECT_EQ(t.running, 1);
    if (c.aPct == 0) {
      EXPECT_EQ(t.aRandom, static_cast<int32_t>(c.a));
    }
    if (c.bPct == 0) {
      EXPECT_EQ(t.bRandom, static_cast<int32_t>(c.b));
    }
    // Variation stays within the percentage.
    EXPECT_LE(std::abs(t.bRandom - static_cast<int32_t>(c.b)), static_cast<int32_t>(c.b * c.bPct / 100 + 1));
  }
}

TEST(TankMesh, KeyframesAreKeptNewestReadFirst)
{
  m8::Writer w;
  m8::Header(w, 0x0200, "anim");
  // Writes one key list: a count, then a time and its floats for each key. Values are time x 100 +
  // component, so a check can tell which key and component it got: 2003 is component 3 of time 20.
  auto keys = [&](std::vector<uint32_t> times, int floats) {
    w.U32(static_cast<uint32_t>(times.size()));
    for (uint32_t t : times) {
      w.U32(t);
      for (int i = 0; i < floats; ++i)
        w.F32(static_cast<float>(t * 100 + i));
    }
  };
  // The four lists must be in this order: rotation (4 floats), scale (3), position (3), matrix
  // (16). They have no tags, so the position in the file is what identifies a list.
  keys({10, 20}, 4);
  keys({5}, 3);
  keys({0, 30, 15}, 3);
  keys({7}, 16);
  CTankMesh mesh;
  const char* reason = "";
  ASSERT_TRUE(Read(w.b, mesh, &reason)) << reason;
  EXPECT_EQ(mesh.BytesRead(), w.b.size());
  const CKeyframeSet& k = mesh.Root()->keyframes;
  ASSERT_EQ(k.rotation.size(), 2u);
  EXPECT_EQ(k.rotation[0].time, 20u);
  EXPECT_EQ(k.rotation[1].time, 10u);
  EXPECT_FLOAT_EQ(k.rotation[0].value[3], 2003.0f);
  ASSERT_EQ(k.scale.size(), 1u);
  EXPECT_FLOAT_EQ(k.scale[0].value[2], 502.0f);
  ASSERT_EQ(k.position.size(), 3u);
  // The file order 0, 30, 15 becomes 15, 30, 0. This is a plain reversal and not a sort by time,
  // so code that searches these keys cannot assume that times descend.
  EXPECT_EQ(k.position[0].time, 15u);
  EXPECT_EQ(k.position[2].time, 0u);
  ASSERT_EQ(k.matrix.size(), 1u);
  EXPECT_FLOAT_EQ(k.matrix[0].value[15], 715.0f);
  // The length is the greatest time over the lists, found here in the middle of the position keys
  // and not at either end.
  EXPECT_EQ(k.AnimationLength(), 30u);
  EXPECT_FLOAT_EQ(k.animated[0], 1.0f);
  EXPECT_FLOAT_EQ(k.animated[1], 0.0f);
}

TEST(TankMesh, ValueListSubsetBoxesAndPackedForms)
{
  // Both storage forms of the triangle block must give the same result; equal packed and raw sizes
  // mark the verbatim one.
  for (bool compress : {false, true}) {
    m8::Writer w;
    m8::Header(w, 0x0001 | 0x0002 | 0x0004 | 0x0010, "boxes");
    m8::Geometry(w, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 1, 2});
    m8::Subsets(w, {{0, 0, 1, 0, 3}}, compress);
    // One box per subset, as six floats without a count: minimum 0, 1, 2 and maximum 3, 4, 5. The
    // number of boxes comes from the subset section, which has to be read first.
    for (int i = 0; i < 6; ++i)
      w.F32(static_cast<float>(i));
    w.U32(3);
    w.U32(7);
    w.U32(8);
    w.U32(9);
    CTankMesh mesh;
    const char* reason = "";
    ASSERT_TRUE(Read(w.b, mesh, &reason)) << reason;
    EXPECT_EQ(mesh.BytesRead(), w.b.size());
    const TankNode& n = *mesh.Root();
    EXPECT_EQ(n.triangleMaterials, (std::vector<uint32_t>{0}));
    ASSERT_EQ(n.subsetBoxes.size(), 1u);
    EXPECT_FLOAT_EQ(n.subsetBoxes[0].max[2], 5.0f);
    EXPECT_EQ(n.values, (std::vector<uint32_t>{7, 8, 9}));
  }
  // A flag byte of 0 means no per-triangle block.
  m8::Writer w;
  m8::Header(w, 0x0002, "none");
  w.U32(0);
  w.U8(0);
  CTankMesh mesh;
  ASSERT_TRUE(Read(w.b, mesh));
  EXPECT_TRUE(mesh.Root()->triangleMaterials.empty());
  EXPECT_EQ(mesh.BytesRead(), w.b.size());
}

TEST(TankMesh, ComputeSubsetBoxes)
{
  const auto file = ShippedLike();
  CTankMesh mesh;
  ASSERT_TRUE(Read(file, mesh));
  // The file had no stored boxes, so these are computed from the vertices. Subset 1 covers
  // vertices 4 to 7, which gives x 5 to 6, y 0 to 3 and z 2.
  ComputeSubsetBoxes(mesh);
  const TankNode& n = *mesh.Root();
  ASSERT_EQ(n.subsetBoxes.size(), 2u);
  EXPECT_FLOAT_EQ(n.subsetBoxes[0].min[0], 0);
  EXPECT_FLOAT_EQ(n.subsetBoxes[0].max[0], 1);
  EXPECT_FLOAT_EQ(n.subsetBoxes[0].max[2], 0);
  EXPECT_FLOAT_EQ(n.subsetBoxes[1].min[0], 5);
  EXPECT_FLOAT_EQ(n.subsetBoxes[1].max[1], 3);
  EXPECT_FLOAT_EQ(n.subsetBoxes[1].min[2], 2);

  // With one subset the node's own box is taken, not the vertices'.
  m8::Writer w;
  // The header box reaches 9 while the vertices stop at 2, so the check on max tells which source
  // was used.
  m8::Header(w, 0x0003 | 0x1000, "one", 9.0f);
  m8::Geometry(w, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 1, 2});
  m8::Subsets(w, {{0, 0, 1, 0, 3}});
  m8::Header(w, 0x0003, "child", 1.0f);
  m8::Geometry(w, {0, 0, 0, 1, 1, 1, 2, 2, 2, 4, 4, 4}, {0, 1, 2, 1, 2, 3});
  // The second subset takes vertices 1 to 3, overlapping the first; its box therefore runs from 1
  // to 4. Being in a child node, it also shows that the whole tree is visited and not just the
  // root.
  m8::Subsets(w, {{0, 0, 1, 0, 3}, {0, 3, 1, 1, 3}});
  ASSERT_TRUE(Read(w.b, mesh));
  ComputeSubsetBoxes(mesh);
  EXPECT_FLOAT_EQ(mesh.Root()->subsetBoxes[0].max[0], 9.0f);
  const TankNode& child = *mesh.Root()->child;
  ASSERT_EQ(child.subsetBoxes.size(), 2u);
  EXPECT_FLOAT_EQ(child.subsetBoxes[0].max[0], 2.0f);
  EXPECT_FLOAT_EQ(child.subsetBoxes[1].min[0], 1.0f);
  EXPECT_FLOAT_EQ(child.subsetBoxes[1].max[0], 4.0f);
}

// Covers the lengths from 0 to one byte short. The final byte is the length of the second texture
// name, so even that cut leaves a record unfinished. A refused file must leave no partial tree
// behind.
TEST(TankMesh, EveryPrefixIsRefused)
{
  auto file = ShippedLike();
  for (size_t n = 0; n < file.size(); ++n) {
    CTankMesh mesh;
    std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(n));
    EXPECT_FALSE(Read(prefix, mesh)) << n;
    EXPECT_EQ(mesh.Root(), nullptr);
  }
}

// Each body is written after a valid header whose flags lead the reader to that section, and the
// exact reason is compared so that a case cannot pass by failing somewhere else. Order of checks
// matters in places: 70000 vertices have no data behind them either, yet the expected reason is
// the vertex limit. Likewise a raw size of 0x40000000 from two packed bytes must be refused as
// implausible, since DEFLATE expands by roughly 1000 to 1 at best.
TEST(TankMesh, RefusesCountsBeyondTheData)
{
  using Body = std::function<void(m8::Writer&)>;
  struct Case
  {
    const char* what;
    uint16_t flags;
    Body body;
    const char* reason;
  } cases[] = {
      {"vertex count", 0x0001, [](m8::Writer& w) { w.U32(0x002); w.U32(60000); w.U32(0); }, "count exceeds data"},
      {"too many vertices", 0x0001, [](m8::Writer& w) { w.U32(0x002); w.U32(70000); w.U32(0); }, "too many vertices"},
      {"index count", 0x0001, [](m8::Writer& w) { w.U32(0x002); w.U32(0); w.U32(0x7FFFFFFF); }, "count exceeds data"},
      {"index out of range", 0x0001,
       [](m8::Writer& w) { m8::Geometry(w, {0, 0, 0}, {0, 1, 0}); }, "index out of range"},
      {"vertex format", 0x0001, [](m8::Writer& w) { w.U32(0x8000); w.U32(0); w.U32(0); }, "bad vertex format"},
      {"geometry cut", 0x0001, [](m8::Writer& w) { w.U32(0x002); w.U32(1); }, "truncated geometry"},
      {"subset count", 0x0002, [](m8::Writer& w) { w.U32(0xFFFFFFFF); }, "count exceeds data"},
      {"subset past the indices", 0x0003,
       [](m8::Writer& w) {
         // Three indices make one triangle, but the subset below asks for two, which would need
         // six.
         m8::Geometry(w, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 1, 2});
         m8::Subsets(w, {{0, 0, 2, 0, 3}});
       },
       "subset outside the geometry"},
      {"subset past the vertices", 0x0003,
       [](m8::Writer& w) {
         // First vertex 1 plus 3 vertices would end at 4, past the three that exist, although the
         // index range fits.
         m8::Geometry(w, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 1, 2});
         m8::Subsets(w, {{0, 0, 1, 1, 3}});
       },
       "subset outside the geometry"},
      {"packed size beyond the data", 0x0002,
       [](m8::Writer& w) { w.U32(0); w.U8('P'); w.U32(4); w.U32(1000); w.U32(0); }, "bad triangle material block"},
      {"packed data that does not inflate", 0x0002,
       [](m8::Writer& w) { w.U32(0); w.U8('P'); w.U32(8); w.U32(4); w.U32(0xFFFFFFFF); }, "bad triangle material block"},
      {"raw size far beyond what DEFLATE gives", 0x0002,
       [](m8::Writer& w) { w.U32(0); w.U8('P'); w.U32(0x40000000); w.U32(2); w.U8(3); w.U8(0); },
       "bad triangle material block"},
      {"raw size not whole u32s", 0x0002,
       [](m8::Writer& w) { w.U32(0); w.U8('P'); w.U32(3); w.U32(3); w.U8(1); w.U8(2); w.U8(3); },
       "bad triangle material block"},
      {"material count", 0x0008, [](m8::Writer& w) { w.U32(1000); }, "count exceeds data"},
      {"texture name cut", 0x0008,
       [](m8::Writer& w) { w.U32(1); m8::Material(w, 1, 1, 3, 0, 0, 0, 0); w.U8(200); w.U8('a'); },
       "truncated texture names"},
      {"value count", 0x0010, [](m8::Writer& w) { w.U32(3); w.U32(1); }, "count exceeds data"},
      {"timing cut", 0x0100, [](m8::Writer& w) { w.U32(1); w.U8(2); }, "truncated timing block"},
      {"key count", 0x0200, [](m8::Writer& w) { w.U32(2); w.U32(0); w.F32(0); w.F32(0); w.F32(0); w.F32(0); },
       "count exceeds data"},
      {"missing child", 0x1000, [](m8::Writer&) {}, "truncated node record"},
      {"missing sibling", 0x2000, [](m8::Writer&) {}, "truncated node record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m8::Writer w;
    m8::Header(w, c.flags, "bad");
    c.body(w);
    CTankMesh mesh;
    // Starts as null so that a refusal without a reason fails the string comparison.
    const char* reason = nullptr;
    EXPECT_FALSE(Read(w.b, mesh, &reason));
    EXPECT_STREQ(reason, c.reason);
    EXPECT_EQ(mesh.Root(), nullptr);
  }
}

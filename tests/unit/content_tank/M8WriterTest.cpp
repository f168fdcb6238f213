// The .m8 writer against the program's tank mesh reader: every optional block round-trips, the
// record is read to its exact end, and inconsistent nodes are refused before anything is written.
#include "content/tank/M8Writer.h"
#include "mesh/TankMesh.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds small node trees, encodes them with content::EncodeM8 and checks both outcomes. Quad
// supplies one consistent node that both tests start from. The first test switches on further
// blocks, hangs a child and a sibling on the node, and parses the encoded bytes with ReadTankMesh
// to compare the values that come back. The second breaks one property at a time and expects no
// bytes and an error text.
content::M8Node Quad(const char* name)
{
    content::M8Node n;
    n.name = name;
    n.fvf = content::kFvfPositionNormalTex;
    // Four vertices (position, normal, u, v), two triangles.
    n.vertices = {0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, -1, 1, 1, 1, 1, 0, 0, 0, -1, 1, 0};
    // Both triangles wind the same way: (b - a) x (c - a) points along -z for each, which matches
    // the vertex normals.
    n.indices = {0, 1, 2, 2, 1, 3};
    // The second subset starts at index 3 and covers one triangle. Its three vertices start at
    // vertex 1, so they span the indices 2, 1, 3 that it uses.
    n.subsets = {{0, 0, 1, 0, 3}, {1, 3, 1, 1, 3}};
    content::M8Material keyed;
    keyed.texture = "leaf.bmp";
    keyed.colorKey = 0xFFFF0000u;
    content::M8Material plain;
    plain.diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    n.materials = {keyed, plain};
    n.ComputeBounds();
    return n;
}

TEST(ContentM8Writer, EveryBlockRoundTripsThroughTheReader)
{
    content::M8Node root = Quad("root");
    root.writeSubsetBoxes = true;
    root.values = {7, 8, 9};
    root.hasTiming = true;
    root.timing.a = 12;
    root.timing.aVariation = 30;
    root.timing.c = 4.5f;
    root.hasKeyframes = true;
    root.keyframes.rotation = {{10, {0, 0, 0, 1}}, {20, {0, 1, 0, 0}}};
    root.keyframes.position = {{5, {1, 2, 3}}};
    root.keyframes.matrix = {{40, std::vector<float>(16, 0.5f)}};
    root.child = std::make_unique<content::M8Node>(Quad("child"));
    root.sibling = std::make_unique<content::M8Node>();
    root.sibling->name = "sibling"; // a record with no optional block at all

    std::string error;
    const std::vector<uint8_t> bytes = content::EncodeM8(root, error);
    ASSERT_FALSE(bytes.empty()) << error;
    // The bits add up to 0x331F. The comparison is exact, so a stray extra flag fails as well as a
    // missing one.
    EXPECT_EQ(root.Flags(), 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0100 | 0x0200 | 0x1000 | 0x2000);

    CTankMesh mesh;
    const char* reason = nullptr;
    ASSERT_TRUE(ReadTankMesh(bytes.data(), bytes.size(), mesh, &reason)) << (reason ? reason : "");
    EXPECT_EQ(mesh.BytesRead(), bytes.size());
    const TankNode* r = mesh.Root();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "root");
    EXPECT_EQ(r->vertexFormat, 0x112u);
    EXPECT_EQ(r->vertexCount, 4u);
    EXPECT_EQ(r->indices.size(), 6u);
    ASSERT_EQ(r->subsets.size(), 2u);
    EXPECT_EQ(r->subsets[1].firstIndex, 3u);
    EXPECT_EQ(r->triangleMaterials, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(r->subsetBoxes.size(), 2u);
    EXPECT_EQ(r->subsetBoxes[1].max[0], 1.0f);
    ASSERT_EQ(r->materials.size(), 2u);
    EXPECT_EQ(r->materials[0].ColourKey(), 0xFFFF0000u);
    // Quad sets no cull mode, so this value does not come from the fixture.
    EXPECT_EQ(r->materials[0].CullMode(), 3);
    float diffuse[4];
    r->materials[1].Diffuse(diffuse);
    EXPECT_EQ(diffuse[1], 0.25f);
    // The second material has no texture but still gets an entry, which keeps the names parallel
    // to the materials.
    EXPECT_EQ(r->textureNames, (std::vector<std::string>{"leaf.bmp", ""}));
    EXPECT_EQ(r->values, (std::vector<uint32_t>{7, 8, 9}));
    EXPECT_TRUE(r->hasTimingBlock);
    ASSERT_NE(r->child, nullptr);
    EXPECT_EQ(r->child->name, "child");
    ASSERT_NE(r->sibling, nullptr);
    EXPECT_EQ(r->sibling->name, "sibling");
    EXPECT_EQ(r->box.max[1], 1.0f);
    EXPECT_EQ(mesh.Nodes().size(), 3u);
}

TEST(ContentM8Writer, InconsistentNodesAreRefused)
{
    // Each case upsets one rule of Quad: index 9 with only four vertices, 31 floats where a vertex
    // takes 8, seven indices, or a subset limited to vertices 2 and 3 whose triangle also uses
    // vertex 1. The lambdas capture nothing, so they convert to the plain function pointer.
    struct Case {
        const char* what;
        void (*spoil)(content::M8Node&);
    } cases[] = {
        {"index out of range", [](content::M8Node& n) { n.indices[2] = 9; }},
        {"partial vertex", [](content::M8Node& n) { n.vertices.pop_back(); }},
        {"index count not a multiple of 3", [](content::M8Node& n) { n.indices.push_back(0); }},
        {"subsets leave a triangle out", [](content::M8Node& n) { n.subsets.pop_back(); }},
        {"index outside its subset's vertices", [](content::M8Node& n) { n.subsets[1].firstVertex = 2; n.subsets[1].vertexCount = 2; }},
        {"unknown vertex format", [](content::M8Node& n) { n.fvf = 0x1234; }},
        {"keyframe of the wrong size", [](content::M8Node& n) { n.hasKeyframes = true; n.keyframes.scale = {{1, {1, 2}}}; }},
        {"name too long", [](content::M8Node& n) { n.name.assign(300, 'a'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh node for each case keeps one case's damage from causing the refusal of the next.
        content::M8Node n = Quad("bad");
        c.spoil(n);
        std::string error;
        EXPECT_TRUE(content::EncodeM8(n, error).empty());
        EXPECT_FALSE(error.empty());
    }
    // A bad child spoils the whole file.
    content::M8Node parent = Quad("parent");
    parent.child = std::make_unique<content::M8Node>(Quad("child"));
    // The parent itself stays valid, so only a check that descends into the children can refuse
    // this tree.
    parent.child->indices[0] = 40;
    std::string error;
    EXPECT_TRUE(content::EncodeM8(parent, error).empty());
}

} // namespace

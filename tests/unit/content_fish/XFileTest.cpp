/*
 * Exercises the .x text writer and reader together, then the refusals of each and the reader's
 * handling of larger polygons. One small valid mesh is the base: it goes through both for the
 * round trip, is damaged one way per case for the writer, and supplies the text that is cut in
 * half for the reader. Every test builds its own data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "content/preview/XMeshRead.h"
#include "content/fish/XFileWriter.h"

namespace {

XMeshData TwoTriangles() {
  XMeshData m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, -0.25f}};
  m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  m.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  m.faces = {{0, 1, 2}, {1, 3, 2}};
  m.faceMaterials = {0, 1};
  m.materials.resize(2);
  // Only the first material gets a texture name, so the round trip covers a present and an absent
  // one.
  m.materials[0].textureFile = "0001-b.tga";
  m.materials[1].diffuse[3] = 0.5f;
  return m;
}

TEST(XFile, WrittenTextReadsBackExactly) {
  const XMeshData in = TwoTriangles();
  std::string text, error;
  ASSERT_TRUE(WriteXFile(in, text, error)) << error;
  EXPECT_EQ(text.rfind("xof 0303txt 0032", 0), 0u);
  XMeshData out;
  ASSERT_TRUE(ReadXMesh(text, out, error)) << error;
  ASSERT_EQ(out.positions.size(), in.positions.size());
  for (size_t i = 0; i < in.positions.size(); ++i) {
    // Only vertex 3 has a non-zero z, so its -0.25 is what reveals a lost sign or fraction.
    EXPECT_FLOAT_EQ(out.positions[i].z, in.positions[i].z);
    EXPECT_FLOAT_EQ(out.uvs[i].u, in.uvs[i].u);
    EXPECT_FLOAT_EQ(out.normals[i].z, in.normals[i].z);
  }
  EXPECT_EQ(out.faces, in.faces);
  EXPECT_EQ(out.faceMaterials, in.faceMaterials);
  ASSERT_EQ(out.materials.size(), 2u);
  EXPECT_EQ(out.materials[0].textureFile, "0001-b.tga");
  EXPECT_EQ(out.materials[1].textureFile, "");
  EXPECT_FLOAT_EQ(out.materials[1].diffuse[3], 0.5f);
}

TEST(XFile, WriterRefusesInconsistentMeshes) {
  // Indices are spoiled by the smallest step: vertex 4 where 0 to 3 exist, material 2 where 0 and
  // 1 exist. "no faces" empties both lists so their counts still agree and emptiness alone must
  // cause the refusal.
  struct Case {
    const char* what;
    void (*spoil)(XMeshData&);
  } cases[] = {
      {"face beyond the vertices", [](XMeshData& m) { m.faces[1][2] = 4; }},
      {"material beyond the list", [](XMeshData& m) { m.faceMaterials[0] = 2; }},
      {"missing normals", [](XMeshData& m) { m.normals.pop_back(); }},
      {"missing material indices", [](XMeshData& m) { m.faceMaterials.pop_back(); }},
      {"quote in a texture name", [](XMeshData& m) { m.materials[0].textureFile = "a\"b"; }},
      {"no faces", [](XMeshData& m) { m.faces.clear(), m.faceMaterials.clear(); }},
  };
  for (const Case& c : cases) {
    XMeshData m = TwoTriangles();
    c.spoil(m);
    std::string text, error;
    EXPECT_FALSE(WriteXFile(m, text, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(XFile, ReaderRejectsBrokenText) {
  std::string good, error;
  ASSERT_TRUE(WriteXFile(TwoTriangles(), good, error));
  // In the last case the single face names material 3 while the list holds one, so only 0 would be
  // valid.
  const std::string cases[] = {
      "",
      "xof 0303bin 0032",
      "xof 0303txt 0032\n",                                          // no mesh
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,5;; }",  // index past the vertices
      "xof 0303txt 0032\nMesh { 99999999999; }",                     // absurd count
      "xof 0303txt 0032\nMesh { 2; 0;0;0;, 1;0;",                    // cut short
      good.substr(0, good.size() / 2),
      "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 3; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
  };
  for (const std::string& text : cases) {
    XMeshData m;
    EXPECT_FALSE(ReadXMesh(text, m, error)) << text.substr(0, 60);
  }
}

TEST(XFile, ReaderSplitsPolygonsAndKeepsTheirMaterial) {
  const char* text =
      "xof 0303txt 0032\n"
      "template Mesh { <3D82AB44-62DA-11CF-AB39-0020AF71E433> DWORD nVertices; }\n"
      "Mesh quad { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 1; 4;0,1,2,3;;\n"
      " MeshMaterialList { 2; 1; 1;; Material { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; TextureFilename { \"q-b.bmp\"; } }\n"
      " Material { 0;1;0;1;; 5; 0;0;0;; 0;0;0;; } } }\n";
  XMeshData m;
  std::string error;
  ASSERT_TRUE(ReadXMesh(text, m, error)) << error;
  ASSERT_EQ(m.faces.size(), 2u);
  // The quad's one entry, material 1, must be repeated for both triangles; being non-zero, it
  // cannot pass as a default.
  EXPECT_EQ(m.faceMaterials, (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(m.materials[0].textureFile, "q-b.bmp");
}

}  // namespace

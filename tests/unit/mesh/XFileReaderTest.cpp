/*
 * Tests the .x reader in its text, binary and compressed forms. One sample text serves as the
 * base: it is read directly and compared with values worked out by hand, damaged in one place at a
 * time to check the reason given, and converted by the encoder to the other forms. The text
 * reader's result is the reference for those forms, so the text tests come first in meaning: if
 * they fail, the comparisons further down prove little. The loader that sorts faces into subsets
 * is tested on the same sample.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <zlib.h>

#include "XFormEncoder.h"
#include "mesh/MeshModelData.h"
#include "mesh/XFileReader.h"

namespace {

// A frame moving a mesh by +10 in x; a quad and a triangle; the quad uses the inline material 1, the
// triangle the referenced top-level material; positions 0 and 1 get a second normal from the triangle.
const char kSample[] = R"(xof 0303txt 0032
// a comment
# another
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
Header {
 1;
 0;
 1;
}
Material Shared {
 0.5;0.5;0.5;0.25;;
 10.0;
 1.0;1.0;1.0;;
 0.0;0.0;0.0;;
 TextureFilename {
  "0000-MO1.bmp";
 }
}
Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,
  0.0,1.0,0.0,0.0,
  0.0,0.0,1.0,0.0,
  10.0,0.0,0.0,1.0;;
 }
 Mesh Body {
  5;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  1.0;1.0;0.0;,
  0.0;1.0;0.0;,
  0.0;0.0;5.0;;
  2;
  4;0,1,2,3;,
  3;0,1,4;;
  MeshNormals {
   2;
   0.0;0.0;1.0;,
   0.0;-2.0;0.0;;
   2;
   4;0,0,0,0;,
   3;1,1,1;;
  }
  MeshTextureCoords {
   5;
   0.0;0.0;,
   1.0;0.0;,
   1.0;1.0;,
   0.0;1.0;,
   0.5;0.5;;
  }
  MeshMaterialList {
   2;
   2;
   1,
   0;;
   Material {
    1.0;0.0;0.0;1.0;;
    5.0;
    0.1;0.2;0.3;;
    0.4;0.5;0.6;;
    TextureFilename { "0000-B.bmp"; }
   }
   { Shared }
  }
  VertexDuplicationIndices {
   5; 5; 0,1,2,3,4;
  }
 }
}
)";

bool Read(const std::string& text, MeshData& mesh, const char** reason = nullptr)
{
  return ReadXFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mesh, reason);
}

// Changes the first occurrence alone, so the search text must be long enough to hit the intended
// spot. A text that is not found fails the test; otherwise an edit to the sample could leave a
// damage case reading an undamaged file.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    s.replace(at, from.size(), to);
  return s;
}

} // namespace

// The quad's corners use normal 0 and the triangle's use normal 1. Positions 0 and 1 already have
// normal 0 when the triangle needs them, so copies are appended as vertices 5 and 6. Position 4
// has no normal yet and takes normal 1 in place.
TEST(XFileReader, ReadsTheSampleMesh)
{
  MeshData mesh;
  const char* reason = "";
  ASSERT_TRUE(Read(kSample, mesh, &reason)) << reason;
  // Five positions plus copies of 0 and 1 for their second normal.
  ASSERT_EQ(mesh.positions.size(), 7u);
  ASSERT_EQ(mesh.normals.size(), 7u);
  ASSERT_EQ(mesh.uvs.size(), 7u);
  EXPECT_FLOAT_EQ(mesh.positions[0].x, 10.0f); // moved by the frame
  EXPECT_FLOAT_EQ(mesh.positions[4].z, 5.0f);
  EXPECT_FLOAT_EQ(mesh.positions[5].x, 10.0f);
  // Vertex 6 is the copy of position 1, so its x is 1 plus the frame's 10.
  EXPECT_FLOAT_EQ(mesh.positions[6].x, 11.0f);
  EXPECT_FLOAT_EQ(mesh.normals[0].z, 1.0f);
  EXPECT_FLOAT_EQ(mesh.normals[5].y, -1.0f); // normalised
  EXPECT_FLOAT_EQ(mesh.normals[4].y, -1.0f);
  EXPECT_FLOAT_EQ(mesh.uvs[6].u, 1.0f); // the copy keeps its position's coordinates
  EXPECT_FLOAT_EQ(mesh.uvs[4].v, 0.5f);
  // The quad 0, 1, 2, 3 is split as a fan around its first corner into 0, 1, 2 and 0, 2, 3. The
  // triangle 0, 1, 4 refers to the copies and becomes 5, 6, 4.
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 5, 6, 4}));
  // The file stores a material per face, and splitting the quad repeats its material 1 for both
  // triangles.
  EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{1, 1, 0}));
  ASSERT_EQ(mesh.materials.size(), 2u);
  // Numbering follows the mesh's material list, not the file: the inline material is 0, and the
  // referenced one is 1 although it is defined earlier.
  EXPECT_EQ(mesh.materials[0].textureName, "0000-B.bmp");
  EXPECT_FLOAT_EQ(mesh.materials[0].diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(mesh.materials[0].power, 5.0f);
  EXPECT_FLOAT_EQ(mesh.materials[0].specular[2], 0.3f);
  EXPECT_FLOAT_EQ(mesh.materials[0].emissive[1], 0.5f);
  EXPECT_EQ(mesh.materials[1].textureName, "0000-MO1.bmp");
  EXPECT_FLOAT_EQ(mesh.materials[1].diffuse[3], 0.25f);
}

TEST(XFileReader, ModelDataSortsFacesAndKeepsLowerCaseNames)
{
  MeshModelData model;
  const char* reason = "";
  // The size leaves out the array's terminating zero, which is not part of the file.
  ASSERT_TRUE(LoadMeshModelData(reinterpret_cast<const uint8_t*>(kSample), sizeof kSample - 1, model, &reason))
      << reason;
  EXPECT_EQ(model.textureNames, (std::vector<std::string>{"0000-b.bmp", "0000-mo1.bmp"}));
  EXPECT_FLOAT_EQ(model.mesh.materials[1].ambient[3], 0.25f); // ambient = diffuse
  // Faces are grouped by material, so the triangle with material 0 moves ahead of the two quad
  // triangles. Indices move with their faces while vertices stay where they were.
  EXPECT_EQ(model.mesh.indices, (std::vector<uint32_t>{5, 6, 4, 0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(model.subsets.size(), 2u);
  const AttributeRange& a = model.subsets[0].range;
  EXPECT_EQ(a.attribute, 0u);
  EXPECT_EQ(a.faceStart, 0u);
  EXPECT_EQ(a.faceCount, 1u);
  // The vertex range spans the lowest to the highest index used: 5, 6, 4 gives start 4 and count
  // 3.
  EXPECT_EQ(a.vertexStart, 4u);
  EXPECT_EQ(a.vertexCount, 3u);
  const AttributeRange& b = model.subsets[1].range;
  EXPECT_EQ(b.attribute, 1u);
  EXPECT_EQ(b.faceStart, 1u);
  EXPECT_EQ(b.faceCount, 2u);
  EXPECT_EQ(b.vertexStart, 0u);
  EXPECT_EQ(b.vertexCount, 4u);
  for (const CMeshSubset& s : model.subsets) {
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.indicesPerFace, 3u);
    EXPECT_EQ(s.mesh, &model);
  }
  EXPECT_EQ(model.FindSubsets("-mo1", false), (std::vector<size_t>{1}));
  MeshModelData copy = model;
  // Subsets point back at the model that holds them. A copy has to redirect those pointers to
  // itself, or they would still refer to the source model and dangle once it is gone.
  EXPECT_EQ(copy.subsets[0].mesh, &copy);
}

TEST(XFileReader, MeshesWithoutMaterialsOrNormals)
{
  // Two meshes merged: the first has no material list (one white material), the second a list whose
  // single face index covers all of its faces.
  const std::string text = R"(xof 0303txt 0032
Mesh A { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
Mesh B { 4; 0;0;1;, 1;0;1;, 1;1;1;, 0;1;1;; 2; 3;0,1,2;, 3;0,2,3;;
  MeshMaterialList { 1; 1; 0;; Material { 0;1;0;1;; 2; 0;0;0;; 0;0;0;; } } }
)";
  MeshData mesh;
  const char* reason = "";
  ASSERT_TRUE(Read(text, mesh, &reason)) << reason;
  EXPECT_EQ(mesh.positions.size(), 7u);
  EXPECT_TRUE(mesh.normals.empty());
  EXPECT_TRUE(mesh.uvs.empty());
  // Mesh B's indices are raised by the three vertices of mesh A, so 0, 2, 3 becomes 3, 5, 6.
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 3, 5, 6}));
  // Material numbers are shifted in the same way: B's index 0 becomes 1 after A's default
  // material, and the one stored index is applied to both of B's faces.
  EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 1, 1}));
  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_FLOAT_EQ(mesh.materials[0].diffuse[1], 1.0f);
  EXPECT_TRUE(mesh.materials[0].textureName.empty());
  EXPECT_FLOAT_EQ(mesh.materials[1].diffuse[0], 0.0f);

  // An empty material list counts as none.
  ASSERT_TRUE(Read("xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 0; 0;; } }",
                   mesh, &reason))
      << reason;
  // The mesh still held two materials from the read above, so a count of 1 also shows that a new
  // read starts from an empty result.
  ASSERT_EQ(mesh.materials.size(), 1u);
  EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0}));
}

TEST(XFileReader, SkipsFullTemplatesAndUnknownObjects)
{
  // Templates as exporters write them, with arrays and restrictions; a named material inside one list
  // referenced from the next mesh; unknown objects with strings, references and nested braces.
  const std::string text = R"(xof 0303txt 0032
template Mesh {
 <3D82AB44-62DA-11cf-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 DWORD nFaces;
 array MeshFace faces[nFaces];
 [...]
}
template Frame {
 <3D82AB46-62DA-11cf-AB39-0020AF71E433>
 [FrameTransformMatrix <F6F23F41-7686-11cf-8F52-0040333594A3>, Mesh <3D82AB44-62DA-11cf-AB39-0020AF71E433>]
}
AnimTicksPerSecond { 4800; }
Mesh First { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;; Material Skin { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "skin.bmp"; } } }
  XSkinMeshHeader { 1; 2; 3; }
  DeclData { 1; 2, 0, 3, 0;; 0; }
}
Mesh Second { 3; 0;0;2;, 1;0;2;, 0;1;2;; 1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;; { Skin } }
  Unknown { "text with { and }"; { Skin } Inner { 1; 2; } @ = }
}
)";
  // What has to be skipped is more than balanced braces: the braces inside the quoted string must
  // not count towards nesting, and the stray @ and = in the unknown object must not end the read.
  MeshData mesh;
  const char* reason = "";
  ASSERT_TRUE(Read(text, mesh, &reason)) << reason;
  EXPECT_EQ(mesh.positions.size(), 6u);
  // A reference brings the material into the second mesh's list as its own entry, so Skin appears
  // twice, and the face of the second mesh has attribute 1.
  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_EQ(mesh.materials[1].textureName, "skin.bmp");
  EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 1}));
}

TEST(XFileReader, NestedFramesMultiplyTheirTransforms)
{
  // Outer frame scales by 2, inner frame moves by (0, 3, 0): p' = p x inner x outer.
  const std::string text = R"(xof 0303txt 0032
Frame Outer { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
  Frame Inner { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,3,0,1;; }
    Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;;
      MeshNormals { 1; 1;0;0;; 1; 3;0,0,0;; } } } }
)";
  MeshData mesh;
  const char* reason = "";
  ASSERT_TRUE(Read(text, mesh, &reason)) << reason;
  // Position (1, 0, 0) is first moved to (1, 3, 0) and then doubled to (2, 6, 0). Applying the
  // outer frame first would give y = 3.
  EXPECT_FLOAT_EQ(mesh.positions[0].x, 2.0f);
  EXPECT_FLOAT_EQ(mesh.positions[0].y, 6.0f);
  EXPECT_FLOAT_EQ(mesh.positions[1].y, 8.0f);
  EXPECT_FLOAT_EQ(mesh.normals[0].x, 1.0f); // scaled, then normalised again
}

TEST(XFileReader, RefusesBadFiles)
{
  // These frames are left open, so the depth limit must be reported before the end of the text;
  // otherwise the reason would be the missing brace.
  std::string deep = "xof 0303txt 0032\n";
  for (int i = 0; i < 100; ++i)
    deep += "Frame {";
  // Apart from a few short texts of their own, the cases are the sample with one edit. Under the
  // compressed header, the bytes after the 16-byte header are read as the total size: a newline,
  // two slashes and a space give 0x202F2F0A, about 540 million, hence "too large". The
  // missing-brace case cuts three from an array size that includes the zero, which removes the
  // last brace and its newline.
  struct Case
  {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"not .x", "hello world, this is not it", "not an .x file"},
      {"too short", "xof 0303", "not an .x file"},
      {"unknown format", Replace(kSample, "txt ", "zip "), "unknown .x format"},
      {"text under a binary header", Replace(kSample, "txt ", "bin "), "unknown binary token"},
      {"text under a compressed header", Replace(kSample, "txt ", "tzip"), "compressed .x file too large"},
      {"old version", Replace(kSample, "0303", "0201"), "unsupported .x version"},
      {"float size", Replace(kSample, "0032", "0016"), "unsupported .x float size"},
      {"vertex count beyond the data", Replace(kSample, "  5;\n  0.0;0.0;0.0;,", "  99999;\n  0.0;0.0;0.0;,"),
       "count exceeds data"},
      {"face corner count beyond the data", Replace(kSample, "3;0,1,4;;", "99999;0,1,4;;"), "count exceeds data"},
      {"face index out of range", Replace(kSample, "3;0,1,4;;", "3;0,1,5;;"), "face index out of range"},
      {"two-corner face", Replace(kSample, "3;0,1,4;;", "2;0,1;;"), "face with fewer than three corners"},
      {"missing closing brace", std::string(kSample, sizeof kSample - 3), "missing closing brace"},
      {"extra closing brace", std::string(kSample) + "}\n", "unbalanced '}'"},
      {"unknown material reference", Replace(kSample, "{ Shared }", "{ Nobody }"), "unknown material reference"},
      {"material list incomplete", Replace(kSample, "   2;\n   2;\n   1,", "   3;\n   2;\n   1,"),
       "material list incomplete"},
      {"material index out of range", Replace(kSample, "   1,\n   0;;", "   2,\n   0;;"),
       "material index out of range"},
      {"normal faces do not match", Replace(kSample, "   2;\n   4;0,0,0,0;,", "   1;\n   4;0,0,0,0;,"),
       "normal faces do not match the faces"},
      {"normal face corner count", Replace(kSample, "3;1,1,1;;", "4;1,1,1,1;;"), "normal faces do not match the faces"},
      {"normal index out of range", Replace(kSample, "3;1,1,1;;", "3;1,2,1;;"), "face index out of range"},
      {"texture coordinate count", Replace(kSample, "   5;\n   0.0;0.0;,", "   4;\n   0.0;0.0;,"),
       "texture coordinates do not match the vertices"},
      {"unterminated string", Replace(kSample, "\"0000-B.bmp\"; }", "\"0000-B.bmp; }"), "texture file name expected"},
      {"bad number", Replace(kSample, "10.0;\n", "1.0.0;\n"), "bad number"},
      {"huge number", Replace(kSample, "10.0;\n", "1e99;\n"), "number out of range"},
      {"no mesh", "xof 0303txt 0032\nHeader { 1; 0; 1; }\n", "no mesh in file"},
      {"frames nested too deeply", deep, "frames nested too deeply"},
      {"template without a body", "xof 0303txt 0032\ntemplate Vector", "'{' expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshData mesh;
    const char* reason = nullptr;
    EXPECT_FALSE(Read(c.text, mesh, &reason));
    EXPECT_STREQ(reason, c.reason);
    // Several cases fail after the vertices were parsed, for instance on a material index. The
    // result must be empty even then.
    EXPECT_TRUE(mesh.positions.empty());
  }
}

TEST(XFileReader, EveryPrefixInsideTheFrameIsRefused)
{
  const std::string text = kSample;
  const size_t frame = text.find("Frame Root");
  // The longest prefix tried stops just short of the brace that closes the frame. With that brace
  // present the mesh would be complete and would have to be accepted.
  const size_t end = text.rfind('}');
  for (size_t n = frame; n < end; ++n) {
    MeshData mesh;
    EXPECT_FALSE(Read(text.substr(0, n), mesh)) << n;
  }
}

namespace {

bool ReadBytes(const std::vector<uint8_t>& bytes, MeshData& mesh, const char** reason = nullptr)
{
  return ReadXFile(bytes.data(), bytes.size(), mesh, reason);
}

void ExpectSameMesh(const MeshData& a, const MeshData& b)
{
  // Compares bytes, not values within a tolerance, so the forms must agree to the last bit. The
  // empty check keeps memcmp from being handed the null pointers an empty vector may return.
  auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
  };
  EXPECT_TRUE(same(a.positions, b.positions));
  EXPECT_TRUE(same(a.normals, b.normals));
  EXPECT_TRUE(same(a.uvs, b.uvs));
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(a.attributes, b.attributes);
  // A difference in size has to leave this function here, because the loop below indexes both
  // lists by the size of the first.
  ASSERT_EQ(a.materials.size(), b.materials.size());
  for (size_t i = 0; i < a.materials.size(); ++i) {
    const MeshMaterial& x = a.materials[i];
    const MeshMaterial& y = b.materials[i];
    EXPECT_EQ(std::memcmp(x.diffuse, y.diffuse, sizeof x.diffuse), 0) << i;
    EXPECT_EQ(std::memcmp(x.specular, y.specular, sizeof x.specular), 0) << i;
    EXPECT_EQ(std::memcmp(x.emissive, y.emissive, sizeof x.emissive), 0) << i;
    EXPECT_EQ(x.power, y.power) << i;
    EXPECT_EQ(x.textureName, y.textureName) << i;
  }
}

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text files every form is checked against: the sample and the .x fuzz seeds.
std::vector<std::pair<std::string, std::string>> TextFiles()
{
  std::vector<std::pair<std::string, std::string>> files = {{"sample", kSample}};
  const auto corpus = std::filesystem::path(LR_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "xfile_fuzz";
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    files.emplace_back(entry.path().filename().string(), ReadText(entry.path()));
  return files;
}

// The maker is a plain function pointer, so the lambdas in the table cannot capture anything;
// options are written out inside each of them.
struct Form
{
  const char* what;
  std::vector<uint8_t> (*make)(const std::string& text);
};

// Most binary entries change one encoder option from its default, so a failure points to that
// option. Block sizes such as 97 and 61 are far below the sample's length and force many blocks,
// while 32768 puts a text of the sample's size in one.
const Form kForms[] = {
    {"binary, lists", [](const std::string& t) { return EncodeXBinary(t); }},
    {"binary, doubles", [](const std::string& t) { return EncodeXBinary(t, {.doubles = true}); }},
    {"binary, one number a token", [](const std::string& t) { return EncodeXBinary(t, {.lists = false}); }},
    {"binary, separators kept", [](const std::string& t) { return EncodeXBinary(t, {.keepSeparators = true}); }},
    {"binary, 4-byte string terminator",
     [](const std::string& t) { return EncodeXBinary(t, {.wideTerminator = true}); }},
    {"compressed text, one block", [](const std::string& t) { return CompressX(Bytes(t), 32768); }},
    {"compressed text, small blocks", [](const std::string& t) { return CompressX(Bytes(t), 97); }},
    {"compressed text, size counting the header",
     [](const std::string& t) { return CompressX(Bytes(t), 200, true); }},
    {"compressed binary, small blocks", [](const std::string& t) { return CompressX(EncodeXBinary(t), 61); }},
    {"compressed binary doubles",
     [](const std::string& t) { return CompressX(EncodeXBinary(t, {.doubles = true}), 4096); }},
};

} // namespace

// The direct read of the text is the reference, and each form made from that text must give an
// identical mesh, including doubles narrowed to float.
TEST(XFileForms, EveryFormReadsAsItsTextForm)
{
  for (const auto& [name, text] : TextFiles()) {
    MeshData expected;
    const char* reason = "";
    ASSERT_TRUE(Read(text, expected, &reason)) << name << ": " << reason;
    for (const Form& form : kForms) {
      SCOPED_TRACE(name + ", " + form.what);
      const std::vector<uint8_t> bytes = form.make(text);
      MeshData mesh;
      ASSERT_TRUE(ReadBytes(bytes, mesh, &reason)) << reason;
      ExpectSameMesh(mesh, expected);
    }
  }
}

// Small blocks of the sample refer back into earlier blocks: without their dictionary they would not
// inflate, so the small-block forms above prove that the history is carried from block to block.
TEST(XFileForms, SmallBlocksNeedThePreviousBlockAsDictionary)
{
  const std::vector<uint8_t> file = CompressX(Bytes(kSample), 97);
  // A block starts with two little-endian u16 values, the inflated size and the stored size, and
  // the stored size does not count those four bytes. If the first block stores 50 bytes, the
  // second starts at 20 + 4 + 50 = 74.
  const size_t second = 20 + 4 + (file[22] | file[23] << 8); // header, total, first block
  // The stored size includes the two signature bytes, so they are taken off to get the length of
  // the DEFLATE data.
  const size_t packed = (file[second + 2] | file[second + 3] << 8) - 2u;
  ASSERT_EQ(file[second + 4], 'C');
  bool anyNeedsHistory = false;
  // Starts at the second block, because the first has no history to refer to.
  for (size_t at = second; at + 6 < file.size(); at += 4 + (file[at + 2] | file[at + 3] << 8)) {
    // A fresh stream for each block means that it knows nothing of the earlier output. A block
    // that refers back then cannot reach Z_STREAM_END.
    z_stream z{};
    inflateInit2(&z, -15);
    std::vector<uint8_t> out(file[at] | file[at + 1] << 8);
    z.next_in = const_cast<Bytef*>(file.data() + at + 6);
    z.avail_in = static_cast<uInt>((file[at + 2] | file[at + 3] << 8) - 2);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // One failing block is enough: some blocks may happen to contain no reference to earlier text.
    anyNeedsHistory |= inflate(&z, Z_FINISH) != Z_STREAM_END;
    inflateEnd(&z);
  }
  EXPECT_GT(packed, 0u);
  EXPECT_TRUE(anyNeedsHistory);
}

TEST(XFileForms, RefusesBadBinaryAndCompressedFiles)
{
  const std::vector<uint8_t> binary = EncodeXBinary(kSample);
  const std::vector<uint8_t> compressed = CompressX(Bytes(kSample), 97);
  // The helpers take their bytes by value, so the intact binary and compressed files stay
  // unchanged for the next case.
  auto with = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> patch) {
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<long>(at));
    return bytes;
  };
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  auto append = [](std::vector<uint8_t> bytes, std::vector<uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
  };
  const size_t total = 16; // the compressed form's u32 total size
  const size_t block = 20; // its first block header
  // Tokens start with a little-endian u16 id, so {11} is half a token, and {7, 0, 0, 0, 0, 1} is a
  // list claiming 0x01000000 entries. The appended tokens follow a complete mesh, which shows that
  // trailing damage is refused too. A block size of 96 instead of 97 fails because the data
  // inflates to one byte more than announced. The patch of 0xFF bytes begins with the block type
  // that DEFLATE reserves as invalid.
  struct Case
  {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"unknown token", with(binary, 16, {4, 0}), "unknown binary token"},
      {"token cut short", append(binary, {11}), "binary token cut short"},
      {"name longer than the data", append(binary, {1, 0, 9, 0, 0, 0, 'a'}), "binary name cut short"},
      {"list longer than the data", append(binary, {7, 0, 0, 0, 0, 1}), "binary list longer than the data"},
      {"integer cut short", append(binary, {3, 0, 1}), "binary integer cut short"},
      {"GUID cut short", append(binary, {5, 0, 1, 2, 3}), "binary GUID cut short"},
      {"string without terminator", append(binary, {2, 0, 1, 0, 0, 0, 'a', 10, 0}),
       "binary string without its terminator"},
      {"declared size too large", with(compressed, total, {0xFF, 0xFF, 0xFF, 0x7F}), "compressed .x file too large"},
      {"declared size too small", with(compressed, total, {10, 0, 0, 0}),
       "compressed .x blocks exceed the declared size"},
      {"declared size beyond the blocks", with(compressed, total, {0xFF, 0xFF, 0, 0}),
       "compressed .x body shorter than the declared size"},
      {"no signature", with(compressed, block + 4, {'C', 'J'}), "compressed .x block without its \"CK\" signature"},
      {"block longer than the data", with(compressed, block + 2, {0xFF, 0xFF}),
       "compressed .x block longer than the data"},
      {"block of a bad size", with(compressed, block, {0, 0}), "compressed .x block of a bad size"},
      {"block header cut short", append(compressed, {1, 0, 3}), "compressed .x block cut short"},
      {"no total size", cut(compressed, 18), "compressed .x file cut short"},
      {"damaged DEFLATE data", with(compressed, block + 6, {0xFF, 0xFF, 0xFF}), "compressed .x block does not inflate"},
      {"wrong block size", with(compressed, block, {96, 0}), "compressed .x block does not inflate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshData mesh;
    const char* reason = nullptr;
    EXPECT_FALSE(ReadBytes(c.bytes, mesh, &reason));
    EXPECT_STREQ(reason, c.reason);
    // Holds also for damage at the end of the file, where a whole mesh has already gone by.
    EXPECT_TRUE(mesh.positions.empty());
  }
}

// Cut anywhere, the other forms are refused without reading past their end (the sanitizers watch).
TEST(XFileForms, EveryPrefixIsRefused)
{
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.what);
    const std::vector<uint8_t> bytes = form.make(kSample);
    for (size_t n = 0; n < bytes.size(); ++n) {
      // A separate vector of exactly n bytes puts the end of the allocation at the cut, so a read
      // past it is visible to AddressSanitizer. A pointer into the full file with a smaller size
      // would hide it.
      std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
      MeshData mesh;
      EXPECT_FALSE(ReadBytes(prefix, mesh)) << n;
    }
  }
}

/*
 * Turns an .x file into one flat triangle mesh. ReadXFile checks the header, inflates the body if
 * needed and gives the parser a text or binary token source, so the grammar code is the same for
 * both forms. CXParser descends through the objects, carrying the combined frame matrix down; each
 * Mesh is collected in a RawMesh and then transformed, split, triangulated and appended to the
 * output. The first failure ends the parse, and its reason travels back through the false returns.
 */
#include "mesh/XFileReader.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "mesh/XBinaryTokenizer.h"
#include "mesh/XFileInflate.h"
#include "mesh/XTokenizer.h"

namespace {

// ReadFrame and ReadObject call each other for nested frames, so this bounds the stack: the 64th
// level is read and the 65th fails.
constexpr int kMaxFrameDepth = 64;

using Matrix = float[16];

// Row-vector order: the product applies a first, then b. The result is built in a local array, so
// out may be the same array as a or b.
void Multiply(const float a[16], const float b[16], float out[16])
{
  float r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
  std::memcpy(out, r, sizeof r);
}

// Compares without regard to ASCII case, so "frame" matches "Frame".
bool SameName(std::string_view a, const char* b)
{
  size_t n = std::strlen(b);
  if (a.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

// One mesh as stored, before splitting. Faces are still polygons, and normalFaces gives a normal
// index for each corner of the face at the same position in faces.
struct RawMesh
{
  std::vector<Float3> positions;
  std::vector<std::vector<uint32_t>> faces;
  std::vector<Float3> normals;
  std::vector<std::vector<uint32_t>> normalFaces;
  bool hasNormals = false;
  std::vector<Float2> uvs;
  bool hasUvs = false;
  std::vector<uint32_t> faceMaterials;
  std::vector<MeshMaterial> materials;
  bool hasMaterialList = false;
};

// Recursive descent over the tokens. The readers for whole objects start just after the opening
// brace and consume the closing one; ReadFrame differs in opening its object itself. A new reader
// must keep this balance, or its caller takes the wrong brace as its own end.
class CXParser
{
public:
  CXParser(CXTokenSource& tokens, MeshData& out) : tok_(tokens), out_(out) {}

  bool Run();
  const char* reason = "bad .x file";

private:
  // A malformed binary token ends the source; its reason says more than what the parser missed.
  bool Fail(const char* text)
  {
    reason = tok_.Failure() ? tok_.Failure() : text;
    return false;
  }
  // Separators between and after values are not significant for the objects read here.
  XToken NextSkippingSeparators()
  {
    XToken t;
    do
      t = tok_.Next();
    while (t == XToken::Comma || t == XToken::Semicolon);
    return t;
  }
  XToken PeekSkippingSeparators()
  {
    XToken t;
    while ((t = tok_.Peek()) == XToken::Comma || t == XToken::Semicolon)
      tok_.Next();
    return t;
  }
  bool ReadUint(uint32_t& v);
  bool ReadFloat(float& v);
  // A count of items each needing at least `minBytes` characters: refused when the rest cannot hold them.
  bool ReadCount(uint32_t& count, size_t minBytes);
  bool OpenObject();              // [name] { [guid]
  bool SkipRest();                // to the brace that closes the current object
  bool SkipTemplate();
  bool ReadObject(std::string_view type, const float* world, int depth);
  bool ReadFrame(const float* parent, int depth);
  bool ReadMatrix(float m[16]);
  bool ReadMesh(const float* world);
  bool ReadFaces(std::vector<std::vector<uint32_t>>& faces, uint32_t limit);
  bool ReadNormals(RawMesh& m);
  bool ReadTextureCoords(RawMesh& m);
  bool ReadMaterialList(RawMesh& m);
  bool ReadMaterial(MeshMaterial& mat);
  bool ReadColour(float* c, int count);
  bool AddMesh(RawMesh& m, const float* world);

  CXTokenSource& tok_;
  MeshData& out_;
  // Name of the object opened last. Opening a nested object overwrites it, so a caller that needs
  // it must copy it before reading the contents.
  std::string lastName_;
  // Materials by name, matched with case. A later material of the same name replaces the earlier
  // one for the references that follow.
  std::map<std::string, MeshMaterial> namedMaterials_;
};

bool CXParser::ReadUint(uint32_t& v)
{
  XToken t = NextSkippingSeparators();
  if (t != XToken::Integer)
    return Fail("integer expected");
  if (tok_.IntegerValue(v) != XNumber::Ok)
    return Fail("bad integer");
  return true;
}

bool CXParser::ReadFloat(float& v)
{
  XToken t = NextSkippingSeparators();
  if (t != XToken::Integer && t != XToken::Float)
    return Fail("number expected");
  const XNumber r = tok_.FloatValue(v);
  if (r == XNumber::OutOfRange)
    return Fail("number out of range");
  if (r != XNumber::Ok)
    return Fail("bad number");
  return true;
}

bool CXParser::ReadCount(uint32_t& count, size_t minBytes)
{
  if (!ReadUint(count))
    return false;
  // The cast keeps the product in 64 bits: a count of 0x80000000 with 6 bytes each would wrap to 0
  // in 32 bits and pass. Callers resize their arrays by the count, so this test has to come first.
  if (static_cast<uint64_t>(count) * minBytes > tok_.Remaining())
    return Fail("count exceeds data");
  return true;
}

bool CXParser::OpenObject()
{
  lastName_.clear();
  XToken t = tok_.Next();
  if (t == XToken::Name || t == XToken::Integer) { // optional object name
    lastName_ = std::string(tok_.Text());
    t = tok_.Next();
  }
  if (t != XToken::OpenBrace)
    return Fail("'{' expected");
  if (tok_.Peek() == XToken::Guid)
    tok_.Next();
  return true;
}

bool CXParser::SkipRest()
{
  // Starts at 1 because the caller has already consumed the opening brace. A failed binary source
  // gives End after its one Error token, so the loop still stops.
  int depth = 1;
  while (depth > 0) {
    XToken t = tok_.Next();
    if (t == XToken::End)
      return Fail("missing closing brace");
    // Inside what is skipped only the braces matter; other characters (template restrictions "[...]",
    // array bounds) are passed over one by one.
    if (t == XToken::OpenBrace)
      ++depth;
    else if (t == XToken::CloseBrace)
      --depth;
  }
  return true;
}

bool CXParser::SkipTemplate()
{
  if (tok_.Next() != XToken::Name)
    return Fail("template name expected");
  if (tok_.Next() != XToken::OpenBrace)
    return Fail("'{' expected");
  return SkipRest();
}

bool CXParser::Run()
{
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (;;) {
    XToken t = NextSkippingSeparators();
    if (t == XToken::End)
      break;
    if (t != XToken::Name)
      return Fail(t == XToken::CloseBrace ? "unbalanced '}'" : "data object expected");
    // Copied because the text belongs to the current token, and the calls below read further
    // tokens before or while the type is used.
    std::string type(tok_.Text());
    if (type == "template") {
      if (!SkipTemplate())
        return false;
      continue;
    }
    if (!ReadObject(type, identity, 0))
      return false;
  }
  if (out_.positions.empty())
    return Fail("no mesh in file");
  return true;
}

// A Frame is passed on before OpenObject because ReadFrame opens the object itself. Types not
// handled here are skipped whole, with whatever they contain.
bool CXParser::ReadObject(std::string_view type, const float* world, int depth)
{
  if (SameName(type, "Frame"))
    return ReadFrame(world, depth + 1);
  if (!OpenObject())
    return false;
  if (SameName(type, "Mesh"))
    return ReadMesh(world);
  if (SameName(type, "Material")) {
    // Taken before ReadMaterial, which opens nested objects such as TextureFilename and so changes
    // lastName_.
    std::string name = lastName_;
    MeshMaterial mat;
    if (!ReadMaterial(mat))
      return false;
    if (!name.empty())
      namedMaterials_[name] = mat;
    return true;
  }
  return SkipRest();
}

bool CXParser::ReadFrame(const float* parent, int depth)
{
  if (depth > kMaxFrameDepth)
    return Fail("frames nested too deeply");
  if (!OpenObject())
    return false;
  float local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float world[16];
  std::memcpy(world, parent, sizeof world);
  for (;;) {
    XToken t = NextSkippingSeparators();
    if (t == XToken::CloseBrace)
      return true;
    if (t == XToken::End)
      return Fail("missing closing brace");
    if (t == XToken::OpenBrace) { // a reference to another object: not followed
      if (!SkipRest())
        return false;
      continue;
    }
    if (t != XToken::Name)
      return Fail("data object expected");
    std::string type(tok_.Text());
    // The product starts from parent, not from the current world, so a second matrix in the frame
    // replaces the first. With a local shift of 5 along x and a parent shift of 10, the contents
    // land at 15. Objects that come before the matrix are placed with the parent's transform
    // alone.
    if (SameName(type, "FrameTransformMatrix")) {
      if (!OpenObject() || !ReadMatrix(local))
        return false;
      // The transform applies to everything the frame holds, so it is read before its contents.
      Multiply(local, parent, world);
      continue;
    }
    if (!ReadObject(type, world, depth))
      return false;
  }
}

bool CXParser::ReadMatrix(float m[16])
{
  for (int i = 0; i < 16; ++i)
    if (!ReadFloat(m[i]))
      return false;
  if (NextSkippingSeparators() != XToken::CloseBrace)
    return Fail("'}' expected after matrix");
  return true;
}

// Reads polygons for both positions and normals; limit is the size of the array they index.
// AddMesh indexes without further checks, so the range test here is what keeps it inside the
// arrays. Three corners at least means every face yields a triangle.
bool CXParser::ReadFaces(std::vector<std::vector<uint32_t>>& faces, uint32_t limit)
{
  uint32_t count;
  if (!ReadCount(count, 4))
    return false;
  faces.resize(count);
  for (auto& face : faces) {
    uint32_t n;
    if (!ReadCount(n, 2))
      return false;
    if (n < 3)
      return Fail("face with fewer than three corners");
    face.resize(n);
    for (uint32_t& i : face) {
      if (!ReadUint(i))
        return false;
      if (i >= limit)
        return Fail("face index out of range");
    }
  }
  return true;
}

bool CXParser::ReadMesh(const float* world)
{
  RawMesh m;
  uint32_t count;
  if (!ReadCount(count, 6))
    return false;
  if (count > kMaxMeshVertices)
    return Fail("too many vertices");
  m.positions.resize(count);
  for (Float3& p : m.positions)
    if (!ReadFloat(p.x) || !ReadFloat(p.y) || !ReadFloat(p.z))
      return false;
  if (!ReadFaces(m.faces, count))
    return false;
  // The optional parts can come in any order, so they are only gathered here, and AddMesh runs
  // once the closing brace is reached. The faces have been read by now, which ReadNormals needs
  // for its comparison.
  for (;;) {
    XToken t = NextSkippingSeparators();
    if (t == XToken::CloseBrace)
      break;
    if (t == XToken::End)
      return Fail("missing closing brace");
    if (t == XToken::OpenBrace) {
      if (!SkipRest())
        return false;
      continue;
    }
    if (t != XToken::Name)
      return Fail("data object expected");
    std::string type(tok_.Text());
    if (!OpenObject())
      return false;
    bool ok;
    if (SameName(type, "MeshNormals"))
      ok = ReadNormals(m);
    else if (SameName(type, "MeshTextureCoords"))
      ok = ReadTextureCoords(m);
    else if (SameName(type, "MeshMaterialList"))
      ok = ReadMaterialList(m);
    else
      ok = SkipRest();
    if (!ok)
      return false;
  }
  return AddMesh(m, world);
}

bool CXParser::ReadNormals(RawMesh& m)
{
  uint32_t count;
  if (!ReadCount(count, 6))
    return false;
  m.normals.resize(count);
  for (Float3& n : m.normals)
    if (!ReadFloat(n.x) || !ReadFloat(n.y) || !ReadFloat(n.z))
      return false;
  if (!ReadFaces(m.normalFaces, count))
    return false;
  // Face count and corner counts must both agree, since AddMesh looks up normalFaces[f][k] with
  // the indices of faces[f][k].
  if (m.normalFaces.size() != m.faces.size())
    return Fail("normal faces do not match the faces");
  for (size_t i = 0; i < m.faces.size(); ++i)
    if (m.normalFaces[i].size() != m.faces[i].size())
      return Fail("normal faces do not match the faces");
  m.hasNormals = true;
  if (NextSkippingSeparators() != XToken::CloseBrace)
    return Fail("'}' expected after MeshNormals");
  return true;
}

bool CXParser::ReadTextureCoords(RawMesh& m)
{
  uint32_t count;
  if (!ReadCount(count, 4))
    return false;
  // Coordinates go with positions, not corners, so one set per vertex is required.
  if (count != m.positions.size())
    return Fail("texture coordinates do not match the vertices");
  m.uvs.resize(count);
  for (Float2& uv : m.uvs)
    if (!ReadFloat(uv.u) || !ReadFloat(uv.v))
      return false;
  m.hasUvs = true;
  if (NextSkippingSeparators() != XToken::CloseBrace)
    return Fail("'}' expected after MeshTextureCoords");
  return true;
}

bool CXParser::ReadColour(float* c, int count)
{
  for (int i = 0; i < count; ++i)
    if (!ReadFloat(c[i]))
      return false;
  return true;
}

bool CXParser::ReadMaterial(MeshMaterial& mat)
{
  // Eleven numbers in fixed order: diffuse r, g, b, a, the power, then three each for specular and
  // emissive. The colours with three keep their fourth value from the MeshMaterial default.
  if (!ReadColour(mat.diffuse, 4) || !ReadFloat(mat.power) || !ReadColour(mat.specular, 3) ||
      !ReadColour(mat.emissive, 3))
    return false;
  for (;;) {
    XToken t = NextSkippingSeparators();
    if (t == XToken::CloseBrace)
      return true;
    if (t == XToken::End)
      return Fail("missing closing brace");
    if (t == XToken::OpenBrace) {
      if (!SkipRest())
        return false;
      continue;
    }
    if (t != XToken::Name)
      return Fail("data object expected");
    std::string type(tok_.Text());
    if (!OpenObject())
      return false;
    if (SameName(type, "TextureFilename")) {
      if (NextSkippingSeparators() != XToken::String)
        return Fail("texture file name expected");
      mat.textureName = std::string(tok_.Text());
      if (NextSkippingSeparators() != XToken::CloseBrace)
        return Fail("'}' expected after TextureFilename");
    } else if (!SkipRest()) {
      return false;
    }
  }
}

bool CXParser::ReadMaterialList(RawMesh& m)
{
  uint32_t materialCount, indexCount;
  // The second count is the number of per-face indices. It need not equal the number of faces;
  // AddMesh covers the difference.
  if (!ReadCount(materialCount, 2) || !ReadCount(indexCount, 2))
    return false;
  m.faceMaterials.resize(indexCount);
  for (uint32_t& i : m.faceMaterials) {
    if (!ReadUint(i))
      return false;
    if (i >= materialCount)
      return Fail("material index out of range");
  }
  for (;;) {
    XToken t = NextSkippingSeparators();
    if (t == XToken::CloseBrace)
      break;
    if (t == XToken::End)
      return Fail("missing closing brace");
    if (t == XToken::OpenBrace) { // { MaterialName } refers to a material declared at the top level
      if (tok_.Next() != XToken::Name)
        return Fail("material reference expected");
      // The material must have been read already, as the lookup has only what came earlier in the
      // file. The list takes a copy, so a later redefinition of the name does not alter this mesh.
      auto found = namedMaterials_.find(std::string(tok_.Text()));
      if (found == namedMaterials_.end())
        return Fail("unknown material reference");
      m.materials.push_back(found->second);
      if (tok_.Peek() == XToken::Guid)
        tok_.Next();
      if (tok_.Next() != XToken::CloseBrace)
        return Fail("'}' expected after material reference");
      continue;
    }
    if (t != XToken::Name)
      return Fail("data object expected");
    std::string type(tok_.Text());
    if (!OpenObject())
      return false;
    if (SameName(type, "Material")) {
      std::string name = lastName_;
      MeshMaterial mat;
      if (!ReadMaterial(mat))
        return false;
      if (!name.empty()) // a named material inside a list may be referenced by later meshes
        namedMaterials_[name] = mat;
      m.materials.push_back(mat);
    } else if (!SkipRest()) {
      return false;
    }
  }
  // The indices were checked against the declared count, so the list must reach exactly that size
  // for them to be valid in it.
  if (m.materials.size() != materialCount)
    return Fail("material list incomplete");
  m.hasMaterialList = true;
  return true;
}

// Appends one mesh to the output. Indices are shifted by the vertices already there and attributes
// by the materials already there, so several meshes share one set of arrays. A failure can leave
// indices without their vertices; ReadXFile then clears the whole mesh.
bool CXParser::AddMesh(RawMesh& m, const float* w)
{
  const uint32_t base = static_cast<uint32_t>(out_.positions.size());
  const uint32_t materialBase = static_cast<uint32_t>(out_.materials.size());
  // Normal transform: inverse transpose of the upper 3x3 (row vectors), or the matrix itself if singular.
  float n[9] = {w[0], w[1], w[2], w[4], w[5], w[6], w[8], w[9], w[10]};
  {
    const float a = w[0], b = w[1], c = w[2], d = w[4], e = w[5], f = w[6], g = w[8], h = w[9], i = w[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) > 1e-12f) {
      // inverse transpose = cofactor matrix / det
      const float cof[9] = {e * i - f * h, -(d * i - f * g), d * h - e * g, -(b * i - c * h), a * i - c * g,
                            -(a * h - b * g), b * f - c * e, -(a * f - c * d), a * e - b * d};
      // Example: a scale of 2 along x has det 2 and cofactors 1, 2, 2 on the diagonal, giving 0.5,
      // 1, 1. The normal (1, 1, 0) becomes (0.5, 1, 0) before normalising and stays perpendicular
      // to the stretched surface.
      for (int k = 0; k < 9; ++k)
        n[k] = cof[k] / det;
    }
  }
  auto transformPoint = [w](const Float3& p) {
    return Float3{p.x * w[0] + p.y * w[4] + p.z * w[8] + w[12], p.x * w[1] + p.y * w[5] + p.z * w[9] + w[13],
                  p.x * w[2] + p.y * w[6] + p.z * w[10] + w[14]};
  };
  auto transformNormal = [&n](const Float3& v) {
    Float3 r{v.x * n[0] + v.y * n[3] + v.z * n[6], v.x * n[1] + v.y * n[4] + v.z * n[7],
             v.x * n[2] + v.y * n[5] + v.z * n[8]};
    float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // A zero normal stays zero instead of being divided by 0. Positions that no face uses have
    // such normals.
    if (len > 0) {
      r.x /= len;
      r.y /= len;
      r.z /= len;
    }
    return r;
  };

  // Vertices: one per position, plus a copy for every further normal a position is used with.
  std::vector<Float3> positions = m.positions;
  std::vector<Float2> uvs = m.hasUvs ? m.uvs : std::vector<Float2>(m.positions.size(), Float2{0, 0});
  std::vector<Float3> normals(m.positions.size(), Float3{0, 0, 0});
  // The normal index each original vertex was first used with; UINT32_MAX means not used yet.
  std::vector<uint32_t> normalOf(m.positions.size(), UINT32_MAX);
  std::unordered_map<uint64_t, uint32_t> copies;
  std::vector<uint32_t> corners;
  const bool hadNormals = !out_.normals.empty() || m.hasNormals;
  const bool hadUvs = !out_.uvs.empty() || m.hasUvs;
  // Earlier meshes without normals get zero ones here, and uvs are treated alike below, so that
  // entry i of each filled array belongs to vertex i. In the opposite case, this mesh appends
  // zeros of its own.
  if (hadNormals && out_.normals.size() < out_.positions.size())
    out_.normals.resize(out_.positions.size(), Float3{0, 0, 0});
  if (hadUvs && out_.uvs.size() < out_.positions.size())
    out_.uvs.resize(out_.positions.size(), Float2{0, 0});

  for (size_t f = 0; f < m.faces.size(); ++f) {
    const auto& face = m.faces[f];
    corners.clear();
    for (size_t k = 0; k < face.size(); ++k) {
      uint32_t v = face[k];
      if (m.hasNormals) {
        uint32_t ni = m.normalFaces[f][k];
        // The first normal seen stays with the original vertex, and each different one gets a
        // single copy shared by later corners. A cube with 8 positions and 6 face normals uses
        // every position with 3 normals, so it adds 2 copies each and ends with 24 vertices.
        if (normalOf[v] == UINT32_MAX) {
          normalOf[v] = ni;
          normals[v] = m.normals[ni];
        } else if (normalOf[v] != ni) {
          // Vertex in the high half, normal in the low half: vertex 2 with normal 5 gives
          // 0x200000005, so no two pairs share a key.
          uint64_t key = static_cast<uint64_t>(v) << 32 | ni;
          auto it = copies.find(key);
          if (it == copies.end()) {
            if (positions.size() + base >= kMaxMeshVertices)
              return Fail("too many vertices");
            uint32_t copy = static_cast<uint32_t>(positions.size());
            positions.push_back(positions[v]);
            uvs.push_back(uvs[v]);
            normals.push_back(m.normals[ni]);
            it = copies.emplace(key, copy).first;
          }
          v = it->second;
        }
      }
      corners.push_back(v + base);
    }
    uint32_t material = 0;
    // Faces beyond the index list take its last entry: indices {0, 2} over three faces give 0, 2,
    // 2, and a single index serves the whole mesh.
    if (m.hasMaterialList && !m.faceMaterials.empty())
      material = m.faceMaterials[f < m.faceMaterials.size() ? f : m.faceMaterials.size() - 1];
    // Splits the polygon as a fan around its first corner: a quad gives (0, 1, 2) and (0, 2, 3), n
    // corners give n - 2 triangles. One attribute goes with every three indices.
    for (size_t k = 1; k + 1 < corners.size(); ++k) {
      out_.indices.push_back(corners[0]);
      out_.indices.push_back(corners[k]);
      out_.indices.push_back(corners[k + 1]);
      out_.attributes.push_back(materialBase + material);
    }
  }
  // The test in the loop runs only when a copy is made; this one also covers meshes that needed
  // none, counted together with the earlier meshes.
  if (base + positions.size() > kMaxMeshVertices)
    return Fail("too many vertices");
  for (const Float3& p : positions)
    out_.positions.push_back(transformPoint(p));
  if (hadNormals)
    for (const Float3& v : normals)
      out_.normals.push_back(transformNormal(v));
  if (hadUvs)
    out_.uvs.insert(out_.uvs.end(), uvs.begin(), uvs.end());
  // A mesh without materials (no list, or an empty one) still needs one for its faces' attribute.
  if (!m.materials.empty())
    out_.materials.insert(out_.materials.end(), m.materials.begin(), m.materials.end());
  else
    out_.materials.push_back(MeshMaterial{});
  return true;
}

} // namespace

bool ReadXFile(const uint8_t* data, size_t size, MeshData& mesh, const char** reason)
{
  mesh = MeshData{};
  auto fail = [reason](const char* text) {
    if (reason)
      *reason = text;
    return false;
  };
  // "xof " major minor format float size: "xof 0303txt 0032".
  if (size < kXHeaderSize || std::memcmp(data, "xof ", 4) != 0)
    return fail("not an .x file");
  const char* h = reinterpret_cast<const char*>(data);
  if (std::memcmp(h + 4, "0302", 4) != 0 && std::memcmp(h + 4, "0303", 4) != 0)
    return fail("unsupported .x version");
  // The header is 16 bytes of text: the version at 4, the format at 8 and the float size at 12.
  const bool text = std::memcmp(h + 8, "txt ", 4) == 0 || std::memcmp(h + 8, "tzip", 4) == 0;
  const bool binary = std::memcmp(h + 8, "bin ", 4) == 0 || std::memcmp(h + 8, "bzip", 4) == 0;
  if (!text && !binary)
    return fail("unknown .x format");
  const bool doubles = std::memcmp(h + 12, "0064", 4) == 0;
  if (!doubles && std::memcmp(h + 12, "0032", 4) != 0)
    return fail("unsupported .x float size");
  const uint8_t* begin = data + kXHeaderSize;
  const uint8_t* end = data + size;
  // Declared out here because the token source points into this buffer, so it has to live until
  // the parser has finished.
  std::vector<uint8_t> inflated;
  // The second letter of the format decides: 'z' in both compressed forms, 'x' in "txt " and 'i'
  // in "bin ".
  if (h[9] == 'z') { // "tzip", "bzip"
    const char* why = nullptr;
    if (!InflateXFileBody(begin, size - kXHeaderSize, inflated, &why))
      return fail(why);
    begin = inflated.data();
    end = begin + inflated.size();
  }
  // Both sources are built over the same bytes, but the parser reads through just one of them. The
  // float size matters only to the binary one.
  CXTokenizer textTokens(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(end));
  CXBinaryTokenizer binaryTokens(begin, end, doubles);
  CXParser parser(text ? static_cast<CXTokenSource&>(textTokens) : binaryTokens, mesh);
  if (!parser.Run()) {
    // Drops the meshes added before the failure, so the caller gets an empty mesh, not a partial
    // one.
    mesh = MeshData{};
    return fail(parser.reason);
  }
  return true;
}

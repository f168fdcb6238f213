/*
 * Reads the first top-level Mesh of a text .x file and ignores whatever follows it. CTokenizer
 * cuts the text into tokens, CParser adds checked reads on top, and the Read functions combine
 * these into vectors, faces and materials. ReadXFile reads positions and faces first, because the
 * nested normals, texture coordinates and material list are checked against them or indexed
 * through them. Tokens are views into the caller's text, so it must stay alive during the parse.
 * On failure the mesh may be left partly filled.
 */
#include "content/fish/XFileReader.h"

#include <cstdlib>
#include <limits>

namespace {

// Bad covers an unclosed string and any character that starts no other token; the parser treats it
// as an error wherever it meets one.
enum class TokenKind { End, Word, Number, String, Open, Close, Bad };

// A default token is End, which Next returns once the text is used up. For a String, text excludes
// the quotes.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
};

// Splits the text into words, numbers, strings and braces; "," and ";" only separate values.
class CTokenizer {
 public:
  explicit CTokenizer(std::string_view text) : m_text(text) {}

  // Since separators are skipped like blanks, "1.0;2.0;;" gives just two numbers, and the parser
  // relies on counts rather than punctuation to know where a list stops.
  Token Next() {
    SkipSpace();
    Token token;
    if (m_pos >= m_text.size()) return token;
    const size_t start = m_pos;
    const char c = m_text[m_pos];
    if (c == '{' || c == '}') {
      ++m_pos;
      token.kind = c == '{' ? TokenKind::Open : TokenKind::Close;
    } else if (c == '"') {
      const size_t close = m_text.find('"', m_pos + 1);
      if (close == std::string_view::npos) {
        token.kind = TokenKind::Bad;
        m_pos = m_text.size();
        return token;
      }
      token.kind = TokenKind::String;
      token.text = m_text.substr(m_pos + 1, close - m_pos - 1);
      m_pos = close + 1;
      return token;
    } else if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
      while (m_pos < m_text.size() && IsNumberChar(m_text[m_pos])) ++m_pos;
      token.kind = TokenKind::Number;
    } else if (IsWordChar(c)) {
      while (m_pos < m_text.size() && (IsWordChar(m_text[m_pos]) || m_text[m_pos] == '-')) ++m_pos;
      token.kind = TokenKind::Word;
    } else if (c == '<') {
      // A template's identifier: skipped as one word.
      const size_t close = m_text.find('>', m_pos);
      m_pos = close == std::string_view::npos ? m_text.size() : close + 1;
      token.kind = TokenKind::Word;
    } else {
      // Stepping over the unknown character keeps every call moving forward, so a loop over tokens
      // cannot stall here.
      token.kind = TokenKind::Bad;
      ++m_pos;
    }
    token.text = m_text.substr(start, m_pos - start);
    return token;
  }

  // Scans the token and puts the position back, so the following Next returns the same one.
  // Callers use it to tell a closing brace from another nested object.
  Token Peek() {
    const size_t saved = m_pos;
    Token token = Next();
    m_pos = saved;
    return token;
  }

 private:
  // Deliberately loose: "1-2" is taken as one token here and rejected later, when Number finds
  // that strtod stopped after the "1".
  static bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
  }
  // Digits count as word characters, but a token that begins with a digit is a number because Next
  // tests for numbers first.
  static bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  void SkipSpace() {
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';') {
        ++m_pos;
      } else if (c == '#' || (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/')) {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
      } else {
        break;
      }
    }
  }

  std::string_view m_text;
  size_t m_pos = 0;
};

// Failing reads return false and leave their reason in the caller's error string, so parsing code
// can chain reads with || and return at once.
class CParser {
 public:
  CParser(std::string_view text, std::string& error) : m_tokens(text), m_error(error) {}

  bool Number(double& value) {
    const Token token = m_tokens.Next();
    if (token.kind != TokenKind::Number) return Fail("a number was expected");
    // The view is not null-terminated, which strtod needs, so the token is copied first.
    const std::string copy(token.text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return Fail("malformed number");
    return true;
  }

  bool Float(float& value) {
    double d = 0;
    if (!Number(d)) return false;
    // The bound lies below the largest float, so the cast stays finite; "1e999", which strtod
    // turns into infinity, is refused here.
    if (!(d > -1e30 && d < 1e30)) return Fail("number out of range");
    value = static_cast<float>(d);
    return true;
  }

  // A count or index: a whole number no larger than `limit`.
  bool Count(uint32_t& value, uint32_t limit) {
    double d = 0;
    if (!Number(d)) return false;
    // The range tests come first because converting a double that does not fit into uint32_t is
    // undefined. The round trip then rejects fractions: 2.5 becomes 2 and differs, while 2.0
    // passes.
    if (d < 0 || d > limit || d != static_cast<double>(static_cast<uint32_t>(d)))
      return Fail("count or index out of range");
    value = static_cast<uint32_t>(d);
    return true;
  }

  bool Expect(TokenKind kind, const char* what) {
    if (m_tokens.Next().kind != kind) return Fail(what);
    return true;
  }

  // Skips the rest of an object whose "{" was already read.
  bool SkipObject() {
    // Starts at 1 for the brace already read. Braces inside quotes do not disturb the depth, as a
    // string arrives as a single token.
    int depth = 1;
    while (depth > 0) {
      const Token token = m_tokens.Next();
      if (token.kind == TokenKind::End || token.kind == TokenKind::Bad) return Fail("unterminated object");
      if (token.kind == TokenKind::Open) ++depth;
      if (token.kind == TokenKind::Close) --depth;
    }
    return true;
  }

  // Reads "Name [identifier] {" of a nested object; returns its type word.
  bool ObjectHeader(std::string_view& type) {
    const Token word = m_tokens.Next();
    if (word.kind != TokenKind::Word) return Fail("an object was expected");
    type = word.text;
    // The identifier is optional, so both "Mesh {" and "Mesh body {" are accepted; its text is
    // dropped.
    Token token = m_tokens.Next();
    if (token.kind == TokenKind::Word) token = m_tokens.Next();
    if (token.kind != TokenKind::Open) return Fail("\"{\" was expected");
    return true;
  }

  // Keeps the first reason, which is nearest the cause, and returns false so that callers can
  // write "return Fail(...)". This works because ReadXFile clears the string before parsing.
  bool Fail(const char* why) {
    if (m_error.empty()) m_error = why;
    return false;
  }

  CTokenizer m_tokens;
  std::string& m_error;
};

// Upper limit for counts taken from the file, checked before any array is resized, so a damaged
// count fails instead of demanding a huge allocation.
constexpr uint32_t kMaxElements = 1u << 22;

bool ReadVectors(CParser& p, std::vector<XVector3>& out, uint32_t& count) {
  if (!p.Count(count, kMaxElements)) return false;
  out.resize(count);
  for (auto& v : out)
    if (!p.Float(v.x) || !p.Float(v.y) || !p.Float(v.z)) return false;
  return true;
}

// Faces as triangles; `polygonOfTriangle` gets the source polygon of each triangle.
bool ReadFaces(CParser& p, uint32_t vertexCount, std::vector<std::array<uint32_t, 3>>& out,
               std::vector<uint32_t>* polygonOfTriangle, uint32_t& polygonCount) {
  if (!p.Count(polygonCount, kMaxElements)) return false;
  out.clear();
  for (uint32_t f = 0; f < polygonCount; ++f) {
    uint32_t corners = 0;
    if (!p.Count(corners, 64)) return false;
    if (corners < 3) return p.Fail("face with fewer than three corners");
    uint32_t first = 0, previous = 0;
    for (uint32_t c = 0; c < corners; ++c) {
      uint32_t index = 0;
      // No limit is set here so that an index beyond the vertices gets the more precise message
      // below.
      if (!p.Count(index, std::numeric_limits<uint32_t>::max())) return false;
      if (index >= vertexCount) return p.Fail("face refers to a vertex that does not exist");
      if (c == 0) first = index;
      // Splits the polygon into a fan around its first corner: 4 5 6 7 gives (4, 5, 6) and (4, 6,
      // 7). Each triangle records its polygon, as materials are listed per polygon.
      if (c >= 2) {
        out.push_back({first, previous, index});
        if (polygonOfTriangle) polygonOfTriangle->push_back(f);
      }
      previous = index;
    }
  }
  return true;
}

// Expects the opening brace to be consumed already and reads through the matching closing one. The
// fixed numbers must come in this order; nested objects other than a texture name are skipped.
bool ReadMaterial(CParser& p, XMaterial& m) {
  for (float& f : m.diffuse)
    if (!p.Float(f)) return false;
  if (!p.Float(m.power)) return false;
  for (float& f : m.specular)
    if (!p.Float(f)) return false;
  for (float& f : m.emissive)
    if (!p.Float(f)) return false;
  while (true) {
    const Token next = p.m_tokens.Peek();
    if (next.kind == TokenKind::Close) {
      p.m_tokens.Next();
      return true;
    }
    std::string_view type;
    if (!p.ObjectHeader(type)) return false;
    if (type == "TextureFilename" || type == "TextureFileName") {
      const Token name = p.m_tokens.Next();
      if (name.kind != TokenKind::String) return p.Fail("texture file name expected");
      m.textureFile = std::string(name.text);
      if (!p.Expect(TokenKind::Close, "\"}\" expected after the texture file name")) return false;
    } else if (!p.SkipObject()) {
      return false;
    }
  }
}

}  // namespace

bool ReadXFile(std::string_view text, XMeshData& mesh, std::string& error) {
  error.clear();
  mesh = XMeshData();
  // The header takes 16 characters, as in "xof 0303txt 0032": the signature at 0 and the format at
  // 8. The version and float size are not checked.
  if (text.size() < 16 || text.substr(0, 4) != "xof " || text.substr(8, 3) != "txt") {
    error = "not a text .x file";
    return false;
  }
  CParser p(text.substr(16), error);
  std::vector<uint32_t> polygonOfTriangle;
  uint32_t polygonCount = 0;
  bool haveMesh = false;
  while (!haveMesh) {
    const Token token = p.m_tokens.Next();
    if (token.kind == TokenKind::End) return p.Fail("no Mesh in the file");
    if (token.kind != TokenKind::Word) return p.Fail("unexpected text at the top level");
    if (token.text == "template") {
      p.m_tokens.Next();
      if (!p.Expect(TokenKind::Open, "\"{\" expected after a template name") || !p.SkipObject()) return false;
      continue;
    }
    Token open = p.m_tokens.Next();
    if (open.kind == TokenKind::Word) open = p.m_tokens.Next();
    if (open.kind != TokenKind::Open) return p.Fail("\"{\" was expected");
    if (token.text != "Mesh") {
      if (!p.SkipObject()) return false;  // frames and other objects: meshes inside them are not looked for
      continue;
    }
    haveMesh = true;
  }

  uint32_t vertexCount = 0;
  if (!ReadVectors(p, mesh.positions, vertexCount)) return false;
  if (!ReadFaces(p, vertexCount, mesh.faces, &polygonOfTriangle, polygonCount)) return false;
  // Sized up front so that both arrays match the positions even when the file has no normals or
  // texture coordinates; such vertices keep the default values.
  mesh.normals.assign(vertexCount, XVector3{});
  mesh.uvs.assign(vertexCount, XVector2{});
  std::vector<uint32_t> polygonMaterial;

  while (true) {
    const Token next = p.m_tokens.Peek();
    if (next.kind == TokenKind::Close) {
      p.m_tokens.Next();
      break;
    }
    std::string_view type;
    if (!p.ObjectHeader(type)) return false;
    if (type == "MeshNormals") {
      std::vector<XVector3> normals;
      uint32_t normalCount = 0;
      if (!ReadVectors(p, normals, normalCount)) return false;
      std::vector<std::array<uint32_t, 3>> normalFaces;
      uint32_t normalPolygons = 0;
      if (!ReadFaces(p, normalCount, normalFaces, nullptr, normalPolygons)) return false;
      // Equal triangle counts are what make f a valid index into both lists below. If corners
      // sharing a position carry different normals, the last one read wins.
      if (normalFaces.size() != mesh.faces.size()) return p.Fail("normal faces differ from the mesh faces");
      // Per-corner normals are folded back onto the positions (the writer keeps them identical).
      for (size_t f = 0; f < normalFaces.size(); ++f)
        for (int c = 0; c < 3; ++c) mesh.normals[mesh.faces[f][c]] = normals[normalFaces[f][c]];
      if (!p.Expect(TokenKind::Close, "\"}\" expected after MeshNormals")) return false;
    } else if (type == "MeshTextureCoords") {
      uint32_t count = 0;
      if (!p.Count(count, kMaxElements)) return false;
      // The loop below fills one entry per vertex and takes its length from mesh.uvs, not from the
      // count in the file.
      if (count != vertexCount) return p.Fail("texture coordinate count differs from the vertex count");
      for (auto& uv : mesh.uvs)
        if (!p.Float(uv.u) || !p.Float(uv.v)) return false;
      if (!p.Expect(TokenKind::Close, "\"}\" expected after MeshTextureCoords")) return false;
    } else if (type == "MeshMaterialList") {
      uint32_t materialCount = 0, indexCount = 0;
      if (!p.Count(materialCount, 4096) || !p.Count(indexCount, kMaxElements)) return false;
      polygonMaterial.resize(indexCount);
      // Each index must name a declared material. With no materials declared only 0 is accepted,
      // which matches the single default material added further down.
      for (auto& m : polygonMaterial)
        if (!p.Count(m, materialCount == 0 ? 0 : materialCount - 1)) return false;
      while (true) {
        const Token inner = p.m_tokens.Peek();
        if (inner.kind == TokenKind::Close) {
          p.m_tokens.Next();
          break;
        }
        std::string_view innerType;
        if (!p.ObjectHeader(innerType)) return false;
        if (innerType == "Material") {
          mesh.materials.emplace_back();
          if (!ReadMaterial(p, mesh.materials.back())) return false;
        } else if (!p.SkipObject()) {
          return false;
        }
      }
      // The indices were checked against the declared count, so this test ensures that each of
      // them has a material behind it.
      if (mesh.materials.size() != materialCount) return p.Fail("material count differs from the materials given");
    } else if (!p.SkipObject()) {
      return false;
    }
  }

  // A mesh without materials gets one default material, and all its polygons are pointed at it.
  if (mesh.materials.empty()) {
    mesh.materials.emplace_back();
    polygonMaterial.assign(polygonCount, 0);
  }
  // A list shorter than the face count repeats its last entry (as the .x format allows).
  if (polygonMaterial.empty()) return p.Fail("material list without face indices");
  mesh.faceMaterials.resize(mesh.faces.size());
  for (size_t t = 0; t < mesh.faces.size(); ++t) {
    // Triangles cut from one polygon share its entry. With the list (0, 1) and five polygons,
    // polygon 0 uses material 0 and polygons 1 to 4 use material 1.
    const uint32_t polygon = polygonOfTriangle[t];
    mesh.faceMaterials[t] = polygonMaterial[polygon < polygonMaterial.size() ? polygon : polygonMaterial.size() - 1];
  }
  return true;
}

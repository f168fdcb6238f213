/*
 * Turns an indexed triangle mesh into .x text. WriteXFile first checks the whole mesh and touches
 * `out` only once the last check has passed, so a rejected mesh leaves the caller's string as it
 * was. The Append helpers then add to the end of that one string, so the order of the calls is the
 * order of the blocks. They do no checking of their own and rely on the sizes and indices verified
 * beforehand.
 */
#include "content/fish/XFileWriter.h"

#include <cstdio>

namespace {

// Fixed six-decimal notation: the same float always gives the same text on every build, and the
// precision (1e-6) is far finer than the 1e-4 tolerance the part deformers match vertices with.
void AppendFloat(std::string& out, float value) {
  // Room for the longest finite float: sign, 39 digits, point, six decimals and the terminator
  // make exactly 48.
  char text[48];
  if (value > -0.0000005f && value < 0.0000005f) value = 0.0f;  // no "-0.000000"
  std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(value));
  out += text;
}

void AppendUint(std::string& out, uint32_t value) { out += std::to_string(value); }

// Array elements are separated by "," and the last one closes with ";" (the grammar of .x text).
const char* ArrayEnd(size_t index, size_t count) { return index + 1 == count ? ";" : ","; }

// Each component carries its own ";" and the separator follows, so two vectors end in ";," and
// ";;". An empty array adds nothing.
void AppendVectorArray(std::string& out, const std::vector<XVector3>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    out += "  ";
    AppendFloat(out, values[i].x);
    out += ";";
    AppendFloat(out, values[i].y);
    out += ";";
    AppendFloat(out, values[i].z);
    out += ";";
    out += ArrayEnd(i, values.size());
    out += "\n";
  }
}

void AppendFaceArray(std::string& out, const std::vector<std::array<uint32_t, 3>>& faces) {
  for (size_t i = 0; i < faces.size(); ++i) {
    // The leading 3 is the corner count of the face. A last face {0, 1, 2} becomes "3;0,1,2;;".
    out += "  3;";
    AppendUint(out, faces[i][0]);
    out += ",";
    AppendUint(out, faces[i][1]);
    out += ",";
    AppendUint(out, faces[i][2]);
    out += ";";
    out += ArrayEnd(i, faces.size());
    out += "\n";
  }
}

// The body shared by Mesh (positions) and MeshNormals (normals): the vector count and array, then
// the face count and array.
void AppendVectorsAndFaces(std::string& out, const std::vector<XVector3>& vectors,
                           const std::vector<std::array<uint32_t, 3>>& faces) {
  AppendUint(out, static_cast<uint32_t>(vectors.size()));
  out += ";\n";
  AppendVectorArray(out, vectors);
  out += " ";
  AppendUint(out, static_cast<uint32_t>(faces.size()));
  out += ";\n";
  AppendFaceArray(out, faces);
}

void AppendMaterial(std::string& out, const XMaterial& m) {
  out += "  Material {\n   ";
  for (int i = 0; i < 4; ++i) {
    AppendFloat(out, m.diffuse[i]);
    out += ";";
  }
  // The loop has already closed the last component; this second ";" closes the colour as a whole,
  // giving ";;". The plain number `power` gets just one.
  out += ";\n   ";
  AppendFloat(out, m.power);
  out += ";\n   ";
  for (int i = 0; i < 3; ++i) {
    AppendFloat(out, m.specular[i]);
    out += ";";
  }
  out += ";\n   ";
  for (int i = 0; i < 3; ++i) {
    AppendFloat(out, m.emissive[i]);
    out += ";";
  }
  out += ";\n";
  if (!m.textureFile.empty()) {
    out += "   TextureFilename {\n    \"";
    // Copied between the quotes without escaping, which is why WriteXFile refuses names that
    // contain a quote.
    out += m.textureFile;
    out += "\";\n   }\n";
  }
  out += "  }\n";
}

}  // namespace

bool WriteXFile(const XMeshData& mesh, std::string& out, std::string& error) {
  const size_t vertexCount = mesh.positions.size();
  if (vertexCount == 0 || mesh.faces.empty()) {
    error = "mesh has no vertices or no faces";
    return false;
  }
  // The writing code indexes uvs by vertex number and reuses the faces for the normals, so both
  // arrays must match the positions exactly.
  if (mesh.normals.size() != vertexCount || mesh.uvs.size() != vertexCount) {
    error = "normal or texture coordinate count differs from the vertex count";
    return false;
  }
  if (mesh.faceMaterials.size() != mesh.faces.size()) {
    error = "material index count differs from the face count";
    return false;
  }
  if (mesh.materials.empty()) {
    error = "mesh has no material";
    return false;
  }
  // One pass covers positions and normals, since both blocks write these same faces and have equal
  // counts.
  for (const auto& face : mesh.faces) {
    for (uint32_t index : face) {
      if (index >= vertexCount) {
        error = "face refers to a vertex that does not exist";
        return false;
      }
    }
  }
  for (uint32_t material : mesh.faceMaterials) {
    if (material >= mesh.materials.size()) {
      error = "face refers to a material that does not exist";
      return false;
    }
  }
  for (const auto& material : mesh.materials) {
    if (material.textureFile.find('"') != std::string::npos) {
      error = "texture file name contains a quote";
      return false;
    }
  }

  out.clear();
  // An estimate that saves reallocations, not a limit. With one-digit numbers a vertex takes 31 +
  // 31 + 22 = 84 characters and a face 12 + 12 + 5 = 29.
  out.reserve(vertexCount * 120 + mesh.faces.size() * 40);
  out += "xof 0303txt 0032\n\nMesh {\n ";
  AppendVectorsAndFaces(out, mesh.positions, mesh.faces);

  out += "\n MeshNormals {\n ";
  AppendVectorsAndFaces(out, mesh.normals, mesh.faces);
  out += " }\n";

  out += "\n MeshTextureCoords {\n ";
  AppendUint(out, static_cast<uint32_t>(vertexCount));
  out += ";\n";
  for (size_t i = 0; i < vertexCount; ++i) {
    out += "  ";
    AppendFloat(out, mesh.uvs[i].u);
    out += ";";
    AppendFloat(out, mesh.uvs[i].v);
    out += ";";
    out += ArrayEnd(i, vertexCount);
    out += "\n";
  }
  out += " }\n";

  out += "\n MeshMaterialList {\n ";
  AppendUint(out, static_cast<uint32_t>(mesh.materials.size()));
  out += ";\n ";
  AppendUint(out, static_cast<uint32_t>(mesh.faceMaterials.size()));
  out += ";\n";
  for (size_t i = 0; i < mesh.faceMaterials.size(); ++i) {
    out += "  ";
    AppendUint(out, mesh.faceMaterials[i]);
    out += ArrayEnd(i, mesh.faceMaterials.size());
    out += "\n";
  }
  // The blocks must keep the order of `materials`, because the face entries above refer to them by
  // position.
  for (const auto& material : mesh.materials) AppendMaterial(out, material);
  out += " }\n}\n";
  return true;
}

/*
 * Converts a parsed .x mesh into the content tools' XMeshData. ReadXFile does the parsing and may
 * supply the failure reason; the rest is a field-by-field copy, and the text overload forwards its
 * bytes to the same path.
 */
#include "content/preview/XMeshRead.h"

#include <algorithm>

#include "mesh/XFileReader.h"

bool ReadXMesh(const uint8_t* data, size_t size, XMeshData& mesh, std::string& error) {
  MeshData in;
  const char* reason = "bad .x file";
  if (!ReadXFile(data, size, in, &reason)) {
    error = reason;
    return false;
  }
  // Reset only after a successful parse, so a failed read leaves the caller's mesh untouched.
  mesh = XMeshData{};
  const size_t count = in.positions.size();
  mesh.positions.resize(count);
  mesh.normals.resize(count);
  mesh.uvs.resize(count);
  for (size_t i = 0; i < count; ++i) {
    mesh.positions[i] = {in.positions[i].x, in.positions[i].y, in.positions[i].z};
    // Normals and uvs are sized to match positions even when the source has fewer, because
    // FishRenderMesh indexes all three together.
    if (i < in.normals.size()) mesh.normals[i] = {in.normals[i].x, in.normals[i].y, in.normals[i].z};
    if (i < in.uvs.size()) mesh.uvs[i] = {in.uvs[i].u, in.uvs[i].v};
  }
  mesh.faces.resize(in.FaceCount());
  // Indices are flat triples: face 2 takes entries 6, 7 and 8.
  for (size_t f = 0; f < mesh.faces.size(); ++f)
    mesh.faces[f] = {in.indices[f * 3], in.indices[f * 3 + 1], in.indices[f * 3 + 2]};
  mesh.faceMaterials = in.attributes;
  mesh.materials.resize(in.materials.size());
  for (size_t m = 0; m < in.materials.size(); ++m) {
    const MeshMaterial& from = in.materials[m];
    XMaterial& to = mesh.materials[m];
    std::copy(from.diffuse, from.diffuse + 4, to.diffuse);
    to.power = from.power;
    std::copy(from.specular, from.specular + 3, to.specular);
    std::copy(from.emissive, from.emissive + 3, to.emissive);
    to.textureFile = from.textureName;
  }
  return true;
}

bool ReadXMesh(std::string_view text, XMeshData& mesh, std::string& error) {
  return ReadXMesh(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mesh, error);
}

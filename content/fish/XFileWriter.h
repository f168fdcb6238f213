#pragma once
// Writes a triangle mesh as a DirectX .x text file (format version 3.3, 32-bit floats): one Mesh with
// MeshNormals, MeshTextureCoords and a MeshMaterialList whose materials name their texture files.
// Normals and texture coordinates are per vertex and share the position indexing, so a loader never
// has to split vertices and the vertex order written here is the order the loader sees.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct XVector3 {
  float x = 0, y = 0, z = 0;
};

struct XVector2 {
  float u = 0, v = 0;
};

struct XMaterial {
  float diffuse[4] = {1, 1, 1, 1};  // red, green, blue, alpha
  float power = 0;
  float specular[3] = {0, 0, 0};
  float emissive[3] = {0, 0, 0};
  std::string textureFile;  // empty: no TextureFilename block
};

struct XMeshData {
  std::vector<XVector3> positions;
  std::vector<XVector3> normals;  // one per position
  std::vector<XVector2> uvs;      // one per position
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<uint32_t> faceMaterials;  // one material index per face
  std::vector<XMaterial> materials;
};

// Checks the cross-references (sizes agree, indices in range) and writes the text into `out`.
// Returns false with a reason in `error` when the mesh is inconsistent.
bool WriteXFile(const XMeshData& mesh, std::string& out, std::string& error);

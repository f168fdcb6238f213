#pragma once
// The portable form of a fish or food mesh as read from an .x file: what the device-side CMeshModel
// copies into its source mesh (vertex layout of `VertexFormat.h`), its materials and its subsets.
#include <cstdint>
#include <string>
#include <vector>

struct Float2
{
  float u, v;
};
struct Float3
{
  float x, y, z;
};

struct MeshMaterial
{
  float diffuse[4] = {1, 1, 1, 1};  // r, g, b, a (the .x faceColor)
  float ambient[4] = {0, 0, 0, 0};  // the .x file has none; the model sets it to the diffuse colour
  float specular[4] = {0, 0, 0, 1}; // r, g, b, 1
  float emissive[4] = {0, 0, 0, 1}; // r, g, b, 1
  float power = 0;
  std::string textureName; // as written in the file; empty without a TextureFilename
};

// Triangles only. normals and uvs are either empty or one per position.
struct MeshData
{
  std::vector<Float3> positions;
  std::vector<Float3> normals;
  std::vector<Float2> uvs;
  std::vector<uint32_t> indices;    // three per triangle
  std::vector<uint32_t> attributes; // material index of each triangle
  std::vector<MeshMaterial> materials;

  size_t FaceCount() const { return attributes.size(); }
};

// One contiguous run of triangles of one material after the face sort, as an attribute table entry.
struct AttributeRange
{
  uint32_t attribute = 0;
  uint32_t faceStart = 0, faceCount = 0;
  uint32_t vertexStart = 0, vertexCount = 0; // smallest index used and the span up to the largest
};

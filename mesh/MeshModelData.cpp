/*
 * Turns the bytes of an .x mesh into model data and finds its subsets by texture name.
 * LoadMeshModelData reads, fills in materials, optimises and then makes one subset per attribute
 * range. Subsets carry a pointer to their model, which each copy or move has to renew through
 * Repoint.
 */
#include "mesh/MeshModelData.h"

#include "mesh/MeshSort.h"
#include "mesh/XFileReader.h"

std::vector<size_t> FindSubsets(const std::vector<std::string>& textureNames, const std::vector<CMeshSubset>& subsets,
                                std::string_view name, bool exact)
{
  std::vector<size_t> found;
  size_t material = textureNames.size();
  for (size_t i = 0; i < textureNames.size(); ++i) {
    const std::string& t = textureNames[i];
    // An empty name matches the first material when not exact, and the first one without a texture
    // when exact.
    if (exact ? t == name : t.find(name) != std::string::npos) {
      material = i;
      break;
    }
  }
  if (material == textureNames.size())
    return found;
  for (size_t s = 0; s < subsets.size(); ++s)
    if (subsets[s].range.attribute == material)
      found.push_back(s);
  return found;
}

std::string LowerCaseName(std::string_view name)
{
  std::string s(name);
  // Only A to Z change, whatever the locale; other bytes pass through.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return s;
}

MeshModelData::MeshModelData(const MeshModelData& other)
    : mesh(other.mesh), textureNames(other.textureNames), subsets(other.subsets)
{
  Repoint();
}
MeshModelData& MeshModelData::operator=(const MeshModelData& other)
{
  mesh = other.mesh;
  textureNames = other.textureNames;
  subsets = other.subsets;
  Repoint();
  return *this;
}
MeshModelData::MeshModelData(MeshModelData&& other) noexcept
    : mesh(std::move(other.mesh)), textureNames(std::move(other.textureNames)), subsets(std::move(other.subsets))
{
  // Moving the vector keeps its elements as they are, so they would still point at the source
  // model.
  Repoint();
}
MeshModelData& MeshModelData::operator=(MeshModelData&& other) noexcept
{
  mesh = std::move(other.mesh);
  textureNames = std::move(other.textureNames);
  subsets = std::move(other.subsets);
  Repoint();
  return *this;
}
void MeshModelData::Repoint()
{
  for (CMeshSubset& s : subsets)
    s.mesh = this;
}

bool LoadMeshModelData(const uint8_t* data, size_t size, MeshModelData& model, const char** reason)
{
  // Cleared first, so a failed read leaves an empty model instead of the previous one.
  model = MeshModelData{};
  MeshData mesh;
  if (!ReadXFile(data, size, mesh, reason))
    return false;
  for (MeshMaterial& m : mesh.materials) {
    for (int k = 0; k < 4; ++k)
      m.ambient[k] = m.diffuse[k];
    // One name is pushed per material, even an empty one, so that a subset's attribute also
    // indexes textureNames.
    model.textureNames.push_back(LowerCaseName(m.textureName));
  }
  // Must run before the mesh is moved into the model, since it rearranges the mesh in place.
  const std::vector<AttributeRange> table = OptimizeMesh(mesh);
  model.mesh = std::move(mesh);
  for (const AttributeRange& r : table) {
    CMeshSubset s;
    s.range = r;
    s.mesh = &model;
    model.subsets.push_back(s);
  }
  return true;
}

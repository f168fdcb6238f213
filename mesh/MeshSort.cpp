/*
 * Prepares a mesh for drawing by material. OptimizeMesh first drops unused vertices, then groups
 * the triangles, then describes each group as a range. The table comes last because it records the
 * final vertex numbers and face positions.
 */
#include "mesh/MeshSort.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

// Every index must be below the position count, as it is used to address remap directly.
void CompactVertices(MeshData& mesh)
{
  const size_t count = mesh.positions.size();
  std::vector<uint32_t> remap(count, UINT32_MAX);
  // Any value but UINT32_MAX marks a vertex as used; the real new number is set in the loop below.
  for (uint32_t i : mesh.indices)
    remap[i] = 0;
  uint32_t next = 0;
  for (size_t v = 0; v < count; ++v) {
    if (remap[v] == UINT32_MAX)
      continue;
    remap[v] = next;
    // Moving down in place works because next never passes v. With vertices 0, 2 and 4 used out of
    // five, they become 0, 1 and 2.
    mesh.positions[next] = mesh.positions[v];
    if (!mesh.normals.empty())
      mesh.normals[next] = mesh.normals[v];
    if (!mesh.uvs.empty())
      mesh.uvs[next] = mesh.uvs[v];
    ++next;
  }
  mesh.positions.resize(next);
  if (!mesh.normals.empty())
    mesh.normals.resize(next);
  if (!mesh.uvs.empty())
    mesh.uvs.resize(next);
  for (uint32_t& i : mesh.indices)
    i = remap[i];
}

void SortFacesByMaterial(MeshData& mesh)
{
  const size_t faces = mesh.FaceCount();
  std::vector<uint32_t> order(faces);
  // Sorting face numbers keeps each triangle's three indices together: attributes 1, 0, 1 give the
  // order 1, 0, 2.
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return mesh.attributes[a] < mesh.attributes[b]; });
  std::vector<uint32_t> indices(mesh.indices.size());
  std::vector<uint32_t> attributes(faces);
  for (size_t f = 0; f < faces; ++f) {
    attributes[f] = mesh.attributes[order[f]];
    for (int k = 0; k < 3; ++k)
      indices[3 * f + k] = mesh.indices[3 * order[f] + k];
  }
  mesh.indices = std::move(indices);
  mesh.attributes = std::move(attributes);
}

// Expects sorted faces; otherwise one material would get several ranges.
std::vector<AttributeRange> BuildAttributeTable(const MeshData& mesh)
{
  std::vector<AttributeRange> table;
  const size_t faces = mesh.FaceCount();
  for (size_t f = 0; f < faces;) {
    AttributeRange r;
    r.attribute = mesh.attributes[f];
    r.faceStart = static_cast<uint32_t>(f);
    uint32_t lo = UINT32_MAX, hi = 0;
    while (f < faces && mesh.attributes[f] == r.attribute) {
      for (int k = 0; k < 3; ++k) {
        lo = std::min(lo, mesh.indices[3 * f + k]);
        hi = std::max(hi, mesh.indices[3 * f + k]);
      }
      ++f;
    }
    r.faceCount = static_cast<uint32_t>(f) - r.faceStart;
    r.vertexStart = lo;
    // Each run has at least one face, so lo and hi are real indices: 4 to 9 gives a count of 6.
    r.vertexCount = hi - lo + 1;
    table.push_back(r);
  }
  return table;
}

std::vector<AttributeRange> OptimizeMesh(MeshData& mesh)
{
  CompactVertices(mesh);
  SortFacesByMaterial(mesh);
  return BuildAttributeTable(mesh);
}

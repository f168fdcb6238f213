#pragma once
// Hand-made fish models for the deformer tests: materials by texture name, vertices and faces; Build
// groups the faces by material (as the loader's optimiser does) and makes one subset per material.
#include <algorithm>
#include <string>
#include <vector>

#include "mesh/MeshModelData.h"

struct TestModel {
  std::vector<std::string> textures;
  std::vector<Float3> positions;
  struct Face {
    int material;
    uint32_t v[3];
  };
  std::vector<Face> faces;

  int Material(const std::string& texture)
  {
    textures.push_back(texture);
    return static_cast<int>(textures.size()) - 1;
  }
  uint32_t Vertex(Float3 p)
  {
    positions.push_back(p);
    return static_cast<uint32_t>(positions.size()) - 1;
  }
  void Triangle(int material, uint32_t a, uint32_t b, uint32_t c) { faces.push_back({material, {a, b, c}}); }
  // A marker triangle whose corners are copies of body vertices a, b, c moved by `offset`.
  void MarkerOn(int material, uint32_t a, uint32_t b, uint32_t c, Float3 offset = {0, 0, 0})
  {
    uint32_t v[3];
    const uint32_t src[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      const Float3 p = positions[src[k]];
      v[k] = Vertex({p.x + offset.x, p.y + offset.y, p.z + offset.z});
    }
    Triangle(material, v[0], v[1], v[2]);
  }

  MeshModelData Build() const
  {
    MeshModelData m;
    m.mesh.positions = positions;
    m.textureNames = textures;
    for (size_t mat = 0; mat < textures.size(); ++mat) {
      MeshMaterial material;
      material.textureName = textures[mat];
      m.mesh.materials.push_back(material);
      CMeshSubset subset;
      subset.range.attribute = static_cast<uint32_t>(mat);
      subset.range.faceStart = static_cast<uint32_t>(m.mesh.attributes.size());
      uint32_t lo = UINT32_MAX, hi = 0;
      for (const Face& f : faces) {
        if (f.material != static_cast<int>(mat))
          continue;
        for (uint32_t v : f.v) {
          m.mesh.indices.push_back(v);
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        m.mesh.attributes.push_back(static_cast<uint32_t>(mat));
      }
      subset.range.faceCount = static_cast<uint32_t>(m.mesh.attributes.size()) - subset.range.faceStart;
      if (subset.range.faceCount == 0)
        continue;
      subset.range.vertexStart = lo;
      subset.range.vertexCount = hi - lo + 1;
      m.subsets.push_back(subset);
    }
    MeshModelData out(m);  // re-points the subsets at the copy
    return out;
  }
};

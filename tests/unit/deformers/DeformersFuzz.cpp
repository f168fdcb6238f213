// Fuzz target: part deformer set-up and steps on arbitrary model data (any positions including NaN and
// infinities, indices past the vertices, subset ranges past the faces, any mix of marker names), as a
// damaged or hostile fish package could give them after the .x reader. Nothing may be read or written
// outside the arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mesh/MeshModelData.h"
#include "mesh/deformers/PartDeformerSet.h"

namespace {

struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() { return n ? (--n, *p++) : 0; }
  float Float()
  {
    const uint8_t kind = Byte();
    if (kind < 200)  // mostly plain small coordinates, so markers and body vertices coincide
      return (static_cast<int>(Byte()) - 128) * 0.05f;
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k)
      bits = bits << 8 | Byte();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
};

const char* const kNames[] = {"0000-b.tga", "0000-ta.bmp", "0000-do.bmp", "0000-pe.bmp", "0000-ey.bmp", "0000-py.bmp",
                              "0000-ab.bmp", "0000-si.bmp", "0000-mo1.bmp", "0000-mo2.bmp", "", "0001-b.tga"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Bytes in{data, size};
  MeshModelData m;
  const size_t vertices = in.Byte() % 80;
  for (size_t i = 0; i < vertices; ++i)
    m.mesh.positions.push_back({in.Float(), in.Float(), in.Float()});
  const size_t materials = 1 + in.Byte() % 12;
  for (size_t i = 0; i < materials; ++i)
    m.textureNames.push_back(kNames[in.Byte() % 12]);
  // Faces grouped by material, one subset per material, then some ranges damaged.
  const size_t faces = in.Byte() % 96;
  std::vector<std::vector<uint32_t>> byMaterial(materials);
  for (size_t f = 0; f < faces; ++f) {
    auto& list = byMaterial[in.Byte() % materials];
    for (int k = 0; k < 3; ++k)
      list.push_back(in.Byte() % (vertices + 4));
  }
  for (size_t mat = 0; mat < materials; ++mat) {
    CMeshSubset s;
    s.range.attribute = static_cast<uint32_t>(mat);
    s.range.faceStart = static_cast<uint32_t>(m.mesh.indices.size() / 3);
    s.range.faceCount = static_cast<uint32_t>(byMaterial[mat].size() / 3);
    m.mesh.indices.insert(m.mesh.indices.end(), byMaterial[mat].begin(), byMaterial[mat].end());
    if (in.Byte() < 16)
      s.range.faceCount += in.Byte();
    if (in.Byte() < 16)
      s.range.faceStart = 0xFFFFFFF0u + in.Byte() % 16;
    s.mesh = &m;
    m.subsets.push_back(s);
  }
  m.mesh.attributes.resize(m.mesh.indices.size() / 3);

  CPartDeformerSet set;
  set.Setup(m);
  std::vector<Float3> positions = m.mesh.positions;
  const size_t shown = in.Byte() < 32 ? positions.size() / 2 : positions.size();
  double t = in.Float();
  for (int step = 0; step < 40; ++step) {
    const float dt = in.Byte() / 255.0f * 0.1f;
    t += dt;
    set.Apply(positions.data(), shown, t, dt);
  }
  CPartDeformerSet other = set.ForAnotherFish();
  other.Apply(positions.data(), shown, t + 1.0, 0.1f);
  return 0;
}

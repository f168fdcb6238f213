// Fuzz target of the content tools' .x text reader: any input is refused or yields a mesh whose
// indices all stay inside it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/fish/XFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XMeshData mesh;
  std::string error;
  if (!ReadXFile(std::string_view(reinterpret_cast<const char*>(data), size), mesh, error)) return 0;
  if (mesh.faceMaterials.size() != mesh.faces.size() || mesh.normals.size() != mesh.positions.size() ||
      mesh.uvs.size() != mesh.positions.size() || mesh.materials.empty())
    std::abort();
  for (const auto& face : mesh.faces)
    for (uint32_t i : face)
      if (i >= mesh.positions.size()) std::abort();
  for (uint32_t m : mesh.faceMaterials)
    if (m >= mesh.materials.size()) std::abort();
  return 0;
}

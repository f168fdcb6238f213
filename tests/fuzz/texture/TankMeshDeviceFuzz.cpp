// Arbitrary bytes as a tank mesh member: GetTankMesh builds its device buffers and textures (from a
// shipped tank package) on the recording device, then every node is drawn. A mesh the reader accepts
// draws inside its buffers, and everything goes back when the node is released.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/tank/TankPackage.h"
#include "content/tank/TankScenes.h"
#include "mesh/model/MeshNode.h"
#include "package/DataBlock.h"
#include "package/NamedList.h"
#include "package/VmfPackage.h"
#include "package/texture/TextureManager.h"
#include "tests/fuzz/texture/FuzzDevice.h"

namespace {

// The first shipped tank package, built once, so that the mesh's texture names can find real images.
CVmfPackage& TankPackage()
{
  static std::vector<uint8_t> bytes;
  static CVmfPackage package;
  static const bool opened = [] {
    std::string error;
    return content::BuildTankPackage(0, bytes, error) && package.Open(content::TankPackageName(0) + ".vmf", 1, bytes.data(), bytes.size());
  }();
  if (!opened)
    __builtin_trap(); // the harness itself is broken, not the input
  return package;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CVmfPackage& package = TankPackage();
  CGfxPtr<CRecordingDevice> device = fuzz::MakeDevice(64);
  CTextureManager manager;
  manager.SetupFormats(device.Get(), fuzz::Caps(size & 1, true, false, 64));
  const CDataBlock block = CDataBlock::Copy(data, size);
  CNamedList list;
  CMeshNode* node = GetTankMesh(list, "Fuzz.m8", 1, &block, device.Get(), manager, &package);
  if (!node) {
    if (list.Count() != 0 || manager.Count() != 0)
      __builtin_trap(); // a refused mesh leaves nothing behind
    return 0;
  }
  if (device->BeginScene() != GFX_OK)
    __builtin_trap();
  device->SetRenderState(GFX_RS_LIGHTING, 0);
  for (size_t i = 0; i < node->Mesh().Nodes().size(); ++i) {
    const TankNode& tree = *node->Mesh().Nodes()[i];
    for (const auto index : tree.indices)
      if (index >= tree.vertexCount)
        __builtin_trap(); // the reader let an index past the vertices through
    const size_t first = device->Calls().size();
    node->DrawNode(device.Get(), i);
    // Every draw the reader's mesh plans is one the device accepts, also for subsets whose stored
    // ranges disagree with their faces (no faces, or faces outside the stored vertex range).
    for (size_t c = first; c < device->Calls().size(); ++c) {
      const SGfxCall& call = device->Calls()[c];
      if (call.op == GFXCALL_DRAWINDEXEDPRIMITIVE && GfxFailed(call.result))
        __builtin_trap();
    }
  }
  device->EndScene();
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, nullptr, 0);
  device->SetIndices(nullptr, 0);
  list.Release(node);
  if (list.Count() != 0 || manager.Count() != 0)
    __builtin_trap();
  return 0;
}

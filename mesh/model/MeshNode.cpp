/*
 * Loads a tank mesh once per name and draws it node by node. GetTankMesh looks in the list first;
 * on a miss it gets the bytes from a block or a file and has them parsed into a node tree, from
 * which CreateDeviceData makes buffers, draw plans and texture items. DrawNode replays a node's
 * plan. Tree and device data share one index, so CreateDeviceData must run before a node can be
 * drawn.
 */
#include "mesh/model/MeshNode.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "mesh/DrawPlan.h"
#include "package/DataBlock.h"
#include "package/DataStream.h"
#include "package/Path.h"
#include "package/VmfPackage.h"

CMeshNode::~CMeshNode()
{
  for (SMeshNodeDevice& d : m_device)
    for (CTextureItem* t : d.textures)
      m_manager.Release(t);
}

namespace {

// The buffer must hold at least `size` bytes, as the copy does not check. Empty data succeeds
// without a lock, so a node without indices still loads.
template <class Buffer>
bool Fill(Buffer* buffer, const void* bytes, size_t size)
{
  if (size == 0)
    return true;
  uint8_t* p = nullptr;
  if (GfxFailed(buffer->Lock(0, 0, &p, 0)))
    return false;
  std::memcpy(p, bytes, size);
  buffer->Unlock();
  return true;
}

// Switches the current folder for the life of the object, back on destruction.
class CFolderSwitch
{
public:
  // A folder that cannot be entered is no error: the current folder stays as it was and m_switched
  // stays false, so the destructor leaves it alone.
  explicit CFolderSwitch(const std::string& folder)
  {
    if (folder == ".\\" || folder == "./" || folder.empty())
      return;
    std::error_code ec;
    m_previous = std::filesystem::current_path(ec);
    if (ec)
      return;
    std::filesystem::current_path(std::filesystem::path(folder), ec);
    m_switched = !ec;
  }
  ~CFolderSwitch()
  {
    std::error_code ec;
    if (m_switched)
      std::filesystem::current_path(m_previous, ec);
  }

private:
  std::filesystem::path m_previous;
  bool m_switched = false;
};

} // namespace

bool CMeshNode::CreateDeviceData(IGfxDevice* device, CVmfPackage* package)
{
  const auto& nodes = m_mesh.Nodes();
  m_device.resize(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TankNode& node = *nodes[i];
    SMeshNodeDevice& d = m_device[i];
    if (node.vertexCount > 0) {
      if (GfxFailed(device->CreateVertexBuffer(static_cast<uint32_t>(node.vertices.size()), GFX_USAGE_DYNAMIC,
                                               node.vertexFormat, GFX_POOL_SYSTEMMEM, d.vertices.Out())) ||
          !Fill(d.vertices.Get(), node.vertices.data(), node.vertices.size()))
        return false;
      const size_t indexBytes = node.indices.size() * 2;
      // Without indices the buffer still gets 2 bytes, since Direct3D does not create one of
      // length zero.
      if (GfxFailed(device->CreateIndexBuffer(static_cast<uint32_t>(indexBytes ? indexBytes : 2), GFX_USAGE_DYNAMIC,
                                              GFX_FMT_INDEX16, GFX_POOL_SYSTEMMEM, d.indices.Out())) ||
          !Fill(d.indices.Get(), node.indices.data(), indexBytes))
        return false;
      d.plan = PlanTankNodeDraw(node);
    }
    // One slot per material even when there are fewer names, because DrawNode indexes by subset: 3
    // materials with 2 names leave slot 2 null, drawn untextured.
    d.textures.assign(node.materials.size(), nullptr);
    for (size_t m = 0; m < node.materials.size() && m < node.textureNames.size(); ++m) {
      const std::string& name = node.textureNames[m];
      if (name.empty())
        continue;
      const uint32_t key = node.materials[m].ColourKey();
      // A missing texture leaves the material untextured.
      d.textures[m] = package && package->IsOpen() ? m_manager.GetFromPackage(*package, name, key)
                                                   : m_manager.GetFromSource(name, kImageFromFile, nullptr, key);
    }
  }
  return true;
}

GfxResult CMeshNode::DrawNode(IGfxDevice* device, size_t i, bool textured) const
{
  if (!device || i >= m_device.size())
    return GFX_E_INVALIDCALL;
  const TankNode& node = *m_mesh.Nodes()[i];
  const SMeshNodeDevice& d = m_device[i];
  if (!d.vertices || !d.indices)
    return GFX_OK; // a node without geometry draws nothing
  device->SetVertexShader(node.vertexFormat);
  device->SetStreamSource(0, d.vertices.Get(), node.stride);
  device->SetIndices(d.indices.Get(), 0);
  GfxResult result = GFX_OK;
  for (const TankDrawCall& call : d.plan) {
    const TankMaterial& material = node.materials[call.subset];
    device->SetRenderState(GFX_RS_ALPHABLENDENABLE, call.blended ? 1u : 0u);
    // The factors are set as a pair; if either is zero, the device keeps those it has.
    if (call.blended && material.SourceBlend() && material.DestBlend()) {
      device->SetRenderState(GFX_RS_SRCBLEND, material.SourceBlend());
      device->SetRenderState(GFX_RS_DESTBLEND, material.DestBlend());
    }
    SGfxMaterial m{};
    std::memcpy(&m, material.bytes.data(), sizeof m); // the record starts with the Direct3D material
    device->SetMaterial(&m);
    const CTextureItem* texture = textured ? d.textures[call.subset] : nullptr;
    device->SetTexture(0, texture ? texture->texture.Get() : nullptr);
    const GfxResult hr = device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, call.minIndex, call.vertexCount,
                                                      call.startIndex, call.primitiveCount);
    // A failed call does not stop the rest of the plan; the caller gets the last failure.
    if (GfxFailed(hr))
      result = hr;
  }
  return result;
}

CMeshNode* GetTankMesh(CNamedList& list, const std::string& name, int kind, const CDataBlock* block,
                       IGfxDevice* device, CTextureManager& manager, CVmfPackage* tankPackage, const char** reason)
{
  if (CNamedItem* found = list.Find(name))
    return static_cast<CMeshNode*>(found);
  if (!device) {
    if (reason)
      *reason = "no device";
    return nullptr;
  }
  // The current folder belongs to the whole process. It stays switched until this function
  // returns, so texture files loaded by CreateDeviceData are looked up from there too, and the
  // bare file name tried below can be found.
  const CFolderSwitch folder(FolderPart(name));
  CDataStream stream;
  // Declared at this level because `data` points into it until the mesh has been read.
  CDataBlock read;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (kind == 1) {
    if (!block || !block->IsValid()) {
      if (reason)
        *reason = "no member";
      return nullptr;
    }
    data = block->Data();
    size = block->Size();
  } else {
    if (!stream.Open(name, kind) && !stream.Open(FilePart(name), kind)) {
      if (reason)
        *reason = "no file";
      return nullptr;
    }
    read = stream.ReadAll();
    if (!read) {
      if (reason)
        *reason = "unreadable file";
      return nullptr;
    }
    data = read.Data();
    size = read.Size();
  }
  static_assert(sizeof(SGfxMaterial) == 68, "the material record starts with a Direct3D material");
  auto* item = new CMeshNode(name, manager);
  // The tree is read first, as the buffers are made from its nodes. On failure the item is not yet
  // in the list, so it is deleted here and its destructor gives back the textures already fetched.
  if (!ReadTankMesh(data, size, item->m_mesh, reason) || !item->CreateDeviceData(device, tankPackage)) {
    delete item;
    return nullptr;
  }
  list.AddFront(item);
  return item;
}

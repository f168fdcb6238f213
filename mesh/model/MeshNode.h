#pragma once
// CMeshNode: a loaded tank mesh file (".m8") as an item of the tank mesh list, with the device data of
// every node of its tree: a vertex and a 16-bit index buffer (dynamic, system memory) and one texture
// manager item per material. The node tree itself is the reader's (mesh/TankMesh.h).
//
// Ownership: the list owns the item; the item owns its buffers and one reference to each texture item,
// given back to the manager when the item is destroyed. The manager must outlive the item.
#include <cstddef>
#include <string>
#include <vector>

#include "mesh/DrawPlan.h"
#include "mesh/TankMesh.h"
#include "package/NamedList.h"
#include "package/texture/TextureManager.h"
#include "platform/gfx/Gfx.h"

class CDataBlock;
class CVmfPackage;

struct SMeshNodeDevice
{
  CGfxPtr<IGfxVertexBuffer> vertices;
  CGfxPtr<IGfxIndexBuffer> indices;
  std::vector<CTextureItem*> textures; // one per material, null for none
  // The draw calls of the indices in the buffer, planned when it is filled rather than every frame.
  std::vector<TankDrawCall> plan;
};

class CMeshNode : public CNamedItem
{
public:
  CMeshNode(const std::string& name, CTextureManager& manager) : CNamedItem(name), m_manager(manager) {}
  ~CMeshNode() override;

  CTankMesh& Mesh() { return m_mesh; }
  const CTankMesh& Mesh() const { return m_mesh; }
  TankNode* Root() const { return m_mesh.Root(); }
  // Device data of node i of Mesh().Nodes() (pre-order).
  const SMeshNodeDevice& Device(size_t i) const { return m_device[i]; }

  // Draws node i: its layout, buffers, then subset j with material j, alpha blending on exactly for
  // blended or colour-keyed materials (with their blend factors), texture stage 0 the material's texture
  // (none when not `textured`: the wire frame is drawn without textures).
  GfxResult DrawNode(IGfxDevice* device, size_t i, bool textured = true) const;

private:
  friend CMeshNode* GetTankMesh(CNamedList&, const std::string&, int, const CDataBlock*, IGfxDevice*,
                                CTextureManager&, CVmfPackage*, const char**);
  bool CreateDeviceData(IGfxDevice* device, CVmfPackage* package);

  CTextureManager& m_manager;
  CTankMesh m_mesh;
  std::vector<SMeshNodeDevice> m_device;
};

// The loaded mesh of that name from the list (compared ignoring case, returned as it is), else loaded:
// kind 1 from `block`, kind 2 from the file (in the folder of the name, then by its bare file name) and
// put at the front of the list. Textures come from `tankPackage` when given and open, else from files.
// Null (nothing added) when the source is missing, does not read, or a buffer cannot be created. The
// caller gives the node back with the list's Release.
CMeshNode* GetTankMesh(CNamedList& list, const std::string& name, int kind, const CDataBlock* block,
                       IGfxDevice* device, CTextureManager& manager, CVmfPackage* tankPackage,
                       const char** reason = nullptr);

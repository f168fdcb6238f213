#pragma once
// CMeshModel: a fish or food mesh on the device. The source mesh (vertices in the file's own layout and
// 16-bit indices, in memory) is what the deformers and the body animation edit every frame; the render
// mesh is a copy of it in a drawing layout (0x312 for fish and food) in vertex and index buffers of the
// managed pool. Materials carry ambient = diffuse; each material's texture is a shared reference from the
// model texture cache; subsets are the attribute ranges after the face sort (mesh/MeshModelData.h).
//
// Ownership: the model owns its buffers and its texture shares; the device is not owned.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mesh/MeshModelData.h"
#include "mesh/model/ModelTextureCache.h"
#include "platform/gfx/Gfx.h"

class CVmfPackage;

class CMeshModel
{
public:
  CMeshModel() = default;
  ~CMeshModel() { ReleaseAll(); }
  CMeshModel(const CMeshModel&) = delete;
  CMeshModel& operator=(const CMeshModel&) = delete;

  // Takes the model data (already optimised) and builds the source mesh from it; false when the mesh
  // does not fit 16-bit indices or its layout cannot be packed.
  bool SetData(MeshModelData data);

  // The selected mesh (the source while workOnSource is set, else the render mesh): its first vertex,
  // unlocked again by UnlockVertices. Null when there is no such mesh or the lock fails.
  uint8_t* LockVertices();
  void UnlockVertices();
  uint32_t VertexCount() const { return m_vertexCount; }
  uint32_t VertexFormat() const { return workOnSource ? m_sourceFvf : m_renderFvf; }
  uint32_t SourceFormat() const { return m_sourceFvf; }

  // The render mesh as a plain copy of the source in the source's own layout.
  GfxResult RebuildRenderMesh(IGfxDevice* device);
  // Remembers `fvf` and replaces the render mesh by a copy of the source in that layout.
  GfxResult CloneRenderMesh(IGfxDevice* device, uint32_t fvf);
  // As CloneRenderMesh with the remembered layout; with a second texture pair, fills it with the first
  // pair scaled by 0.45 and shifted by two random numbers drawn once per model.
  GfxResult CloneRenderMeshWithDetailCoordinates(IGfxDevice* device);
  // Subsets again from the source mesh's attribute table (all enabled).
  void BuildSubsets();
  // Lets `reorder` move faces within the model data's subsets (the part deformers' body face sort); the
  // source indices follow, so the render mesh cloned next draws the faces in that order.
  template <class Reorder>
  void ReorderFaces(Reorder&& reorder)
  {
    reorder(m_data);
    m_indices.assign(m_data.mesh.indices.begin(), m_data.mesh.indices.end());
  }

  std::vector<size_t> FindSubsets(std::string_view name, bool exact) const { return m_data.FindSubsets(name, exact); }
  // Of the source mesh's positions, computed on first request and cached.
  bool BoundingBox(MeshBox& box);
  float BoundingRadius();

  // The render mesh's buffers (ReleaseRenderData), or everything (ReleaseAll).
  void ReleaseRenderData();
  void ReleaseAll();

  // Opaque pass, then (with materials) the translucent pass; GFX_E_INVALIDCALL without a render mesh.
  // Material and texture stage 0 are set per subset only with drawWithMaterials; without it the caller
  // has set them for the whole model. Without `textured` (the wire frame) stage 0 gets no texture.
  GfxResult Draw(IGfxDevice* device, bool textured = true);

  std::vector<CMeshSubset>& Subsets() { return m_data.subsets; }
  const MeshModelData& Data() const { return m_data; }
  const std::vector<std::string>& TextureNames() const { return m_data.textureNames; }
  const std::vector<SGfxMaterial>& Materials() const { return m_materials; }
  uint32_t MaterialCount() const { return static_cast<uint32_t>(m_materials.size()); }
  IGfxTexture* Texture(size_t material) const;
  const std::shared_ptr<CModelTexture>& TextureShare(size_t material) const { return m_textures[material]; }
  void SetTextureShare(size_t material, std::shared_ptr<CModelTexture> texture) { m_textures[material] = std::move(texture); }
  bool HasRenderMesh() const { return static_cast<bool>(m_renderVertices); }
  IGfxVertexBuffer* RenderVertices() const { return m_renderVertices.Get(); }
  const std::vector<uint8_t>& SourceVertices() const { return m_source; }
  const float* DetailOffsets() const { return m_detailDrawn ? m_detail : nullptr; }

  bool drawWithMaterials = true; // fish and food
  bool workOnSource = false;     // Lock, Unlock and VertexFormat address the source mesh

private:
  GfxResult MakeRenderMesh(IGfxDevice* device, uint32_t fvf, bool detail);
  std::vector<Float3> SourcePositions() const;

  MeshModelData m_data;
  std::vector<uint8_t> m_source;   // m_vertexCount vertices in m_sourceFvf
  std::vector<uint16_t> m_indices; // three per face
  uint32_t m_sourceFvf = 0;
  uint32_t m_vertexCount = 0;
  std::vector<SGfxMaterial> m_materials;
  std::vector<std::shared_ptr<CModelTexture>> m_textures;

  CGfxPtr<IGfxVertexBuffer> m_renderVertices;
  CGfxPtr<IGfxIndexBuffer> m_renderIndices;
  uint32_t m_renderFvf = 0;
  uint32_t m_cloneFvf = 0; // remembered by CloneRenderMesh
  bool m_renderLocked = false;

  bool m_boxCached = false, m_radiusCached = false;
  MeshBox m_box;
  float m_radius = -1;
  bool m_detailDrawn = false;
  float m_detail[2] = {0, 0};
};

// Reads the member "x" of the package (detached and freed here), builds the model and gets each
// material's texture from the cache with that package. Null when the member is missing, does not parse
// or the mesh does not fit; a texture that cannot be had leaves its material untextured.
std::unique_ptr<CMeshModel> LoadModel(CVmfPackage& package, CModelTextureCache& cache, const char** reason = nullptr);

/*
 * Keeps a mesh as packed vertex bytes in memory and, on request, as vertex and index buffers on a
 * device. LoadModel reads a package member, hands the parsed data to SetData and attaches the
 * textures. SetData checks and packs the mesh; MakeRenderMesh, which the rebuild and clone methods
 * call, converts those bytes to a layout and uploads them; Draw issues the planned calls from the
 * buffers. A render mesh therefore has to be made after SetData and before Draw, and again after
 * the source bytes change if the change is to be drawn.
 */
#include "mesh/model/MeshModel.h"

#include <algorithm>
#include <cstring>

#include "mesh/DrawPlan.h"
#include "mesh/MeshSort.h"
#include "mesh/VertexFormat.h"
#include "package/VmfPackage.h"
#include "platform/Random.h"

namespace {

// Layouts the model can hold: XYZ position, optional normal, two-float texture pairs (PackVertices'
// family, which it checks on an empty mesh).
bool ModelLayout(uint32_t fvf)
{
  std::vector<uint8_t> none;
  return PackVertices(MeshData{}, fvf, none);
}

// The vertices re-laid out from `from` to `to`: position, the normal when both have one, the texture pairs
// both have; everything else zero.
std::vector<uint8_t> Relayout(const std::vector<uint8_t>& source, uint32_t from, uint32_t to, uint32_t count)
{
  const uint32_t inStride = FvfStride(from), outStride = FvfStride(to);
  std::vector<uint8_t> out(static_cast<size_t>(count) * outStride, 0);
  const bool normal = (from & Fvf::Normal) && (to & Fvf::Normal);
  // Going from one pair to two copies the first and leaves the second zero, ready for the detail
  // coordinates to be filled in.
  const uint32_t pairs = std::min(FvfTexCount(from), FvfTexCount(to));
  for (uint32_t v = 0; v < count; ++v) {
    const uint8_t* in = source.data() + static_cast<size_t>(v) * inStride;
    uint8_t* o = out.data() + static_cast<size_t>(v) * outStride;
    std::memcpy(o, in, 12);
    if (normal)
      std::memcpy(o + FvfNormalOffset(to), in + FvfNormalOffset(from), 12);
    for (uint32_t s = 0; s < pairs; ++s)
      std::memcpy(o + FvfTexOffset(to, s), in + FvfTexOffset(from, s), 8);
  }
  return out;
}

SGfxColorValue Colour(const float c[4]) { return SGfxColorValue{c[0], c[1], c[2], c[3]}; }

} // namespace

// The old content is released before any check, so a false return leaves the model empty rather
// than with its previous mesh.
bool CMeshModel::SetData(MeshModelData data)
{
  ReleaseAll();
  const MeshData& mesh = data.mesh;
  // Indices are uploaded as 16 bits; with at most 65535 vertices the largest valid index is 65534.
  if (mesh.positions.empty() || mesh.positions.size() > 0xFFFF)
    return false;
  uint32_t fvf = Fvf::Xyz;
  // Normals and texture coordinates count only when there is one per vertex; an array of another
  // length is left out of the layout.
  if (mesh.normals.size() == mesh.positions.size())
    fvf |= Fvf::Normal;
  if (mesh.uvs.size() == mesh.positions.size())
    fvf |= Fvf::Tex1;
  std::vector<uint8_t> bytes;
  if (!PackVertices(mesh, fvf, bytes))
    return false;
  // This has to run before the indices are narrowed below: 65537 would turn into 1 and pass as a
  // valid vertex.
  for (uint32_t index : mesh.indices)
    if (index >= mesh.positions.size())
      return false;
  // From here on `mesh` refers to moved-from data, so the rest reads m_data.
  m_data = std::move(data);
  m_source = std::move(bytes);
  m_sourceFvf = fvf;
  m_vertexCount = static_cast<uint32_t>(m_data.mesh.positions.size());
  m_indices.assign(m_data.mesh.indices.begin(), m_data.mesh.indices.end());
  for (const MeshMaterial& m : m_data.mesh.materials) {
    SGfxMaterial material{};
    material.Diffuse = Colour(m.diffuse);
    material.Ambient = Colour(m.diffuse); // lit by the scene's ambient light in the material's own colour
    material.Specular = Colour(m.specular);
    material.Emissive = Colour(m.emissive);
    material.Power = m.power;
    m_materials.push_back(material);
  }
  // Texture slots and names get the same length as the materials, so one material number indexes
  // all three.
  m_textures.assign(m_materials.size(), nullptr);
  m_data.textureNames.resize(m_materials.size());
  return true;
}

IGfxTexture* CMeshModel::Texture(size_t material) const
{
  return material < m_textures.size() && m_textures[material] ? m_textures[material]->Texture() : nullptr;
}

// Gives either the source bytes, which need no lock, or the locked render buffer. In render mode a
// second call before UnlockVertices returns null. workOnSource must not change between the two
// calls, because UnlockVertices does nothing while it is set and the buffer would stay locked.
uint8_t* CMeshModel::LockVertices()
{
  if (workOnSource)
    return m_source.empty() ? nullptr : m_source.data();
  if (!m_renderVertices || m_renderLocked)
    return nullptr;
  uint8_t* data = nullptr;
  if (GfxFailed(m_renderVertices->Lock(0, 0, &data, 0)))
    return nullptr;
  m_renderLocked = true;
  return data;
}

void CMeshModel::UnlockVertices()
{
  if (workOnSource || !m_renderLocked)
    return;
  m_renderVertices->Unlock();
  m_renderLocked = false;
}

GfxResult CMeshModel::MakeRenderMesh(IGfxDevice* device, uint32_t fvf, bool detail)
{
  // The old buffers go first, so after a failure there is no render mesh and Draw returns
  // GFX_E_INVALIDCALL.
  ReleaseRenderData();
  if (!device || m_source.empty() || !ModelLayout(fvf))
    return GFX_E_INVALIDCALL;
  std::vector<uint8_t> vertices = Relayout(m_source, m_sourceFvf, fvf, m_vertexCount);
  if (detail && FvfTexCount(fvf) >= 2) {
    // The two offsets are drawn once and reused, so rebuilding the mesh does not shift its detail
    // coordinates.
    if (!m_detailDrawn) {
      m_detail[0] = RandUnit();
      m_detail[1] = RandUnit();
      m_detailDrawn = true;
    }
    FillDetailCoordinates(vertices, fvf, m_detail[0], m_detail[1]);
  }
  // Both buffers stay in locals until they are filled; an early return never leaves the members
  // with only one of them.
  CGfxPtr<IGfxVertexBuffer> vb;
  CGfxPtr<IGfxIndexBuffer> ib;
  GfxResult hr = device->CreateVertexBuffer(static_cast<uint32_t>(vertices.size()), GFX_USAGE_WRITEONLY, fvf,
                                            GFX_POOL_MANAGED, vb.Out());
  if (GfxFailed(hr))
    return hr;
  const uint32_t indexBytes = static_cast<uint32_t>(m_indices.size() * 2);
  // A mesh without indices still gets room for one, so m_renderIndices is set and Draw does not
  // reject the model.
  hr = device->CreateIndexBuffer(std::max<uint32_t>(indexBytes, 2), GFX_USAGE_WRITEONLY, GFX_FMT_INDEX16,
                                 GFX_POOL_MANAGED, ib.Out());
  if (GfxFailed(hr))
    return hr;
  uint8_t* p = nullptr;
  if (GfxFailed(hr = vb->Lock(0, 0, &p, 0)))
    return hr;
  std::memcpy(p, vertices.data(), vertices.size());
  vb->Unlock();
  if (GfxFailed(hr = ib->Lock(0, 0, &p, 0)))
    return hr;
  if (indexBytes)
    std::memcpy(p, m_indices.data(), indexBytes);
  ib->Unlock();
  m_renderVertices = std::move(vb);
  m_renderIndices = std::move(ib);
  m_renderFvf = fvf;
  return GFX_OK;
}

GfxResult CMeshModel::RebuildRenderMesh(IGfxDevice* device) { return MakeRenderMesh(device, m_sourceFvf, false); }

GfxResult CMeshModel::CloneRenderMesh(IGfxDevice* device, uint32_t fvf)
{
  // Remembered even if the build fails, since the detail variant reuses this layout.
  m_cloneFvf = fvf;
  return MakeRenderMesh(device, fvf, false);
}

GfxResult CMeshModel::CloneRenderMeshWithDetailCoordinates(IGfxDevice* device)
{
  // Without an earlier clone the layout falls back to Fvf::RenderMesh. Detail coordinates are
  // filled only if the layout has at least two texture pairs.
  return MakeRenderMesh(device, m_cloneFvf ? m_cloneFvf : Fvf::RenderMesh, true);
}

void CMeshModel::BuildSubsets()
{
  m_data.subsets.clear();
  for (const AttributeRange& range : BuildAttributeTable(m_data.mesh)) {
    CMeshSubset subset;
    // This points into the model object itself, so it holds only while the model stays at the same
    // address.
    subset.mesh = &m_data;
    subset.range = range;
    m_data.subsets.push_back(subset);
  }
}

std::vector<Float3> CMeshModel::SourcePositions() const
{
  std::vector<Float3> positions(m_vertexCount);
  const uint32_t stride = FvfStride(m_sourceFvf);
  // The position is the first 12 bytes of each vertex in every layout used here.
  for (uint32_t v = 0; v < m_vertexCount; ++v)
    std::memcpy(&positions[v], m_source.data() + static_cast<size_t>(v) * stride, 12);
  return positions;
}

bool CMeshModel::BoundingBox(MeshBox& box)
{
  // Computed once and then kept until ReleaseAll; writing through LockVertices does not reset the
  // flag, so later edits leave the box as it was.
  if (!m_boxCached)
    m_boxCached = ComputeBoundingBox(SourcePositions(), m_box);
  if (m_boxCached)
    box = m_box;
  return m_boxCached;
}

float CMeshModel::BoundingRadius()
{
  if (!m_radiusCached) {
    m_radius = ComputeBoundingRadius(SourcePositions());
    // A negative radius means there was no result; it is returned but not cached, so the next call
    // computes again.
    m_radiusCached = m_radius >= 0;
  }
  return m_radius;
}

void CMeshModel::ReleaseRenderData()
{
  // A buffer still locked by LockVertices is unlocked before it is let go.
  if (m_renderLocked && m_renderVertices)
    m_renderVertices->Unlock();
  m_renderLocked = false;
  m_renderVertices.Reset();
  m_renderIndices.Reset();
  m_renderFvf = 0;
}

void CMeshModel::ReleaseAll()
{
  ReleaseRenderData();
  m_textures.clear();
  m_materials.clear();
  m_source.clear();
  m_indices.clear();
  m_vertexCount = 0;
  m_data = MeshModelData{};
  m_boxCached = m_radiusCached = false;
}

GfxResult CMeshModel::Draw(IGfxDevice* device, bool textured)
{
  if (!device || !m_renderVertices || !m_renderIndices)
    return GFX_E_INVALIDCALL;
  device->SetVertexShader(m_renderFvf);
  // Layout and stride both come from m_renderFvf, which MakeRenderMesh sets together with the
  // buffers, so they match the uploaded bytes.
  device->SetStreamSource(0, m_renderVertices.Get(), FvfStride(m_renderFvf));
  device->SetIndices(m_renderIndices.Get(), 0);
  GfxResult result = GFX_OK;
  for (const MeshDrawCall& call : PlanModelDraw(m_data, drawWithMaterials)) {
    // Without materials the caller has set material and texture for the whole model.
    if (drawWithMaterials && call.material < m_materials.size()) {
      device->SetMaterial(&m_materials[call.material]);
      device->SetTexture(0, textured ? Texture(call.material) : nullptr);
    }
    const GfxResult hr = device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, call.minIndex, call.vertexCount,
                                                      call.startIndex, call.primitiveCount);
    if (GfxFailed(hr))
      result = hr;
  }
  return result;
}

// Returns null on failure, with the cause in `reason` where the caller passed one.
std::unique_ptr<CMeshModel> LoadModel(CVmfPackage& package, CModelTextureCache& cache, const char** reason)
{
  if (!package.Read("x")) {
    if (reason)
      *reason = "no member x";
    return nullptr;
  }
  const CDataBlock member = package.Detach();
  MeshModelData data;
  if (!LoadMeshModelData(member.Data(), member.Size(), data, reason))
    return nullptr;
  auto model = std::make_unique<CMeshModel>();
  if (!model->SetData(std::move(data))) {
    if (reason)
      *reason = "mesh does not fit the model";
    return nullptr;
  }
  // Runs after SetData, which creates the texture slots and gives every material a name entry. A
  // material with an empty name keeps its null texture.
  for (size_t m = 0; m < model->MaterialCount(); ++m) {
    const std::string& name = model->TextureNames()[m];
    if (!name.empty())
      model->SetTextureShare(m, cache.Get(name, &package));
  }
  return model;
}

/*
 * Loads images into textures and keeps them in a list keyed by the file part of their names.
 * SetupFormats has to come first, as it supplies the format table and the device that Load uses.
 * Both Get methods look in the list, then fetch the bytes from their source and pass them to Load,
 * which prepares the image, fills a texture and adds the item. Found and new items alike leave
 * through Shared, so each pointer returned by a Get carries one reference to give back through
 * Release.
 */
#include "package/texture/TextureManager.h"

#include <algorithm>
#include <cstring>

#include "package/DataBlock.h"
#include "package/DataStream.h"
#include "package/Path.h"
#include "package/VmfPackage.h"
#include "package/image/PixelFormat.h"
#include "package/image/TextureImage.h"

const uint32_t kTextureCandidateFormats[] = {
    PixelFormat::X8R8G8B8, PixelFormat::R5G6B5, PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5,
    PixelFormat::A4R4G4B4, PixelFormat::A8R8G8B8, PixelFormat::DXT1,     PixelFormat::DXT2,
    PixelFormat::DXT3,     PixelFormat::DXT4,     PixelFormat::DXT5,
};
const size_t kTextureCandidateFormatCount = sizeof(kTextureCandidateFormats) / sizeof(kTextureCandidateFormats[0]);

GfxResult CTextureManager::SetupFormats(IGfxSystem* system, uint32_t adapter, GfxDevType type,
                                        GfxFormat adapterFormat, IGfxDevice* device)
{
  if (!system || !device)
    return GFX_E_INVALIDCALL;
  SGfxCaps caps{};
  // On failure the earlier table and device stay in use; both change only in the overload called
  // at the end.
  const GfxResult hr = device->GetDeviceCaps(&caps);
  if (GfxFailed(hr))
    return hr;
  TextureDeviceCaps desc;
  for (size_t i = 0; i < kTextureCandidateFormatCount; ++i) {
    const auto format = static_cast<GfxFormat>(kTextureCandidateFormats[i]);
    // Accepted formats are appended in candidate order, so reordering the array changes the order
    // the table receives.
    if (GfxSucceeded(system->CheckDeviceFormat(adapter, type, adapterFormat, 0, GFX_RTYPE_TEXTURE, format)))
      desc.formats.push_back(format);
  }
  desc.maxWidth = caps.MaxTextureWidth;
  desc.maxHeight = caps.MaxTextureHeight;
  desc.powerOfTwo = (caps.TextureCaps & GFX_PTEXTURECAPS_POW2) != 0;
  desc.square = (caps.TextureCaps & GFX_PTEXTURECAPS_SQUAREONLY) != 0;
  SetupFormats(device, desc);
  return GFX_OK;
}

void CTextureManager::SetupFormats(IGfxDevice* device, const TextureDeviceCaps& caps)
{
  // Starts from an empty table so that nothing accepted for an earlier device remains.
  m_table = CTextureFormatTable{};
  m_table.Setup(caps);
  m_device = device;
}

CTextureItem* CTextureManager::Find(const std::string& name) const
{
  // The cast holds because Load is the one place that adds to m_list, and it adds only
  // CTextureItem objects. No reference is added here, unlike in the Get methods.
  return static_cast<CTextureItem*>(m_list.Find(FilePart(name)));
}

CTextureItem* CTextureManager::Shared(CTextureItem* item)
{
  item->AddRef(); // the caller's reference
  return item;
}

CTextureItem* CTextureManager::GetFromPackage(CVmfPackage& package, const std::string& name, uint32_t colourKey)
{
  // The list is searched before the device is checked, so loaded textures can still be fetched
  // after ForgetDevice. A found item is returned as it was loaded, whatever colour key is passed
  // now.
  if (CTextureItem* item = Find(name))
    return Shared(item);
  if (!m_device) {
    m_failure = "no device";
    return nullptr;
  }
  // Modelling tools write texture names with their folders ("C:\\art\\skin.tga", "textures/skin.tga");
  // packages hold the file alone, so a name that is not a member is tried by its file part.
  const CDataBlock* member = package.Read(name);
  // The second read is tried only if stripping the folders changes the name; otherwise it would
  // repeat the first.
  if (!member && FilePart(name) != name)
    member = package.Read(FilePart(name));
  if (!member) {
    m_failure = "no member " + name;
    return nullptr;
  }
  CTextureItem* item = Load(name, member->Data(), member->Size(), colourKey);
  package.Release();
  return item;
}

CTextureItem* CTextureManager::GetFromSource(const std::string& name, int kind, const CDataBlock* block,
                                             uint32_t colourKey)
{
  if (CTextureItem* item = Find(name))
    return Shared(item);
  if (!m_device) {
    m_failure = "no device";
    return nullptr;
  }
  if (kind == kImageFromMemory) {
    if (!block || !block->IsValid()) {
      m_failure = "no block";
      return nullptr;
    }
    return Load(name, block->Data(), block->Size(), colourKey);
  }
  CDataStream stream;
  if (!stream.Open(name, kind)) {
    m_failure = "cannot open " + name;
    return nullptr;
  }
  // Has to outlive the Load call, which works on a plain pointer into this block.
  const CDataBlock all = stream.ReadAll();
  if (!all) {
    m_failure = "cannot read " + name;
    return nullptr;
  }
  return Load(name, all.Data(), all.Size(), colourKey);
}

CTextureItem* CTextureManager::Load(const std::string& name, const uint8_t* data, size_t size, uint32_t colourKey)
{
  TextureImage image;
  const char* reason = nullptr;
  // The plan that comes back decides the size, level count and format of the texture; m_table is
  // what ties it to the device's limits.
  if (!PrepareTextureImage(data, size, colourKey, m_table, image, &reason)) {
    m_failure = reason ? reason : "image does not load";
    return nullptr;
  }
  // Holds the texture until the item takes it over, so the early returns below release it.
  CGfxPtr<IGfxTexture> texture;
  GfxResult hr = m_device->CreateTexture(image.plan.width, image.plan.height, image.plan.mipLevels, 0,
                                         static_cast<GfxFormat>(image.plan.format), GFX_POOL_MANAGED, texture.Out());
  if (GfxFailed(hr) || !texture) {
    m_failure = "texture creation failed";
    return nullptr;
  }
  SGfxLockedRect locked{};
  hr = texture->LockRect(0, &locked, nullptr, 0);
  if (GfxFailed(hr) || !locked.pBits || locked.Pitch <= 0) {
    m_failure = "texture lock failed";
    return nullptr;
  }
  // Rows are copied one by one: the device's pitch may be wider than the image's.
  const size_t rowBytes = static_cast<size_t>(std::min<uint64_t>(image.pitch, static_cast<uint64_t>(locked.Pitch)));
  for (uint32_t row = 0; row < image.rows; ++row) {
    const size_t from = static_cast<size_t>(row * image.pitch);
    // Stops before a row that would read past the end of the image bytes.
    if (from + rowBytes > image.bytes.size())
      break;
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch),
                image.bytes.data() + from, rowBytes);
  }
  texture->UnlockRect(0);

  // Created only after the last step that can return early, so no failure path has an item to
  // delete.
  auto* item = new CTextureItem(FilePart(name));
  item->texture = std::move(texture);
  item->width = image.plan.width;
  item->height = image.plan.height;
  item->levels = image.plan.mipLevels;
  item->colourKey = colourKey;
  item->format = image.plan.format;
  item->filter = image.plan.filter;
  // From here the list owns the item, and the caller gets just a counted reference to it.
  m_list.AddFront(item);
  m_failure.clear();
  return Shared(item);
}

void CTextureManager::Release(CTextureItem* item)
{
  if (item)
    m_list.Release(item);
}

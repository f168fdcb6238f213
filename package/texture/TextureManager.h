#pragma once
// CTextureManager: textures shared by file name. An image from a package member, a file or a resource
// becomes a texture of the managed pool whose size and format follow the device's format table
// (package/image/TextureFormats.h). Items are named by the file part of the name, so "a\B.bmp" and
// "b.BMP" are the same texture.
//
// Ownership: the manager's list owns the items. Every successful Get adds one reference for its caller,
// which gives it back with Release; the list's release rule destroys the item (and its texture) when
// the last caller's reference goes. The device is not owned: SetupFormats names it, and the caller
// keeps it alive while the manager can create textures (ForgetDevice drops it).
#include <cstdint>
#include <string>

#include "package/NamedList.h"
#include "package/image/TextureFormats.h"
#include "platform/gfx/Gfx.h"

class CDataBlock;
class CVmfPackage;

class CTextureItem : public CNamedItem
{
public:
  explicit CTextureItem(const std::string& name) : CNamedItem(name) {}
  CGfxPtr<IGfxTexture> texture;
  uint32_t width = 0, height = 0;
  uint32_t levels = 1;
  uint32_t colourKey = 0; // ARGB, 0 = none
  uint32_t format = 0;
  uint32_t filter = 0; // the filter the image was loaded with (1 copy, 4 triangle)
};

// Image source kinds, as for CDataStream.
constexpr int kImageFromMemory = 1;
constexpr int kImageFromFile = 2;
constexpr int kImageFromResource = 3;

// The formats a texture table considers, in the order the table asks for them.
extern const uint32_t kTextureCandidateFormats[];
extern const size_t kTextureCandidateFormatCount;

class CTextureManager
{
public:
  CTextureManager() = default;
  CTextureManager(const CTextureManager&) = delete;
  CTextureManager& operator=(const CTextureManager&) = delete;

  // Fills the format table and size limits by asking `system` which candidate formats it accepts for
  // textures on that adapter and display format, and `device` for its limits; names the device used for
  // creating textures. GFX_E_INVALIDCALL without a device or system.
  GfxResult SetupFormats(IGfxSystem* system, uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                         IGfxDevice* device);
  // The same from a description of the device (tests, or callers that know the formats already).
  void SetupFormats(IGfxDevice* device, const TextureDeviceCaps& caps);
  void ForgetDevice() { m_device = nullptr; }
  const CTextureFormatTable& Formats() const { return m_table; }

  // The item of that name (its file part, ignoring case) if loaded; else reads the member from the
  // package (the whole name, else its file part) and loads it. Null when there is no device, no such
  // member or the image does not load.
  CTextureItem* GetFromPackage(CVmfPackage& package, const std::string& name, uint32_t colourKey);
  // The same for a file (kind 2), a resource (kind 3) or a given block (kind 1, `block` borrowed).
  CTextureItem* GetFromSource(const std::string& name, int kind, const CDataBlock* block, uint32_t colourKey);
  // The list's release rule; ignores null and items of other lists.
  void Release(CTextureItem* item);

  CTextureItem* Find(const std::string& name) const;
  int Count() const { return m_list.Count(); }
  // Destroys every item, whoever still holds it (device shutdown).
  void Clear() { m_list.Clear(); }

  // Why the last load failed (for tests and diagnostics); empty after a success.
  const std::string& LastFailure() const { return m_failure; }

private:
  CTextureItem* Load(const std::string& name, const uint8_t* data, size_t size, uint32_t colourKey);
  CTextureItem* Shared(CTextureItem* item);

  CNamedList m_list;
  CTextureFormatTable m_table;
  IGfxDevice* m_device = nullptr;
  std::string m_failure;
};

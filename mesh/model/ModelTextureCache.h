#pragma once
// CModelTextureCache: lets every model of a species share one copy of each texture. The map holds weak
// references by lower-case file name; models hold the owning ones. When the last model using a texture
// goes, its CModelTexture gives the manager item back (which frees the texture) and the map entry turns
// stale; the next lookup loads it again.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "package/texture/TextureManager.h"

class CVmfPackage;

// One owning share of a texture manager item.
class CModelTexture
{
public:
  CModelTexture(CTextureManager& manager, CTextureItem* item) : m_manager(manager), m_item(item) {}
  ~CModelTexture() { m_manager.Release(m_item); }
  CModelTexture(const CModelTexture&) = delete;
  CModelTexture& operator=(const CModelTexture&) = delete;

  IGfxTexture* Texture() const { return m_item->texture.Get(); }
  CTextureItem* Item() const { return m_item; }

private:
  CTextureManager& m_manager;
  CTextureItem* m_item;
};

class CModelTextureCache
{
public:
  // The manager must outlive the cache and every texture handed out.
  explicit CModelTextureCache(CTextureManager& manager) : m_manager(manager) {}

  // A shared reference to the texture of that name (lower-cased first): the live one if any, else a new
  // one from the package member of that name (through the manager) or, without a package, from a file.
  // Empty when it cannot be created; nothing is stored then.
  std::shared_ptr<CModelTexture> Get(const std::string& name, CVmfPackage* package);

  // Entries, stale ones included; whether the name has a live texture.
  size_t EntryCount() const { return m_map.size(); }
  bool IsLive(const std::string& name) const;

private:
  CTextureManager& m_manager;
  std::map<std::string, std::weak_ptr<CModelTexture>> m_map;
};

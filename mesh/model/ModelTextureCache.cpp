/*
 * Finds or loads a shared texture by its lower-cased name, so names differing only in case share
 * one copy.
 */
#include "mesh/model/ModelTextureCache.h"

#include "mesh/MeshModelData.h"

std::shared_ptr<CModelTexture> CModelTextureCache::Get(const std::string& name, CVmfPackage* package)
{
  const std::string key = LowerCaseName(name);
  auto found = m_map.find(key);
  // An expired entry fails the lock and falls through to a fresh load.
  if (found != m_map.end())
    if (std::shared_ptr<CModelTexture> live = found->second.lock())
      return live;
  CTextureItem* item = package ? m_manager.GetFromPackage(*package, key, 0)
                               : m_manager.GetFromSource(key, kImageFromFile, nullptr, 0);
  if (!item)
    return nullptr;
  // From here on the last share to go gives the item back.
  auto texture = std::make_shared<CModelTexture>(m_manager, item);
  m_map[key] = texture; // replaces a stale entry
  return texture;
}

bool CModelTextureCache::IsLive(const std::string& name) const
{
  auto found = m_map.find(LowerCaseName(name));
  return found != m_map.end() && !found->second.expired();
}

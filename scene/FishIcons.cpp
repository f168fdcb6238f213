/*
 * Gives catalogue entries their pictures by opening each species' package, decoding its bitmap and
 * handing the picture to a separate store.
 */
#include "scene/FishIcons.h"

#include <cstdio>

#include "package/VmfPackage.h"

int LoadFishIcons(std::vector<FishInfo>& catalogue, const std::string& folder,
                  std::vector<std::unique_ptr<CDib>>& store)
{
  int loaded = 0;
  for (FishInfo& fish : catalogue) {
    // Entries that have an icon are skipped, so another call retries only those still at 0.
    if (fish.icon != 0)
      continue;
    char name[32];
    std::snprintf(name, sizeof name, "Fish%04d", static_cast<int>(fish.number));
    CVmfPackage package;
    if (!package.Open(folder + name, 2))
      continue;
    std::snprintf(name, sizeof name, "Icon%04d.bmp", static_cast<int>(fish.number));
    const CDataBlock* member = package.Read(name);
    std::unique_ptr<CDib> icon = member ? LoadBmp(member->Data(), member->Size()) : nullptr;
    if (!icon)
      continue;
    // This is the address of the CDib itself, not of its unique_ptr, so it stays valid when the
    // store grows.
    fish.icon = reinterpret_cast<uintptr_t>(icon.get());
    store.push_back(std::move(icon));
    ++loaded;
  }
  return loaded;
}

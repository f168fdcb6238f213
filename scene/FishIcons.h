#pragma once
// The fish list's icons: "Icon%04d.bmp" of each species' package, read for every catalogue entry
// that has no icon yet. FishInfo::icon then points at the picture, which `store` owns (it must live
// as long as the catalogue's entries are drawn).
#include <memory>
#include <string>
#include <vector>

#include "package/image/Dib.h"
#include "scene/FishCatalogue.h"

// A missing package or member leaves an entry's icon at 0. Returns how many icons were read.
int LoadFishIcons(std::vector<FishInfo>& catalogue, const std::string& folder,
                  std::vector<std::unique_ptr<CDib>>& store);

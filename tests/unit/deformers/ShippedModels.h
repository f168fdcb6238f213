#pragma once
// The shipped species' meshes, built in memory from the content generator and read with the
// program's own .x reader.
#include <string>
#include <vector>

#include "content/fish/FishPackages.h"
#include "content/fish/FishDesigns.h"
#include "mesh/MeshModelData.h"

struct ShippedModel {
  int number;
  std::string name;
  MeshModelData model;
};

inline const std::vector<ShippedModel>& ShippedModels()
{
  static const std::vector<ShippedModel> all = [] {
    std::vector<ShippedModel> out;
    for (const FishSpecies& s : ShippedSpecies()) {
      std::vector<FishMember> members;
      std::string error;
      if (!BuildFishMembers(s, members, error))
        continue;
      for (const FishMember& m : members) {
        ShippedModel sm{s.number, s.name, {}};
        if (m.name == "x" && LoadMeshModelData(m.bytes.data(), m.bytes.size(), sm.model))
          out.push_back(std::move(sm));
      }
    }
    return out;
  }();
  return all;
}

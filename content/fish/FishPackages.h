#pragma once
// Builds every shipped species package "Fish%04d.vmf": the mesh "x", the body texture, the 4 x 4
// part marker textures, "Info%04d.txt", "Icon%04d.bmp" and "Att.txt".
#include <cstdint>
#include <string>
#include <vector>

#include "content/fish/FishDesigns.h"

// Writes every Fish%04d.vmf into outDir (which must exist). False with a reason on the first failure.
bool GenerateFishPackages(const std::string& outDir, std::string& error);

// The members of one species' package, in package order (name, bytes, packed).
struct FishMember {
  std::string name;
  std::vector<uint8_t> bytes;
  bool packed;
};
bool BuildFishMembers(const FishSpecies& species, std::vector<FishMember>& members, std::string& error);

// "Att.txt" text: seven lines, one value each.
std::string FishAttributeText(const FishAttributes& attributes);

constexpr int kFishIconWidth = 80;
constexpr int kFishIconHeight = 40;

#pragma once
// The fish catalogue and the random-fish file over the program folder: EnumerateFish lists the
// "Fish*.vmf" packages and reads their info texts; LoadRandomCandidates and SaveRandomCandidates read
// and write "RandomFish".
#include <string>
#include <vector>

#include "scene/FishCatalogue.h"
#include "settings/AppSettings.h"
#include "settings/SettingsFile.h"  // RANDOM_FISH_FILE, which settings files carry too

// Reads "Info%04d.txt" of a package in `folder`.
class CPackageFishInfo final : public IFishInfoSource {
 public:
  explicit CPackageFishInfo(std::string folder) : m_folder(std::move(folder)) {}
  bool ReadInfoText(const std::string& fileName, int32_t number, std::string* text) override;

 private:
  std::string m_folder;
};

// The catalogue of the packages in `folder` (sorted by group, then fish number).
std::vector<FishInfo> EnumerateFish(const std::string& folder);
// Flags from "RandomFish" in `folder`; without the file every entry when a slot holds 9999.
void LoadRandomCandidates(const std::string& folder, std::vector<FishInfo>& catalogue, const AppSettings& settings);
// Writes the flagged entries (temporary name, then renamed into place). False when it cannot be written.
bool SaveRandomCandidates(const std::string& folder, const std::vector<FishInfo>& catalogue);

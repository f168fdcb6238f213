#pragma once
// The catalogue of installed fish species: one entry per "Fish%04d.vmf" package with its group (the
// sort key), fish number, name and random-candidate flag; and the "RandomFish" file that stores which
// species random slots may draw.
//
// "Info%04d.txt": the group, a second number (not used) and the name, separated by single spaces; the
// name is everything after the second space, unchanged. "RandomFish": u32 n, then n u32 fish numbers,
// little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t FISH_NAME_MAX = 63;
constexpr size_t FISH_INFO_LOOKED_AT = 255;

struct FishInfo {
  int32_t group = 0;
  int32_t number = 0;
  int32_t candidate = 0;  // 1 when random slots may draw it
  uintptr_t icon = 0;     // the icon image's handle (platform side), 0 until loaded
  std::string name;       // at most 63 characters
};

// The fish number of a package file name: the decimal value after "Fish" ("Fish1011.vmf" gives
// 1011); 0 when the name does not start with "Fish" (any case) or no digits follow.
int32_t FishNumberFromFileName(const std::string& fileName);

// Parses an info text (at most its first 255 bytes): group = the first integer (0 when there is none),
// name = everything after the second space, cut to 63 characters ("" when there is no second space).
void ParseFishInfoText(const char* text, size_t size, FishInfo* info);

// By group, then by fish number, both ascending.
void SortCatalogue(std::vector<FishInfo>& catalogue);

// What building the catalogue needs from the packages: the info text of the package `fileName`; false
// when the package does not open or has no info member.
class IFishInfoSource {
 public:
  virtual bool ReadInfoText(const std::string& fileName, int32_t number, std::string* text) = 0;

 protected:
  ~IFishInfoSource() = default;
};

// EnumerateFish over a listing: an entry per file whose package opens and has its info text, flagged as
// a candidate, then sorted.
std::vector<FishInfo> BuildCatalogue(const std::vector<std::string>& fileNames, IFishInfoSource& source);

enum class ERandomFishFile { Ok, Truncated };

// The fish numbers of a "RandomFish" file. A file shorter than its count says keeps the complete numbers
// it has and reports Truncated; a missing count is an empty list.
ERandomFishFile ParseRandomFishFile(const uint8_t* data, size_t size, std::vector<int32_t>* numbers);
// The file's bytes for the flagged entries, in catalogue order.
std::vector<uint8_t> RandomFishFileBytes(const std::vector<FishInfo>& catalogue);

// LoadRandomCandidates' flag rule: with a file, exactly the listed numbers; without one, every entry
// when `anyRandomSlot`, otherwise none.
void ApplyRandomCandidates(std::vector<FishInfo>& catalogue, const std::vector<int32_t>* fileNumbers,
                           bool anyRandomSlot);

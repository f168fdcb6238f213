#pragma once
// The aquarium page's tank list: every tank package in the program folder with its display name.
#include <string>
#include <vector>

struct STankEntry {
  std::string text;
  std::string fileName;  // e.g. "Tank0001.vmf"
};

// Every "Tank*.vmf" in the folder (folder ends in "\") whose package opens; text = the member "Info.txt"
// (up to its first NUL or line break, trailing spaces dropped; the file name when the member is missing
// or empty); sorted by text ignoring case (then by file name, so the order is stable).
std::vector<STankEntry> BuildTankList(const std::string& folder);
// The entry whose fileName equals tankName + ".vmf" ignoring case; 0 when none matches; -1 for an empty
// list.
int FindTankEntry(const std::vector<STankEntry>& list, const char* tankName);

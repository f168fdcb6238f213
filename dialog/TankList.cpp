/*
 * Lists the tank packages of a folder for display and finds the entry of a given tank. File names
 * are gathered first, then each package is opened for its display text, and the list is sorted.
 * Positions returned by FindTankEntry refer to the list as passed in.
 */
#include "dialog/TankList.h"

#include <algorithm>
#include <cstring>

#include "package/DataStream.h"
#include "package/TextCompare.h"
#include "package/VmfPackage.h"
#include "platform/FileSystem.h"

namespace {

constexpr char kTankPrefix[] = "Tank";
constexpr char kTankExtension[] = ".vmf";

// The wildcard match of the file system may be looser than the pattern (short names on Windows), so
// the name is checked again.
bool IsTankFileName(const std::string& name)
{
  const size_t prefix = std::strlen(kTankPrefix), extension = std::strlen(kTankExtension);
  // The length test comes first: it keeps the subtraction from wrapping and the two parts from
  // overlapping. "Tank.vmf" with 8 characters just passes.
  return name.size() >= prefix + extension && EqualNoCase(std::string_view(name).substr(0, prefix), kTankPrefix) &&
         EqualNoCase(std::string_view(name).substr(name.size() - extension), kTankExtension);
}

// The display name: the first line of the text, without trailing spaces.
std::string FirstLine(const char* text, size_t size)
{
  size_t end = 0;
  while (end < size && text[end] != '\0' && text[end] != '\r' && text[end] != '\n')
    ++end;
  // "Reef  " becomes "Reef"; a line of spaces becomes empty, and the caller then shows the file
  // name.
  while (end > 0 && text[end - 1] == ' ')
    --end;
  return std::string(text, end);
}

}  // namespace

std::vector<STankEntry> BuildTankList(const std::string& folder)
{
  std::vector<std::string> names;
  ForEachFileMatch(folder + kTankPrefix + "*" + kTankExtension, [&](const std::string& name, bool isFolder) {
    if (!isFolder && IsTankFileName(name))
      names.push_back(name);
  });

  std::vector<STankEntry> list;
  for (const std::string& name : names) {
    CVmfPackage package;
    if (!package.Open(folder + name, kSourceFile))
      continue;
    const CDataBlock* info = package.Read("Info.txt");
    std::string text = info ? FirstLine(info->Text(), info->Size()) : std::string();
    list.push_back({text.empty() ? name : std::move(text), name});
  }

  std::sort(list.begin(), list.end(), [](const STankEntry& a, const STankEntry& b) {
    if (const int byText = CompareNoCase(a.text, b.text))
      return byText < 0;
    if (const int byName = CompareNoCase(a.fileName, b.fileName))
      return byName < 0;
    // Names differing just in case still get a fixed order, by their character codes.
    return a.fileName < b.fileName;
  });
  return list;
}

int FindTankEntry(const std::vector<STankEntry>& list, const char* tankName)
{
  if (list.empty())
    return -1;
  // "Tank0001" becomes "Tank0001.vmf". A null name gives ".vmf", too short for any entry of
  // BuildTankList, so the first entry is chosen.
  const std::string wanted = std::string(tankName ? tankName : "") + kTankExtension;
  for (size_t i = 0; i < list.size(); ++i) {
    if (EqualNoCase(list[i].fileName, wanted))
      return static_cast<int>(i);
  }
  return 0;
}

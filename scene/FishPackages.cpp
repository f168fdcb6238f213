/*
 * Connects the fish catalogue to the program folder. Package names are gathered first and passed
 * on with a CPackageFishInfo, through which info texts are read from the packages. The random-fish
 * functions move bytes between the file and the functions that parse, apply and format them.
 */
#include "scene/FishPackages.h"

#include <cstdio>

#include "package/DataStream.h"
#include "package/ListFiles.h"
#include "package/NamedList.h"
#include "package/Path.h"
#include "package/VmfPackage.h"
#include "platform/FileSystem.h"

bool CPackageFishInfo::ReadInfoText(const std::string& fileName, int32_t number, std::string* text)
{
  CVmfPackage package;
  if (!package.Open(JoinPath(m_folder, fileName), kSourceFile))
    return false;
  char member[32];
  std::snprintf(member, sizeof member, "Info%04d.txt", int(number));
  const CDataBlock* info = package.Read(member);
  if (!info)
    return false;
  // Copied with its explicit size while the package is still open; the failure returns above leave
  // *text untouched.
  text->assign(info->Text(), info->Size());
  return true;
}

std::vector<FishInfo> EnumerateFish(const std::string& folder)
{
  CNamedList list;
  ListFiles(JoinPath(folder, "Fish*.vmf"), FileOrder::Ascending, false, list);
  std::vector<std::string> names;
  for (CNamedItem* item = list.First(); item; item = item->Next())
    names.push_back(item->Name());
  // The names have been copied into strings by now, so the items are no longer needed.
  list.Clear();
  CPackageFishInfo source(folder);
  return BuildCatalogue(names, source);
}

void LoadRandomCandidates(const std::string& folder, std::vector<FishInfo>& catalogue, const AppSettings& settings)
{
  bool anyRandom = false;
  for (int32_t slot : settings.fishSlots)
    anyRandom = anyRandom || slot == FISH_SLOT_RANDOM;
  CDataStream stream;
  if (!stream.Open(JoinPath(folder, RANDOM_FISH_FILE), kSourceFile)) {
    // A null list says that the file did not open, which is not the same as a file that yields an
    // empty list.
    ApplyRandomCandidates(catalogue, nullptr, anyRandom);
    return;
  }
  const CDataBlock bytes = stream.ReadAll();
  std::vector<int32_t> numbers;
  ParseRandomFishFile(bytes.Data(), bytes.Size(), &numbers);
  ApplyRandomCandidates(catalogue, &numbers, anyRandom);
}

bool SaveRandomCandidates(const std::string& folder, const std::vector<FishInfo>& catalogue)
{
  const std::vector<uint8_t> bytes = RandomFishFileBytes(catalogue);
  return WriteFileAtomically(JoinPath(folder, RANDOM_FISH_FILE), bytes.data(), bytes.size());
}

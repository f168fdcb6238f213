#include "settings/SettingsFile.h"

#include "package/DataStream.h"
#include "package/Path.h"
#include "platform/FileSystem.h"

#include <cstring>

namespace {

// The list file in the program folder; false when the joined path would not fit a path buffer.
bool ListFilePath(const std::string& folder, const char* name, std::string* path)
{
  *path = JoinPath(folder, name);
  size_t length = std::strlen(name);
  return path->size() >= length && path->compare(path->size() - length, length, name) == 0 &&
         path->size() > folder.size();
}

}  // namespace

int WriteSettingsFile(const std::string& path, AppSettings& settings, const std::string& programFolder)
{
  std::string randomFishPath, musicListPath;
  if (path.empty() || !ListFilePath(programFolder, RANDOM_FISH_FILE, &randomFishPath) ||
      !ListFilePath(programFolder, MUSIC_LIST_FILE, &musicListPath))
    return 0;

  // Read the list first: the record must announce block 2 exactly when it follows, or a reader would
  // take the music list for it. An empty list is no block at all in this format.
  CDataBlock randomFish;
  CDataStream list;
  if (list.Open(randomFishPath, kSourceFile))
    randomFish = list.ReadAll();
  list.Close();
  settings.hasRandomFishList = (randomFish && randomFish.Size() > 0) ? 1 : 0;

  CDataStream out;
  if (!out.OpenForWriting(path))
    return 0;
  bool ok = out.WriteStoredBlock(&settings, sizeof settings);
  if (ok && settings.hasRandomFishList)
    ok = out.WriteStoredBlock(randomFish.Data(), randomFish.Size());
  if (ok)
    out.AppendFileAsStoredBlock(musicListPath);  // writes nothing when there is no list
  if (!ok)
    return 0;  // the stream's destructor discards the temporary file
  return out.Close() ? 1 : 0;
}

int ReadSettingsFrom(CDataStream& source, AppSettings& settings, const std::string& programFolder)
{
  std::string randomFishPath, musicListPath;
  if (!source.IsOpen() || !ListFilePath(programFolder, RANDOM_FISH_FILE, &randomFishPath) ||
      !ListFilePath(programFolder, MUSIC_LIST_FILE, &musicListPath))
    return 0;

  const int64_t size = source.Size();
  CDataBlock record = source.ReadStoredBlock();
  if (!record || record.Size() < size_t(SETTINGS_BLOCK_MIN))
    return 0;
  // A short block is an older, smaller record whose last 32 bytes do not line up with ours.
  size_t copied = record.Size() >= sizeof settings ? sizeof settings : record.Size() - SETTINGS_BLOCK_MIN;
  std::memcpy(&settings, record.Data(), copied);
  // The name is used as text everywhere; a file must not be able to take its NUL away.
  settings.tankName[TANK_NAME_SIZE - 1] = '\0';

  if (settings.hasRandomFishList) {
    CDataBlock randomFish = source.ReadStoredBlock();
    if (!randomFish)
      return 1;
    WriteFileAtomically(randomFishPath, randomFish.Data(), randomFish.Size());
  } else {
    RemoveFile(randomFishPath);
  }

  if (source.Tell() >= size) {
    RemoveFile(musicListPath);
  } else {
    CDataBlock musicList = source.ReadStoredBlock();
    if (musicList)
      WriteFileAtomically(musicListPath, musicList.Data(), musicList.Size());
  }
  return 1;
}

int ReadSettingsFile(const std::string& path, AppSettings& settings, const std::string& programFolder)
{
  if (path.empty())
    return 0;
  CDataStream source;
  if (!source.Open(path, kSourceFile))
    return 0;
  return ReadSettingsFrom(source, settings, programFolder);
}

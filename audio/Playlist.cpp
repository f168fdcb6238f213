#include "audio/Playlist.h"

#include "audio/TextLines.h"
#include "audio/TrackList.h"
#include "package/ListFiles.h"
#include "package/Path.h"
#include "platform/FileSystem.h"

#include <cctype>
#include <cstdio>

const char* const kMusicFolderPatterns[kMusicFolderPatternCount] = {
    "*.wav", "*.au", "*.aif", "*.aiff", "*.snd", "*.mpa", "*.mp2", "*.mp3", "*.mid", "*.midi", "*.rmi", "*.wma",
};

namespace {

// Pieces of this many characters or fewer, the newline counted, hold nothing a playlist needs.
constexpr size_t kLongestSkippedPlaylistLine = 3;

std::string LowerAscii(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsInSeparator(const std::string& path)
{
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// "Names a file that can be opened for reading": a folder does not count, although the host's fopen
// may open one.
bool OpensForReading(const std::string& path)
{
  if (!FileExists(path))
    return false;
  std::FILE* file = OpenHostFile(path, "rb");
  if (!file)
    return false;
  std::fclose(file);
  return true;
}

} // namespace

int AddMusicFolder(CTrackList& tracks, const std::string& folder)
{
  std::string base = folder;
  if (!base.empty() && !EndsInSeparator(base))
    base += '\\';
  tracks.SetLastMusicFolder(base);
  const int before = tracks.Count();
  CNamedList names;
  for (const char* pattern : kMusicFolderPatterns) {
    ListFiles(base + pattern, FileOrder::Ascending, false, names);
    // Add refuses what is listed already, so a name two patterns match (Windows also matches
    // "*.aif" against the short name of an ".aiff" file) is added once.
    for (const CNamedItem* at = names.First(); at; at = at->Next())
      tracks.Add(base + at->Name());
  }
  return tracks.Count() - before;
}

bool IsPlsPlaylist(const std::string& path)
{
  return LowerAscii(path).find(".pls") != std::string::npos;
}

std::vector<SPlaylistEntry> ParsePlaylistText(const char* text, size_t size, bool pls)
{
  std::vector<SPlaylistEntry> entries;
  CTextLines lines(text, size);
  std::string piece;
  while (lines.Next(piece)) {
    if (piece.size() <= kLongestSkippedPlaylistLine)
      continue;
    const std::string line = WithoutLineEnd(piece);
    // M3U directives and extended information ("#EXTM3U", "#EXTINF:...").
    if (line.find("#EXT") != std::string::npos)
      continue;
    std::string entry = line;
    if (pls) {
      const size_t equals = line.find('=');
      if (equals != std::string::npos)
        entry = line.substr(equals + 1);
    }
    // An empty entry ("File3=") names no file; resolved against the folder it would name the folder.
    if (entry.empty())
      continue;
    entries.push_back({entry, line.find(':') != std::string::npos});
  }
  return entries;
}

int AddPlaylist(CTrackList& tracks, const std::string& playlistPath)
{
  const std::string folder = FolderPart(playlistPath);
  tracks.SetLastMusicFolder(folder);
  std::string text;
  if (!ReadWholeFile(playlistPath, text))
    return 0;
  const int before = tracks.Count();
  for (const SPlaylistEntry& item : ParsePlaylistText(text.data(), text.size(), IsPlsPlaylist(playlistPath))) {
    std::string inFolder = folder;
    const bool fits = AppendPath(inFolder, item.entry);
    // As written first: absolute entries, and relative ones against the current folder (which the
    // file dialog leaves at the playlist's folder); relative ones are listed by the playlist folder.
    if (OpensForReading(item.entry)) {
      if (item.absolute)
        tracks.Add(item.entry);
      else if (fits)
        tracks.Add(inFolder);
    } else if (!item.absolute && fits && OpensForReading(inFolder)) {
      tracks.Add(inFolder);
    }
    // Anything else (PLS section headers, counts, titles and lengths, missing files) names no file.
  }
  return tracks.Count() - before;
}

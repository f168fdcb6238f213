#pragma once
// Turning folders and playlist files into track-list entries.
#include <cstddef>
#include <string>
#include <vector>

class CTrackList;

// The audio patterns a music folder is searched for, in this order.
constexpr int kMusicFolderPatternCount = 12;
extern const char* const kMusicFolderPatterns[kMusicFolderPatternCount];

// Adds the folder's files (folder ends with a backslash) pattern by pattern, each pattern's names in
// ascending order ignoring case. Returns the number of entries that were new.
int AddMusicFolder(CTrackList& tracks, const std::string& folder);

// A playlist is read as PLS when its lower-cased full path contains ".pls" anywhere, else as M3U.
bool IsPlsPlaylist(const std::string& path);

struct SPlaylistEntry {
  std::string entry;  // the line, or for PLS the text after its first "="
  bool absolute;      // the line contains ":"
};

// The candidate entries of a playlist's text by the line rules: lines of up to 259 characters (a
// longer line is read in pieces), those of 3 characters or fewer with their newline skipped, cut at
// the first newline (a CR before it stays part of the line only if the file has one: CR LF files
// lose the CR too), those containing "#EXT" skipped.
std::vector<SPlaylistEntry> ParsePlaylistText(const char* text, size_t size, bool pls);

// Reads the playlist file and adds each entry that names a file that opens: absolute entries as
// written; relative ones tried against the current folder and then against the playlist's folder,
// and added as playlist folder + entry. The playlist's folder becomes the last music folder.
// Returns the number of entries that were new.
int AddPlaylist(CTrackList& tracks, const std::string& playlistPath);

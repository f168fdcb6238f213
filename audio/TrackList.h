#pragma once
// CTrackList: the music's one track list, named by the full paths of audio files in play order, and
// its file "Musics.txt" in the program folder: plain text, one path a line, the last track first.
// Reading keeps lines of up to 259 characters (a longer line is read in pieces, as fgets with a
// 260-byte buffer does), skips those shorter than 4 characters with their newline, and puts each at
// the front, so Read restores the order Write saved. Writing goes to a temporary file that replaces
// the old one, so a failed write keeps the old list.
#include "package/NamedList.h"

#include <cstddef>
#include <string>

constexpr const char* kTrackListFileName = "Musics.txt";
// Lines (and paths) of up to this many characters, the newline included.
constexpr size_t kTrackLineChars = 259;

// One entry. The play time is the music page's: 1 not yet known, -1 not found, -2 unsupported,
// -3 no memory, -4 other failure, otherwise whole seconds.
class CTrackItem final : public CNamedItem {
 public:
  explicit CTrackItem(const std::string& path) : CNamedItem(path) {}
  const std::string& Path() const { return Name(); }
  int playTime = 1;
};

class CTrackList {
 public:
  // The list file: the program folder followed by "Musics.txt".
  void SetFile(const std::string& path) { m_file = path; }
  const std::string& File() const { return m_file; }

  // Clears the list and reads the file (a missing or unreadable file gives an empty list); clears
  // the changed flag. Returns the number of tracks.
  int Read();
  // The same over the file's bytes (no file involved): the reader the fuzz target drives.
  int ReadText(const char* text, size_t size);
  // Writes the file; clears the changed flag when it was written. False when it could not be.
  bool Write();
  // The file's contents as Write makes them.
  std::string Text() const;

  // Appends the path unless it is empty (-1) or already listed ignoring case (its index); returns
  // its index. Sets the changed flag when it added.
  int Add(const std::string& path);
  // The list alone (the player is the music control's): false when there is no such entry.
  bool RemoveAt(int index);
  void Clear();

  int Count() const { return m_list.Count(); }
  CTrackItem* At(int index) const { return static_cast<CTrackItem*>(m_list.At(index)); }
  // The path of entry `index`, "" when there is none.
  std::string PathAt(int index) const;
  int IndexOf(const std::string& path) const;

  bool Changed() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }
  // The add operations' starting folder, with a trailing backslash.
  const std::string& LastMusicFolder() const { return m_lastMusicFolder; }
  void SetLastMusicFolder(const std::string& folder) { m_lastMusicFolder = folder; }

 private:
  CNamedList m_list;
  std::string m_file;
  std::string m_lastMusicFolder;
  bool m_changed = false;
};
